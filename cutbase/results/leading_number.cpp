#include "cutbase/results/leading_number.h"

#include <charconv>
#include <string>

namespace cutbase {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  // from_chars, not strtod: the desktop locale must not change how "12.5" reads.
  std::string number(text.substr(start, end - start));
  bool negative = false;
  if (number[0] == '+' || number[0] == '-') {
    negative = number[0] == '-';
    number.erase(0, 1);
  }
  for (char& c : number) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  double value = 0.0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

std::string_view AfterFirstComma(std::string_view text) {
  size_t p = text.find(',');
  return p == std::string_view::npos ? text : text.substr(p + 1);
}

std::string_view BeforeFirstComma(std::string_view text) {
  size_t p = text.find(',');
  return p == std::string_view::npos ? text : text.substr(0, p);
}

}  // namespace cutbase
