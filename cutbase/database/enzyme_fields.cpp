#include "cutbase/database/enzyme_fields.h"

#include <cstdio>

#include "platform/text_rules.h"

namespace cutbase {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string NumberText(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::string Field::Display() const { return isNumber ? NumberText(number) : text; }

double Field::Value() const { return isNumber ? number : platform::LeadingDecimalNumber(text); }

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
    field.text = platform::TrimRight(std::string_view(bytes_).substr(start, pos_ - start), " \t");
    if (!field.text.empty() && platform::DecimalNumberLength(field.text) == field.text.size()) {
      field.isNumber = true;
      field.number = platform::LeadingDecimalNumber(field.text);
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
