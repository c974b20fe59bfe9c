#include "helixor/files/sequence_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "helixor/core/sequence_kernels.h"
#include "helixor/files/gzip_file.h"
#include "helixor/files/mapped_file.h"
#include "helixor/files/trace_file.h"
#include "helixor/files/sequence_formats.h"
#include "helixor/files/sequence_layouts.h"
#include "platform/atomic_file.h"
#include "platform/file_replacement.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr std::string_view kCrLf = "\r\n";


bool StartsWith(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && line.compare(0, word.size(), word) == 0;
}

// A decimal number kept as digits, for numbering lines that go up by 60.
class DecimalCounter {
 public:
  explicit DecimalCounter(size_t start) {
    do {
      digits_[--first_] = static_cast<char>('0' + start % 10);
      start /= 10;
    } while (start > 0);
  }
  std::string_view Digits() const { return std::string_view(digits_ + first_, sizeof digits_ - first_); }
  void Add60() {
    size_t i = sizeof digits_ - 1;  // the units stay; 6 is carried into the tens
    unsigned carry = 6;
    while (carry > 0 && i-- > first_) {
      unsigned sum = static_cast<unsigned>(digits_[i] - '0') + carry;
      digits_[i] = static_cast<char>('0' + sum % 10);
      carry = sum / 10;
    }
    if (carry > 0) digits_[--first_] = static_cast<char>('0' + carry);
  }

 private:
  char digits_[24] = {};
  size_t first_ = sizeof digits_;
};

// Every line of the header ends in CR LF, whatever the description view made of the line
// ends, so that the header never runs into the first sequence line.
void AppendHeader(std::string& out, std::string_view header) {
  platform::LineSplitter lines(header);
  std::string_view line;
  while (lines.Next(line)) {
    out.append(line);
    out.append(kCrLf);
  }
}

// Lines split as platform::LineSplitter does, but looking for each line end only a window
// ahead: a file without CRs would otherwise be searched to its end for one at the start.
class Lines {
 public:
  explicit Lines(std::string_view bytes, size_t from = 0) : bytes_(bytes), pos_(from) {}
  bool Next(std::string_view& line) {
    const size_t n = bytes_.size();
    if (pos_ >= n) return false;
    const size_t end = LineEnd(pos_);
    line = bytes_.substr(pos_, end - pos_);
    if (end == n) {
      pos_ = n;
    } else if (bytes_[end] == '\r' && end + 1 < n && bytes_[end + 1] == '\n') {
      pos_ = end + 2;
    } else {
      pos_ = end + 1;
    }
    return true;
  }
  size_t Position() const { return pos_; }

 private:
  static constexpr size_t kWindow = 1 << 16;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // What a search for one character found: `hit` is the first one at or after where the
  // last search began, or kNone with none before `clearUpTo`.
  struct Found {
    size_t hit = kNone, clearUpTo = 0;
  };
  // The first `c` in [from, limit), or kNone; every byte is searched once.
  size_t Seek(char c, Found& f, size_t from, size_t limit) const {
    if (f.hit != kNone && f.hit >= from) return f.hit < limit ? f.hit : kNone;
    const size_t begin = from > f.clearUpTo ? from : f.clearUpTo;
    if (begin >= limit) return kNone;
    const void* at = std::memchr(bytes_.data() + begin, c, limit - begin);
    if (at) {
      f.hit = f.clearUpTo = static_cast<size_t>(static_cast<const char*>(at) - bytes_.data());
      return f.hit;
    }
    f.hit = kNone;
    f.clearUpTo = limit;
    return kNone;
  }
  // The first CR or LF at or after `from`, or the end.
  size_t LineEnd(size_t from) {
    const size_t n = bytes_.size();
    for (size_t limit = from;;) {
      limit = n - limit > kWindow ? limit + kWindow : n;
      const size_t cr = Seek('\r', cr_, from, limit), lf = Seek('\n', lf_, from, limit);
      const size_t end = cr < lf ? cr : lf;
      if (end != kNone) return end;
      if (limit == n) return n;
    }
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  Found cr_, lf_;
};

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\f') return false;
  }
  return true;
}

