#include "helixor/files/trace_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "helixor/files/gzip_file.h"
#include "platform/atomic_file.h"

#include <zlib.h>

extern "C" {
#include <io_lib/Read.h>
}

namespace helixor {
namespace {

uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 3])};
}
uint16_t Be16(std::string_view b, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name from the file goes into headers and lists: no control bytes.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) break;
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return out;
}

// io_lib reads from memory through an mFILE that owns (and frees) a malloc'ed copy.
struct ReadDeleter {
  void operator()(Read* r) const { read_deallocate(r); }
};
std::unique_ptr<Read, ReadDeleter> ReadWithIoLib(std::string_view bytes, const std::string& name, int format) {
  if (bytes.size() > 0x7fffffff) return nullptr;
  char* copy = static_cast<char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!copy) return nullptr;
  std::memcpy(copy, bytes.data(), bytes.size());
  mFILE* mf = mfcreate(copy, static_cast<int>(bytes.size()));
  if (!mf) {
    std::free(copy);
    return nullptr;
  }
  std::string fn = name;
  std::unique_ptr<Read, ReadDeleter> read(mfread_reading(mf, fn.data(), format));
  mfclose(mf);
  return read;
}

void TakeChannels(const Read& read, Trace& trace) {
  if (read.NPoints <= 0) return;
  const TRACE* from[4] = {read.traceA, read.traceC, read.traceG, read.traceT};
  for (int c = 0; c < 4; ++c) {
    if (!from[c]) {
      for (auto& ch : trace.channels) ch.clear();
      return;
    }
    trace.channels[c].assign(from[c], from[c] + read.NPoints);
  }
  uint16_t top = 0;
  for (const auto& ch : trace.channels)
    for (uint16_t v : ch) top = v > top ? v : top;
  trace.maxSignal = top;
}

// The ABIF directory: each tag (name and number) and the bytes of its data.
class AbifDirectory {
 public:
  static std::optional<AbifDirectory> Read(std::string_view bytes, std::string& why) {
    AbifDirectory dir;
    if (bytes.size() < 34) {
      why = "it is cut short before its directory";
      return std::nullopt;
    }
    const uint16_t entrySize = Be16(bytes, 6 + 10);
    const uint32_t count = Be32(bytes, 6 + 12);
    const uint32_t offset = Be32(bytes, 6 + 20);
    if (entrySize != 28 || offset > bytes.size() || count > (bytes.size() - offset) / 28) {
      why = "its directory lies outside the file";
      return std::nullopt;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = offset + size_t{i} * 28;
      const std::string key(bytes.substr(at, 4));
      const uint32_t number = Be32(bytes, at + 4);
      const uint32_t size = Be32(bytes, at + 16);
      // Four bytes or fewer are held in the entry itself.
      const size_t start = size <= 4 ? at + 20 : Be32(bytes, at + 20);
      // A damaged tag is as good as none.
      if (start > bytes.size() || size > bytes.size() - start) continue;
      dir.tags_[{key, number}] = Tag{Be16(bytes, at + 8), Be32(bytes, at + 12), bytes.substr(start, size)};
    }
    return dir;
  }

