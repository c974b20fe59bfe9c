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
    r.input.name = ReadName(trace.value(), path);
    r.input.calls = trace->calls;
    r.input.qualities = trace->qualities;
    r.input.hasQualities = trace->hasQualities;
    r.trace = std::move(trace).value();
    reads.push_back(std::move(r));
    return reads;
  }
  // A sequence file: each record one read.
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