// A numbered sequence line: its last character before any trailing blanks is a digit.
bool EndsInNumber(std::string_view line) {
  const std::string_view kept = platform::TrimRight(line, " \t\f");
  return !kept.empty() && kept.back() >= '0' && kept.back() <= '9';
}

// Bytes up to the next line that begins with ">" (the next FASTA record), or all of them.
size_t FastaRecordLength(std::string_view bytes) {
  if (StartsWith(bytes, ">")) return 0;
  size_t at = 0;
  while ((at = bytes.find('>', at)) != std::string_view::npos) {
    if (bytes[at - 1] == '\n' || bytes[at - 1] == '\r') return at;
    ++at;
  }
  return bytes.size();
}

}  // namespace

namespace layouts {

SequenceSpan ReadBare(std::string_view bytes, SeqFormat&, std::string&) {
  return {0, bytes.size(), false};  // the first line is sequence too
}

SequenceSpan ReadFasta(std::string_view bytes, SeqFormat&, std::string& header) {
  // The defline is the first line that is not blank.
  const size_t first = bytes.find_first_not_of(" \t\f\r\n");
  Lines ahead(bytes, first);
  std::string_view defline;
  ahead.Next(defline);
  header.append(defline);
  header.append(kCrLf);
  const size_t from = ahead.Position();
  return {from, from + FastaRecordLength(bytes.substr(from)), false};
}

SequenceSpan ReadEntry(std::string_view bytes, SeqFormat& format, std::string& header) {
  Lines lines(bytes);
  std::string_view line;
  lines.Next(line);
  header.append(line);
  header.append(kCrLf);
  const std::string_view last = FormatInfo(format).sequenceMark;
  bool complete = false;
  while (!complete && lines.Next(line)) {
    header.append(line);
    header.append(kCrLf);
    complete = StartsWith(line, last);
  }
  if (!complete) return {};  // no sequence part: the whole file is header
  const size_t start = lines.Position();
  // The layout an entry of this one is when its lines carry no numbers (EMBL: old EMBL).
  std::optional<SeqFormat> unnumbered;
  for (const SequenceFormatInfo& f : SequenceFormats())
    if (f.recognition == Recognition::ByKindred && f.kindred == format) unnumbered = f.code;
  if (unnumbered) {
    // The full lines decide: each ends in its position when the entry is numbered. The last
    // line decides only when it is the only one, as its number is optional (this writer
    // leaves it out, the databases write it).
    std::string_view previous;
    bool seen = false, full = false, numbered = true;
    while (lines.Next(line) && !StartsWith(line, "//")) {
      if (IsBlankLine(line)) continue;
      if (seen && !EndsInNumber(previous)) {
        numbered = false;
        break;
      }
      full = seen;
      previous = line;
      seen = true;
    }
    if (numbered && seen && !full && !EndsInNumber(previous)) numbered = false;
    if (!numbered) format = *unnumbered;
  }
  // The sequence of a GenBank or EMBL entry ends at its "//" line; a next entry is not read.
  return {start, bytes.size(), true};
}

}  // namespace layouts

