#pragma once
// A Cut cell holds one number, or two separated by a comma for a site that differs from its
// reverse complement.
#include <string_view>

namespace cutbase {

// The text before the first comma, or the whole text when it holds no comma.
std::string_view BeforeFirstComma(std::string_view text);
// The text after the first comma, or the whole text when it holds no comma.
std::string_view AfterFirstComma(std::string_view text);

}  // namespace cutbase