  struct Tag {
    uint16_t type = 0;
    uint32_t count = 0;
    std::string_view data;
  };
  const Tag* Find(const char* key, uint32_t number) const {
    auto it = tags_.find({key, number});
    return it == tags_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::pair<std::string, uint32_t>, Tag> tags_;
};

platform::Result<Trace> ReadAbif(std::string_view bytes, const std::string& name) {
  std::string why;
  std::optional<AbifDirectory> dir = AbifDirectory::Read(bytes, why);
  if (!dir) return platform::Result<Trace>::Failure("\"" + name + "\" is not a readable ABI trace: " + why + ".");
  Trace trace;
  trace.kind = TraceKind::Abif;
  // The base caller's calls (PBAS2) before the edited ones (PBAS1); their qualities and
  // peaks are taken only from tags of the same number, which describe those calls.
  uint32_t number = 2;
  const AbifDirectory::Tag* calls = dir->Find("PBAS", 2);
  if (!calls || calls->data.empty()) {
    number = 1;
    calls = dir->Find("PBAS", 1);
  }
  if (!calls || calls->data.empty())
    return platform::Result<Trace>::Failure("\"" + name + "\" is an ABI file without base calls (no PBAS tag).");
  trace.calls.assign(calls->data);
  for (char& c : trace.calls)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = 'N';
  trace.qualities.assign(trace.calls.size(), 0);
  if (const AbifDirectory::Tag* q = dir->Find("PCON", number); q && q->data.size() == trace.calls.size()) {
    for (size_t i = 0; i < q->data.size(); ++i) trace.qualities[i] = static_cast<uint8_t>(q->data[i]);
    // Older base callers write the tag with every value 0: that is no quality at all, and a
    // trim by it would throw the whole read away.
    for (uint8_t v : trace.qualities) trace.hasQualities = trace.hasQualities || v != 0;
  }
  if (const AbifDirectory::Tag* p = dir->Find("PLOC", number); p && p->data.size() == 2 * trace.calls.size()) {
    trace.peaks.resize(trace.calls.size());
    for (size_t i = 0; i < trace.calls.size(); ++i) trace.peaks[i] = Be16(p->data, 2 * i);
  }
  if (const AbifDirectory::Tag* s = dir->Find("SMPL", 1); s && !s->data.empty()) {
    // A Pascal string: its length first.
    const size_t n = static_cast<uint8_t>(s->data[0]);
    trace.sampleName = Printable(s->data.substr(1, n));
  }
  // The four channels by hand: io_lib's ABI reader trusts the directory it reads and loses
  // memory on a trace whose edited calls differ from the base caller's. DATA 9 to 12 are the
  // analysed channels, in the dye order FWO_ names (GATC when it names none).
  std::string order = "GATC";
  if (const AbifDirectory::Tag* f = dir->Find("FWO_", 1); f && f->data.size() == 4) order.assign(f->data);
  std::array<std::vector<uint16_t>, 4> channels;
  bool whole = true;
  for (uint32_t n = 9; n <= 12 && whole; ++n) {
    const AbifDirectory::Tag* d = dir->Find("DATA", n);
    int slot = -1;
    switch (order[n - 9]) {
      case 'A': slot = 0; break;
      case 'C': slot = 1; break;
      case 'G': slot = 2; break;
      case 'T': slot = 3; break;
      default: break;
    }
    whole = d && d->type == 4 && d->data.size() >= 2 && slot >= 0 && channels[slot].empty();
    if (!whole) break;
    std::vector<uint16_t>& ch = channels[static_cast<size_t>(slot)];
    ch.resize(d->data.size() / 2);
    // Signed shorts in the file; a negative reading is no signal.
    for (size_t i = 0; i < ch.size(); ++i) {
      const auto v = static_cast<int16_t>(Be16(d->data, 2 * i));
      ch[i] = v < 0 ? 0 : static_cast<uint16_t>(v);
    }
  }
  if (whole) {
    // Channels of unequal lengths are cut to the shortest.
    size_t points = channels[0].size();
    for (const auto& ch : channels) points = std::min(points, ch.size());
    for (auto& ch : channels) ch.resize(points);
    trace.channels = std::move(channels);
    for (const auto& ch : trace.channels)
      for (uint16_t v : ch) trace.maxSignal = std::max(trace.maxSignal, v);
  }
  return trace;
}

platform::Result<Trace> ReadScf(std::string_view bytes, const std::string& name) {
  auto fail = [&name](const std::string& why) {
    return platform::Result<Trace>::Failure("\"" + name + "\" is not a readable SCF trace: " + why + ".");
  };
  if (bytes.size() < 128) return fail("it is cut short before the end of its header");
  // The sizes are checked here before io_lib allocates by them.
  const uint64_t samples = Be32(bytes, 4), samplesAt = Be32(bytes, 8);
  const uint64_t bases = Be32(bytes, 12), basesAt = Be32(bytes, 24);
  const uint64_t commentsSize = Be32(bytes, 28), commentsAt = Be32(bytes, 32);
  const std::string_view version = bytes.substr(36, 4);
  const uint64_t sampleSize = Be32(bytes, 40);
  if (version[0] != '2' && version[0] != '3') return fail("version \"" + Printable(version) + "\" is not 2 or 3");
  if (sampleSize != 1 && sampleSize != 2) return fail("its samples are neither 1 nor 2 bytes");
  const uint64_t privateSize = Be32(bytes, 48), privateAt = Be32(bytes, 52);
  if (samplesAt + 4 * samples * sampleSize > bytes.size() || basesAt + 12 * bases > bytes.size() ||
      commentsAt + commentsSize > bytes.size() || (privateSize > 0 && privateAt + privateSize > bytes.size()))
    return fail("its header names more data than the file holds");
  auto read = ReadWithIoLib(bytes, name, TT_SCF);
  if (!read) return fail("its data could not be read");
  if (read->NBases <= 0 || !read->base)
    return platform::Result<Trace>::Failure("\"" + name + "\" holds no base calls.");
  Trace trace;
  trace.kind = TraceKind::Scf;
  const size_t n = static_cast<size_t>(read->NBases);
  trace.calls.assign(read->base, n);
  trace.qualities.assign(n, 0);
  trace.peaks.resize(n);
  const char* prob[4] = {read->prob_A, read->prob_C, read->prob_G, read->prob_T};
  for (size_t i = 0; i < n; ++i) {
    char& c = trace.calls[i];
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == '-') c = 'N';
    trace.peaks[i] = read->basePos ? read->basePos[i] : 0;
    int channel = -1;
    switch (c) {
      case 'A': case 'a': channel = 0; break;
      case 'C': case 'c': channel = 1; break;
      case 'G': case 'g': channel = 2; break;
      case 'T': case 't': channel = 3; break;
      default: break;
    }
    if (channel >= 0 && prob[channel]) {
      trace.qualities[i] = static_cast<uint8_t>(prob[channel][i]);
      trace.hasQualities = true;
    }
  }
  if (!read->basePos) trace.peaks.clear();
  if (read->info) {
    // The comments are NAME=VALUE lines.
    std::string_view info(read->info);
    for (size_t at = 0; at < info.size();) {
      size_t end = info.find('\n', at);
      if (end == std::string_view::npos) end = info.size();
      std::string_view line = info.substr(at, end - at);
      if (line.starts_with("NAME=")) {
        trace.sampleName = Printable(line.substr(5));
        break;
      }
      at = end + 1;
    }
  }
  TakeChannels(*read, trace);
  return trace;
}

}  // namespace

