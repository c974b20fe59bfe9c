#include "cutbase/database/enzyme_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cutbase {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the numeric prefix of `t` starting at `i`: sign, digits, point, digits and an
// exponent that has digits. Zero when no digit is there.
size_t NumericPrefix(std::string_view t, size_t i) {
  size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < t.size() && IsDigit(t[j])) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i - start;
}

double ParseNumber(std::string_view t) {
  std::string s(t);
  double v = std::strtod(s.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t n = NumericPrefix(text, i);
  return n == 0 ? 0 : ParseNumber(text.substr(i, n));
}

std::string NumberText(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::string Field::Display() const { return isNumber ? NumberText(number) : text; }

double Field::Value() const { return isNumber ? number : LeadingNumber(text); }

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool EnzymeFileReader::AtLineEnd() const {
  return pos_ < bytes_.size() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n');
}

void EnzymeFileReader::SkipLineEnd() {
  if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  } else if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
    ++pos_;
  }
}

bool EnzymeFileReader::ReadLine(std::string& line) {
  afterComma_ = false;
  if (AtEnd()) return false;
  size_t start = pos_;
  while (pos_ < bytes_.size() && !AtLineEnd()) ++pos_;
  line.assign(bytes_, start, pos_ - start);
  SkipLineEnd();
  return true;
}

bool EnzymeFileReader::ReadField(Field& field) {
  field = Field{};
  for (;;) {
    while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
    if (AtEnd()) {
      if (!afterComma_) return false;
      afterComma_ = false;  // "a," at the very end: one empty field
      return true;
    }
    if (!AtLineEnd()) break;
    if (afterComma_) {
      afterComma_ = false;
      SkipLineEnd();
      return true;
    }
    SkipLineEnd();  // an empty line between fields
  }

  if (bytes_[pos_] == '"') {
    size_t close = bytes_.find('"', pos_ + 1);
    if (close == std::string::npos) close = bytes_.size();
    field.text.assign(bytes_, pos_ + 1, close - pos_ - 1);
    pos_ = close < bytes_.size() ? close + 1 : close;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !AtLineEnd()) ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !AtLineEnd()) ++pos_;
    size_t end = pos_;
    while (end > start && IsBlank(bytes_[end - 1])) --end;
    field.text.assign(bytes_, start, end - start);
    if (!field.text.empty() && NumericPrefix(field.text, 0) == field.text.size()) {
      field.isNumber = true;
      field.number = ParseNumber(field.text);
    }
  }
  afterComma_ = pos_ < bytes_.size() && bytes_[pos_] == ',';
  if (afterComma_)
    ++pos_;
  else
    SkipLineEnd();
  return true;
}

std::optional<std::vector<Field>> ReadFields(EnzymeFileReader& reader, int n) {
  std::vector<Field> fields(n > 0 ? n : 0);
  for (auto& f : fields)
    if (!reader.ReadField(f)) return std::nullopt;
  return fields;
}

}  // namespace cutbase
