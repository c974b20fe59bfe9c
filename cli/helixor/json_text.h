#pragma once
// The --json outputs: one object per line, written without a library (a handful of flat
// fields). Text from files is bytes: valid UTF-8 goes as it is, anything else is taken as
// Latin-1, as the windows do when a text is neither UTF-8 nor Shift_JIS, so the output is
// always valid JSON; control characters go as \u escapes, never raw.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helixor_cli {

std::string JsonString(std::string_view bytes);
// The shortest text that reads back as `value`.
std::string JsonNumber(double value);

class JsonObject {
 public:
  void String(std::string_view key, std::string_view bytes) { Raw(key, JsonString(bytes)); }
  void Number(std::string_view key, size_t value) { Raw(key, std::to_string(value)); }
  void Number(std::string_view key, std::optional<double> value) { Raw(key, value ? JsonNumber(*value) : "null"); }
  void Numbers(std::string_view key, const std::vector<size_t>& values);
  void Bool(std::string_view key, bool value) { Raw(key, value ? "true" : "false"); }
  // `json` must already be JSON (an object or array made here).
  void Raw(std::string_view key, std::string_view json);
  std::string Close() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

}  // namespace helixor_cli
