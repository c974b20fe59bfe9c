#pragma once
// Small text rules both programs share: line ends, ASCII case and leading numbers. The files
// they read are byte-oriented and come from an old desktop, so none of this looks at the
// locale, and nothing here allocates unless it returns a new string.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// ---- Line ends: CR LF, LF and a lone CR each end a line.
// An empty line counts; a final line without an end counts; a line end at the very end does
// not start another, empty line. "\n\r" is two line ends.

// Length of the line end at `pos`: 2 for CR LF, 1 for a lone CR or LF, 0 when there is none.
inline size_t LineEndLength(std::string_view bytes, size_t pos) {
  if (pos >= bytes.size()) return 0;
  if (bytes[pos] == '\n') return 1;
  if (bytes[pos] != '\r') return 0;
  return pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
}

// Which bytes end a line.
enum class LineEnds {
  Any,     // CR LF, LF and a lone CR, as above
  LfOnly,  // only LF; one CR just before it (or at the very end) goes with it, other CRs stay
};

// Splits a buffer into lines. The next CR and the next LF are remembered, so a buffer with one
// kind of line end is scanned once (memchr), not once per kind per line.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view bytes, LineEnds ends = LineEnds::Any)
      : bytes_(bytes), lfOnly_(ends == LineEnds::LfOnly), nextCr_(lfOnly_ ? bytes.size() : Find('\r')),
        nextLf_(Find('\n')) {}

  // The next line, without its end; false after the last one.
  bool Next(std::string_view& line) {
    const size_t n = bytes_.size();
    if (pos_ >= n) return false;
    if (nextLf_ < pos_) nextLf_ = Find('\n');
    if (lfOnly_) {
      line = bytes_.substr(pos_, nextLf_ - pos_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      pos_ = nextLf_ == n ? n : nextLf_ + 1;
      return true;
    }
    if (nextCr_ < pos_) nextCr_ = Find('\r');
    const size_t end = nextCr_ < nextLf_ ? nextCr_ : nextLf_;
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

  // Where the next line starts (the buffer's size after the last line).
  size_t Position() const { return pos_; }

 private:
  size_t Find(char c) const {
    if (pos_ >= bytes_.size()) return bytes_.size();  // an empty view may hold no pointer, and memchr must not get one
    const void* hit = std::memchr(bytes_.data() + pos_, c, bytes_.size() - pos_);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes_.data()) : bytes_.size();
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  bool lfOnly_;
  size_t nextCr_;
  size_t nextLf_;
};

// Calls line(std::string_view) for each line. When the callback returns bool, false stops the
// walk. Returns false when it was stopped.
template <typename Line>
bool ForEachLine(std::string_view bytes, Line&& line, LineEnds ends = LineEnds::Any) {
  LineSplitter lines(bytes, ends);
  std::string_view one;
  while (lines.Next(one)) {
    if constexpr (std::is_convertible_v<std::invoke_result_t<Line&, std::string_view>, bool>) {
      if (!line(one)) return false;
    } else {
      line(one);
    }
  }
  return true;
}

// ---- Trimming: `set` lists the bytes that go from the ends. Each reader names its own set,
// since the old files differ in what counts as blank. An all-blank text trims to empty.

constexpr std::string_view TrimLeft(std::string_view text, std::string_view set = " ") {
  const size_t first = text.find_first_not_of(set);
  return text.substr(first == std::string_view::npos ? text.size() : first);
}

constexpr std::string_view TrimRight(std::string_view text, std::string_view set = " ") {
  const size_t last = text.find_last_not_of(set);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

constexpr std::string_view Trim(std::string_view text, std::string_view set = " ") {
  return TrimRight(TrimLeft(text, set), set);
}

// ---- ASCII case: only a-z and A-Z change; every other byte, UTF-8 included, stays.

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void UpperAsciiInPlace(std::string& text);
void LowerAsciiInPlace(std::string& text);
std::string UpperAsciiCopy(std::string_view text);
std::string LowerAsciiCopy(std::string_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// ---- Leading numbers.

// How a leading whole number is read. The defaults take leading spaces (not tabs), an
// optional '+' or '-', and saturate at the largest int64_t.
struct WholeNumberRules {
  bool skipSpaces = true;          // leading ' ' are passed over
  bool skipTabs = false;           // leading '\t' too (mixed freely with spaces)
  int64_t cap = INT64_MAX;         // the magnitude never grows past this (must be >= 0)
};

// The decimal number at the front of `text`: optional blanks (see the rules), an optional
// sign and digits; what follows the digits is ignored. No digits (or a sign alone) read as 0.
// A negative number is the negated magnitude, so it saturates at -cap.
int64_t LeadingWholeNumber(std::string_view text, WholeNumberRules rules = {});

// The decimal number at the front of `text`, fraction and exponent included ("12." -> 12,
// "8,12" -> 8, ".5" -> 0.5, "1e3x" -> 1000, "2e" -> 2): leading spaces and tabs are skipped,
// then an optional sign, digits with an optional point, and an exponent that has digits.
// No digits, or a value too large for a double, read as 0.
double LeadingDecimalNumber(std::string_view text);

// Length of the numeric part at `pos` as LeadingDecimalNumber reads it (no blanks skipped);
// 0 when there is no digit.
size_t DecimalNumberLength(std::string_view text, size_t pos = 0);

}  // namespace platform