namespace {

// The reading rules on a whole file: the layout, the header (each line ending CR LF), and
// where the sequence lies. Only the header and the lines that decide the layout are looked
// at, so a bare text of one long line costs nothing here.
SequenceSpan Decide(std::string_view bytes, SeqFormat& format, std::string& header) {
  format = SeqFormat::Staden;
  header.clear();
  if (bytes.empty()) return {};
  const SequenceFormatInfo& layout = RecogniseFormat(bytes);
  format = layout.code;
  return layout.read(bytes, format, header);
}

// A read-only layout's bytes give their first record through its decoder; false for the
// other layouts.
bool DecodeFirst(std::string_view bytes, SeqFormat& format, std::string& header, std::string& sequence) {
  const SequenceFormatInfo& layout = RecogniseFormat(bytes);
  if (!layout.decode) return false;
  DecodedFile decoded;
  layout.decode(bytes, {}, decoded);
  format = layout.code;
  header.clear();
  sequence.clear();
  if (decoded.failure.empty() && !decoded.records.empty()) {
    header = std::move(decoded.records.front().header);
    sequence = std::move(decoded.records.front().sequence);
  }
  return true;
}

bool DecodeFirstInPlace(std::string& bytes, SeqFormat& format, std::string& header) {
  std::string sequence;
  if (!DecodeFirst(bytes, format, header, sequence)) return false;
  bytes = std::move(sequence);
  return true;
}

// The reading rules on a whole file in `bytes`, whose bytes the sequence replaces.
void ParseInPlace(std::string& bytes, SeqFormat& format, std::string& header) {
  if (DecodeFirstInPlace(bytes, format, header)) return;
  const SequenceSpan span = Decide(bytes, format, header);
  bytes.resize(span.end);
  char prev = '\n';
  const size_t n = span.end - span.start;
  const size_t kept =
      kernels::KeepSequenceBytes(bytes.data() + span.start, n, n, bytes.data(), span.untilEntryEnd, prev).kept;
  bytes.resize(kept);
}

// The letters a file's bytes are made of between two calls of the flush: the bytes of a
// large file are made and written piece by piece, never held whole.
constexpr size_t kPieceLetters = 60 * 16384;

// The defline (">" put in front when the header lacks it; only its first line, as a FASTA
// record has one), then lines of 60 letters.
template <typename Flush>
void EmitFasta(std::string_view header, const std::string& sequence, std::string& out, Flush&& flush) {
  std::string_view defline;
  platform::LineSplitter lines(header);
  if (!lines.Next(defline)) defline = {};
  const size_t n = sequence.size();
  out.reserve(out.size() + defline.size() + 3 + std::min(n, kPieceLetters) / 60 * 62 + 62);
  if (!StartsWith(defline, ">")) out += '>';
  out.append(defline);
  out.append(kCrLf);
  for (size_t start = 0; start < n; start += 60) {
    if (start % kPieceLetters == 0 && start > 0 && !flush(out)) return;
    out.append(sequence, start, 60);
    out.append(kCrLf);
  }
}

}  // namespace

void ParseSequenceFile(std::string_view bytes, SeqFormat& format, std::string& header,
                       std::string& sequence) {
  ParseSequenceFrom(bytes, format, header, sequence, {});
}

void ParseSequenceFrom(std::string_view bytes, SeqFormat& format, std::string& header, std::string& sequence,
                       const std::function<void(std::string_view)>& seen) {
  if (DecodeFirst(bytes, format, header, sequence)) return;
  const SequenceSpan span = Decide(bytes, format, header);
  sequence.clear();
  // Room once, filled piece by piece: each piece is cleared just before the letters land
  // in it, while it is in the cache, and no page is touched before it is needed.
  sequence.reserve(span.end - span.start);
  PreferLargePages(sequence.data(), sequence.capacity());
  constexpr size_t kPiece = size_t{256} << 10;
  char prev = '\n';
  for (size_t at = span.start; at < span.end;) {
    const size_t take = std::min(kPiece, span.end - at);
    const size_t kept = sequence.size();
    if (seen) seen(bytes.substr(at, take));
    sequence.resize(kept + take);
    const kernels::KeepResult r = kernels::KeepSequenceBytes(bytes.data() + at, take, span.end - at,
                                                             sequence.data() + kept, span.untilEntryEnd, prev);
    sequence.resize(kept + r.kept);
    if (r.ended) break;
    at += r.used;
  }
}

void ParseSequenceInPlace(std::string& bytes, SeqFormat& format, std::string& header) {
  ParseInPlace(bytes, format, header);
}

void ParseSequenceInPlace(std::string& bytes, SeqFormat& format, std::string& header,
                          const std::function<void(std::string_view)>& seen) {
  if (!seen) return ParseInPlace(bytes, format, header);
  if (DecodeFirstInPlace(bytes, format, header)) return;
  const SequenceSpan span = Decide(bytes, format, header);
  bytes.resize(span.end);
  // Piece by piece, each shown before its letters move over it.
  constexpr size_t kPiece = size_t{256} << 10;
  char prev = '\n';
  size_t kept = 0;
  for (size_t at = span.start; at < span.end;) {
    const size_t take = std::min(kPiece, span.end - at);
    seen(std::string_view(bytes).substr(at, take));
    const kernels::KeepResult r = kernels::KeepSequenceBytes(bytes.data() + at, take, span.end - at,
                                                             bytes.data() + kept, span.untilEntryEnd, prev);
    kept += r.kept;
    if (r.ended) break;
    at += r.used;
  }
  bytes.resize(kept);
}

