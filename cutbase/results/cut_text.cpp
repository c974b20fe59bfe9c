#include "cutbase/results/cut_text.h"

namespace cutbase {

std::string_view BeforeFirstComma(std::string_view text) {
  size_t p = text.find(',');
  return p == std::string_view::npos ? text : text.substr(0, p);
}

std::string_view AfterFirstComma(std::string_view text) {
  size_t p = text.find(',');
  return p == std::string_view::npos ? text : text.substr(p + 1);
}

}  // namespace cutbase