TraceKind RecogniseTrace(std::string_view bytes) {
  if (bytes.starts_with("ABIF")) return TraceKind::Abif;
  if (bytes.starts_with(".scf")) return TraceKind::Scf;
  return TraceKind::None;
}

platform::Result<Trace> ReadTraceBytes(std::string_view bytes, const std::string& name) {
  switch (RecogniseTrace(bytes)) {
    case TraceKind::Abif:
      return ReadAbif(bytes, name);
    case TraceKind::Scf:
      return ReadScf(bytes, name);
    case TraceKind::None:
      break;
  }
  return platform::Result<Trace>::Failure("\"" + name + "\" is not a trace file (neither ABI nor SCF).");
}

platform::Result<Trace> ReadTraceFile(const std::string& path) {
  std::string bytes, message;
  if (!platform::ReadWholeFile(path, bytes, &message)) return platform::Result<Trace>::Failure(message);
  if (IsGzip(bytes)) {
    platform::Result<std::string> plain = Gunzip(bytes, path);
    if (!plain) return platform::Result<Trace>::Failure(plain.message());
    return ReadTraceBytes(plain.value(), path);
  }
  return ReadTraceBytes(bytes, path);
}

std::string ReadName(const Trace& trace, const std::string& path) {
  if (!trace.sampleName.empty()) return trace.sampleName;
  std::string base = BaseNameOf(path);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

platform::Outcome KeepTraceFile(const std::string& path) {
  // Only a regular file can be a trace: a FIFO or a terminal is never opened to look.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return platform::Outcome::Success();
  // Through zlib, which reads a plain file as it is: a gzipped trace is a trace too.
  char head[4] = {};
  if (gzFile f = gzopen(path.c_str(), "rb")) {
    const int n = gzread(f, head, sizeof head);
    gzclose(f);
    if (n > 0 && RecogniseTrace(std::string_view(head, static_cast<size_t>(n))) != TraceKind::None)
      return platform::Outcome::Failure("\"" + path + "\" is a trace file; it is not replaced by a sequence. "
                                        "Save the calls under another name.");
  }
  return platform::Outcome::Success();
}

const char* TraceKindName(TraceKind kind) {
  switch (kind) {
    case TraceKind::Abif:
      return "ABI trace";
    case TraceKind::Scf:
      return "SCF trace";
    case TraceKind::None:
      break;
  }
  return "no trace";
}

bool ReadTraceAsSequence(std::string_view bytes, const std::string& name, Document& document, std::string& sequence,
                         platform::Outcome& result) {
  if (RecogniseTrace(bytes) == TraceKind::None) return false;
  platform::Result<Trace> trace = ReadTraceBytes(bytes, name);
  if (!trace) {
    result = trace.outcome();
    return true;
  }
  const std::string readName = ReadName(trace.value(), name);
  document.seqFormat = SeqFormat::Fasta;
  document.seqHeader = ">" + readName + " " + TraceKindName(trace->kind) + "\r\n";
  document.topology = Topology::Linear;
  RecordSummary summary;
  summary.name = readName;
  summary.description = TraceKindName(trace->kind);
  summary.length = trace->calls.size();
  summary.format = SeqFormat::Fasta;
  document.records = {summary};
  document.record = 0;
  document.recordsPath = name;
  sequence = std::move(trace->calls);
  result = platform::Outcome::Success();
  return true;
}

}  // namespace helixor