namespace {

// A GenBank or EMBL entry: the header, the numbered lines, "//". `flush(out)` is called
// after each kPieceLetters letters; it may empty `out` (and returns false to stop).
template <typename Flush>
void EmitEntry(SeqFormat format, const std::string& header, const std::string& sequence, std::string& out,
               Flush&& flush) {
  const size_t n = sequence.size();
  AppendHeader(out, header);
  // The size is only a first guess: before each line the room for the longest line there
  // can be is checked (and made), so a wrong guess costs a regrowth, never a write past the
  // buffer.
  const bool genBank = format == SeqFormat::GenBank;
  const size_t rest = n % 60;
  const size_t fullLine = genBank ? 9 + 66 + 2 : 5 + 66 + (format == SeqFormat::Embl ? 9 : 0) + 2;
  // In pieces, room for one piece.
  const size_t shown = std::min(n, flush.pieces ? kPieceLetters : n);
  size_t guess = out.size() + shown / 60 * fullLine + 4;
  if (rest > 0 && shown == n) guess += genBank ? 9 + (rest + 9) / 10 + rest + 2 : 5 + rest + rest / 10 + 2;
  // The longest number the counter holds, six groups with their blanks, the line end.
  constexpr size_t kLongestLine = 24 + 5 + 60 + 6 + 2;
  size_t used = out.size();
  out.resize(guess + kLongestLine);
  auto room = [&out, &used]() -> char* {
    if (out.size() - used < kLongestLine) out.resize(out.size() + out.size() / 2 + kLongestLine);
    return out.data() + used;
  };
  // The line numbers go up by 60: a decimal counter, right-aligned in 9 places, saves a
  // division per digit and line.
  DecimalCounter position(genBank ? 1 : 60);
  auto number = [&position](char*& w) {
    const std::string_view digits = position.Digits();
    if (digits.size() < 9) {
      std::memcpy(w, "         ", 9 - digits.size());
      w += 9 - digits.size();
    }
    std::memcpy(w, digits.data(), digits.size());
    w += digits.size();
    position.Add60();
  };
  // A whole group is a copy of a known size, which the compiler turns into two moves.
  auto group = [](char*& w, const char* from, size_t len) {
    if (len == 10) {
      std::memcpy(w, from, 10);
    } else {
      std::memcpy(w, from, len);
    }
    w += len;
  };
  const char* s = sequence.data();
  for (size_t start = 0; start < n; start += 60) {
    if (start % kPieceLetters == 0 && start > 0 && flush.pieces) {
      out.resize(used);
      if (!flush(out)) return;
      used = out.size();
      out.resize(used + shown / 60 * fullLine + kLongestLine);
    }
    const size_t end = start + 60 < n ? start + 60 : n;
    char* const first = room();
    char* w = first;
    if (genBank) {
      number(w);
      for (size_t g = start; g < end; g += 10) {
        *w++ = ' ';
        group(w, s + g, (g + 10 < end ? g + 10 : end) - g);
      }
    } else {
      std::memcpy(w, "     ", 5);
      w += 5;
      for (size_t g = start; g < end; g += 10) {
        const size_t len = (g + 10 < end ? g + 10 : end) - g;
        group(w, s + g, len);
        if (len == 10) *w++ = ' ';
      }
      if (format == SeqFormat::Embl && end - start == 60) number(w);
    }
    *w++ = '\r';
    *w++ = '\n';
    used += static_cast<size_t>(w - first);
  }
  out.resize(used);
  out.append("//\r\n", 4);
}

// Hands each piece to the sink, if there is one, and starts the next in the same room.
struct ToSink {
  PieceSink* sink;
  bool pieces;
  bool operator()(std::string& out) const {
    if (!sink) return true;
    const bool ok = out.empty() || sink->Write(out);
    out.clear();
    return ok;
  }
};

}  // namespace

