#pragma once
// Prices and cut positions are compared by the number that stands at the front of a cell's
// text: blanks are skipped, then an optional sign, digits, a decimal point and an exponent
// are taken as far as they go. Text without such a number reads as 0.
#include <string_view>

namespace cutbase {

double LeadingNumber(std::string_view text);

// The text after the first comma, or the whole text when it holds no comma.
std::string_view AfterFirstComma(std::string_view text);
// The text before the first comma, or the whole text when it holds no comma.
std::string_view BeforeFirstComma(std::string_view text);

}  // namespace cutbase
