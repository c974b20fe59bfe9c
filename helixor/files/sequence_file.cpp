#include "helixor/files/sequence_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/atomic_file.h"

namespace helixor {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Bytes that are kept as sequence: the letters and the hyphen.
constexpr std::array<unsigned char, 256> kSequenceByte = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = 1;
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = 1;
  t[static_cast<size_t>('-')] = 1;
  return t;
}();

// Splits a byte buffer into lines ending in CR LF, LF or a lone CR. The next CR and LF are
// remembered, so a file with one kind of line end is still scanned only once.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes), nextCr_(Find('\r')), nextLf_(Find('\n')) {}

  bool Next(std::string_view& line) {
    const size_t n = bytes_.size();
    if (pos_ >= n) return false;
    if (nextCr_ < pos_) nextCr_ = Find('\r');
    if (nextLf_ < pos_) nextLf_ = Find('\n');
    size_t end = nextCr_ < nextLf_ ? nextCr_ : nextLf_;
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

 private:
  size_t Find(char c) const {
    const void* hit = std::memchr(bytes_.data() + pos_, c, bytes_.size() - pos_);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes_.data()) : bytes_.size();
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  size_t nextCr_;
  size_t nextLf_;
};

bool StartsWith(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && line.compare(0, word.size(), word) == 0;
}

void AppendNumber(std::string& out, size_t value) {
  char buf[32];
  int len = std::snprintf(buf, sizeof buf, "%9zu", value);
  out.append(buf, static_cast<size_t>(len));
}

// Every line of the header ends in CR LF, whatever the description view made of the line
// ends, so that the header never runs into the first sequence line.
void AppendHeader(std::string& out, std::string_view header) {
  LineReader lines(header);
  std::string_view line;
  while (lines.Next(line)) {
    out.append(line);
    out.append(kCrLf);
  }
}

}  // namespace

void ParseSequenceFile(std::string_view bytes, SeqFormat& format, std::string& header,
                       std::string& sequence) {
  format = SeqFormat::Staden;
  header.clear();
  sequence.clear();
  LineReader lines(bytes);
  std::string_view line;
  if (lines.Next(line)) {
    if (StartsWith(line, "LOCUS")) {
      format = SeqFormat::GenBank;
    } else if (StartsWith(line, "ID   ")) {
      format = SeqFormat::Embl;
    }
  }
  if (format == SeqFormat::Staden) {
    lines = LineReader(bytes);  // the first line is sequence too
  } else {
    header.append(line);
    header.append(kCrLf);
    std::string_view last = format == SeqFormat::GenBank ? "ORIGIN" : "SQ";
    bool complete = false;
    while (!complete && lines.Next(line)) {
      header.append(line);
      header.append(kCrLf);
      complete = StartsWith(line, last);
    }
    if (!complete) return;  // no sequence part: the whole file is header
  }

  // Sequence lines; each kept byte is stored unconditionally and counted only when kept.
  sequence.resize(bytes.size());
  char* out = sequence.data();
  size_t kept = 0;
  while (lines.Next(line)) {
    if (format != SeqFormat::Staden && StartsWith(line, "//")) break;  // end of this entry
    if (format == SeqFormat::Embl && line.find('0') == std::string_view::npos)
      format = SeqFormat::OldEmbl;
    for (char c : line) {
      out[kept] = c;
      kept += kSequenceByte[static_cast<unsigned char>(c)];
    }
  }
  sequence.resize(kept);
}

FileResult ReadSequenceFile(WorkbenchState& state, const std::string& path) {
  FileResult result;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, &result.message)) return result;
  SeqFormat format = SeqFormat::Staden;
  std::string header, sequence;
  ParseSequenceFile(bytes, format, header, sequence);
  state.seqFormat = format;
  state.seqHeader = std::move(header);
  state.undoText = std::move(sequence);
  state.editorText = state.undoText;
  state.selStart = 0;
  state.selLength = 0;
  result.ok = true;
  return result;
}

std::string FormatSequenceFile(SeqFormat format, const std::string& header, const std::string& sequence) {
  const size_t n = sequence.size();
  std::string out;
  if (format == SeqFormat::Staden) {
    out.reserve(n + 2);
    out.append(sequence);
    out.append(kCrLf);
    return out;
  }
  out.reserve(header.size() + 2 + n + n / 60 * 22 + 40);
  AppendHeader(out, header);
  const char* s = sequence.data();
  for (size_t line = 0; line < n; line += 60) {
    const size_t end = line + 60 < n ? line + 60 : n;
    if (format == SeqFormat::GenBank) {
      AppendNumber(out, line + 1);
      for (size_t g = line; g < end; g += 10) {
        out.push_back(' ');
        out.append(s + g, (g + 10 < end ? g + 10 : end) - g);
      }
    } else {
      out.append("     ");
      for (size_t g = line; g < end; g += 10) {
        const size_t ge = g + 10 < end ? g + 10 : end;
        out.append(s + g, ge - g);
        if (ge - g == 10) out.push_back(' ');
      }
      if (format == SeqFormat::Embl && end - line == 60) AppendNumber(out, end);
    }
    out.append(kCrLf);
  }
  out.append("//");
  out.append(kCrLf);
  return out;
}

FileResult WriteSequenceFile(SeqFormat format, const std::string& header, const std::string& text,
                             const std::string& path) {
  FileResult result;
  platform::WriteResult w = platform::WriteFileAtomically(path, FormatSequenceFile(format, header, text));
  result.ok = w.ok;
  result.message = std::move(w.message);
  return result;
}

FileResult WriteSequenceFile(const WorkbenchState& state, const std::string& path) {
  return WriteSequenceFile(state.seqFormat, state.seqHeader, state.editorText, path);
}

void DeriveOutputNames(WorkbenchState& state) {
  std::string* names[] = {&state.resPath, &state.orfPath, &state.desPath,
                          &state.tmpPath, &state.docPath, &state.prePath};
  static constexpr const char* kExtensions[] = {".res", ".orf", ".des", ".tmp", ".doc", ".pre"};
  if (state.currentPath.empty()) {
    for (std::string* name : names) name->clear();
    return;
  }
  // Only the file name is cut, so a "." in a folder name never moves the results elsewhere.
  const std::string& path = state.currentPath;
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find('.', nameStart);
  std::string base = path.substr(0, dot);
  for (size_t i = 0; i < 6; ++i) *names[i] = base + kExtensions[i];
}

std::string MinimalHeader(SeqFormat format, const std::string& shortName) {
  switch (format) {
    case SeqFormat::GenBank:
      return "LOCUS       " + shortName + "\r\nORIGIN      \r\n";
    case SeqFormat::Embl:
      return "ID   " + shortName + "\r\nSQ   Sequence;   \r\n";
    case SeqFormat::OldEmbl:
      return "ID     " + shortName + "\r\nSQ   Sequence;   \r\n";
    case SeqFormat::Staden:
      break;
  }
  return {};
}

const char* SeqFormatName(SeqFormat format) {
  switch (format) {
    case SeqFormat::Staden: return "Staden";
    case SeqFormat::GenBank: return "GenBank";
    case SeqFormat::Embl: return "EMBL";
    case SeqFormat::OldEmbl: return "old EMBL";
  }
  return "Staden";
}

}  // namespace helixor