namespace layouts {

void WriteBare(SeqFormat, const std::string&, const std::string& sequence, std::string& out, PieceSink* sink) {
  // The letters go to the sink as they are: no copy of a genome's worth.
  if (sink) {
    if (!sequence.empty() && !sink->Write(sequence)) return;
    sink->Write(kCrLf);
    return;
  }
  out.reserve(out.size() + sequence.size() + 2);
  out.append(sequence);
  out.append(kCrLf);
}

void WriteFasta(SeqFormat, const std::string& header, const std::string& sequence, std::string& out,
                PieceSink* sink) {
  const ToSink flush{sink, sink != nullptr};
  EmitFasta(header, sequence, out, flush);
  flush(out);
}

void WriteEntry(SeqFormat format, const std::string& header, const std::string& sequence, std::string& out,
                PieceSink* sink) {
  const ToSink flush{sink, sink != nullptr};
  EmitEntry(format, header, sequence, out, flush);
  flush(out);
}

}  // namespace layouts

std::string FormatSequenceFile(SeqFormat format, const std::string& header, const std::string& sequence) {
  std::string out;
  if (!IsWritable(format)) return out;
  FormatInfo(format).write(format, header, sequence, out, nullptr);
  return out;
}

namespace {

// Writes each piece out, until a write fails.
struct FileSink final : PieceSink {
  platform::FileReplacement& file;
  int& err;
  FileSink(platform::FileReplacement& f, int& e) : file(f), err(e) {}
  bool Write(std::string_view bytes) override {
    if (err == 0) err = file.Write(bytes);
    return err == 0;
  }
};

}  // namespace

FileResult WriteSequenceFile(SeqFormat format, const std::string& header, const std::string& text,
                             const std::string& path) {
  if (!IsWritable(format))
    return FileResult::Failure("Files are not written as " + std::string(FormatInfo(format).name) +
                               ": choose another format with Save As.");
  if (platform::Outcome kept = KeepTraceFile(path); !kept) return kept;
  if (NamesGzipFile(path)) return platform::WriteFileAtomically(path, Gzip(FormatSequenceFile(format, header, text)));
  // As WriteFileAtomically does, with the bytes made as they are written: a genome's file
  // costs the room of one piece beside its letters.
  if (path.empty()) return FileResult::Failure("No file name was given.");
  platform::FileReplacement file;
  int err = file.Open(path, platform::FileReplacement::Access::WriteOnly);
  if (err == 0) {
    std::string out;
    FileSink sink(file, err);
    FormatInfo(format).write(format, header, text, out, &sink);
  }
  // The close comes before the rename: a close that fails must leave the old file.
  if (err == 0) err = file.Sync();
  if (const int closed = file.Close(); err == 0) err = closed;
  if (err == 0) err = file.Install();
  if (err != 0) return FileResult::Failure("Cannot write \"" + path + "\": " + file.Reason(err));
  return FileResult::Success();
}

void DeriveOutputNames(Document& document) {
  std::string* names[] = {&document.resPath, &document.orfPath, &document.desPath,
                          &document.tmpPath, &document.docPath, &document.prePath};
  static constexpr const char* kExtensions[] = {".res", ".orf", ".des", ".tmp", ".doc", ".pre"};
  if (document.currentPath.empty()) {
    for (std::string* name : names) name->clear();
    return;
  }
  // Only the file name is cut, so a "." in a folder name never moves the results elsewhere.
  const std::string& path = document.currentPath;
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find('.', nameStart);
  std::string base = path.substr(0, dot);
  for (size_t i = 0; i < 6; ++i) *names[i] = base + kExtensions[i];
}

std::string MinimalHeader(SeqFormat format, const std::string& shortName) {
  const SequenceFormatInfo& layout = FormatInfo(format);
  if (layout.minimalBefore.empty()) return {};
  return std::string(layout.minimalBefore) + shortName + std::string(layout.minimalAfter);
}

const char* SeqFormatName(SeqFormat format) { return FormatInfo(format).name.data(); }

}  // namespace helixor
