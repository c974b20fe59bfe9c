/*
 * Turns the bytes of one file into reads for alignment. LoadReads unpacks gzip first, then follows
 * either the trace path, which gives one read, or the sequence path, which gives one per record.
 * The first failure ends the load, and its message is returned instead of the reads gathered so
 * far. ReadInputs then copies out each read's input, leaving the loaded reads intact.
 */
#include "helixor/analysis/read_files.h"

#include <utility>

#include "helixor/files/gzip_file.h"
#include "helixor/files/sequence_file.h"
#include "platform/atomic_file.h"

namespace helixor {

platform::Result<std::vector<LoadedRead>> LoadReads(const std::string& path) {
  using Out = platform::Result<std::vector<LoadedRead>>;
  std::string bytes, message;
  if (!platform::ReadWholeFile(path, bytes, &message)) return Out::Failure(message);
  if (IsGzip(bytes)) {
    platform::Result<std::string> plain = Gunzip(bytes, path);
    if (!plain) return Out::Failure(plain.message());
    bytes = std::move(plain).value();
  }
  std::vector<LoadedRead> reads;
  if (RecogniseTrace(bytes) != TraceKind::None) {
    platform::Result<Trace> trace = ReadTraceBytes(bytes, path);
    if (!trace) return Out::Failure(trace.message());
    LoadedRead r;
    r.path = path;
    // The name, calls and qualities are taken before the trace is moved into the read below.
    r.input.name = ReadName(trace.value(), path);
    r.input.calls = trace->calls;
    r.input.qualities = trace->qualities;
    r.input.hasQualities = trace->hasQualities;
    r.trace = std::move(trace).value();
    reads.push_back(std::move(r));
    return reads;
  }
  // A sequence file: each record one read. A FASTA file of many is cut at its deflines
  // and each piece read alone, so that its reads cost one pass, not one pass each.
  {
    Document doc;
    std::string letters;
    FileResult read = ReadSequenceBytes(bytes, path, doc, letters, 0);
    if (!read) return Out::Failure(read.message);
    if (doc.seqFormat == SeqFormat::Fasta && doc.records.size() > 1) {
      std::vector<size_t> starts;
      // Only a '>' that opens a line counts: ">a\nAC\n>b\nGT\n" gives starts 0 and 6, so the
      // pieces are bytes 0-5 and 6-11.
      for (size_t at = 0; at < bytes.size();) {
        if (bytes[at] == '>') starts.push_back(at);
        const size_t end = bytes.find('\n', at);
        at = end == std::string::npos ? bytes.size() : end + 1;
      }
      // If the counts differ, the cuts can't be matched to records, and the loop below reads the
      // file record by record instead.
      if (starts.size() == doc.records.size()) {
        for (size_t i = 0; i < starts.size(); ++i) {
          const size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
          Document one;
          LoadedRead r;
          r.path = path;
          read = ReadSequenceBytes(bytes.substr(starts[i], end - starts[i]), path, one, r.input.calls, 0);
          if (!read) return Out::Failure(read.message);
          r.input.name = one.records[0].name;
          reads.push_back(std::move(r));
        }
        return reads;
      }
    }
  }
  // The whole file is parsed again for each record; the record count is known only after the first
  // parse, so the end test comes last.
  for (size_t record = 0;; ++record) {
    Document doc;
    std::string letters;
    FileResult read = ReadSequenceBytes(bytes, path, doc, letters, record);
    if (!read) return Out::Failure(read.message);
    LoadedRead r;
    r.path = path;
    r.input.name = doc.records[record].name;
    r.input.calls = std::move(letters);
    reads.push_back(std::move(r));
    if (record + 1 >= doc.records.size()) break;
  }
  return reads;
}

std::vector<ReadInput> ReadInputs(const std::vector<LoadedRead>& reads) {
  std::vector<ReadInput> out;
  out.reserve(reads.size());
  for (const LoadedRead& r : reads) out.push_back(r.input);
  return out;
}

}  // namespace helixor
