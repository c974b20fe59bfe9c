/*
 * Turns strings, numbers and lists into JSON text and joins them into the members of an object.
 * Strings are judged as a whole: bytes that are not valid UTF-8 throughout are read as Latin-1, so
 * the output is valid UTF-8 either way.
 */
#include "json_text.h"

#include <charconv>
#include <cstdio>


namespace helixor_cli {
namespace {

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Length by lead byte; 0 marks bytes that cannot lead, such as a stray continuation byte or
    // 0xC0.
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    if (n >= 3) {
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      // Rejects overlong forms, surrogates and code points above U+10FFFF, which the lead byte
      // alone does not reveal.
      if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
          (c == 0xF4 && second > 0x8F))
        return false;
    }
    i += n;
  }
  return true;
}

void AppendCodePoint(std::string& out, unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", code);
  out += escape;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  const bool utf8 = IsUtf8(bytes);
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      AppendCodePoint(out, c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (!utf8) {
      // Latin-1: the byte is the code point; the C1 controls among them escaped.
      if (c <= 0x9f) {
        AppendCodePoint(out, c);
      } else {
        // Two-byte UTF-8: 0xE9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    } else if (c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9f) {
      // After 0xC2 the second byte equals the code point. Reading it is within bounds because
      // IsUtf8 has checked the whole string.
      AppendCodePoint(out, static_cast<unsigned char>(bytes[i + 1]));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

void JsonObject::Numbers(std::string_view key, const std::vector<size_t>& values) {
  std::string list = "[";
  for (size_t i = 0; i < values.size(); ++i) list += (i ? "," : "") + std::to_string(values[i]);
  Raw(key, list + "]");
}

void JsonObject::Raw(std::string_view key, std::string_view json) {
  // More than one character means a member is already there. The value goes in verbatim, so it
  // must be valid JSON.
  if (text_.size() > 1) text_ += ", ";
  text_ += JsonString(key);
  text_ += ": ";
  text_ += json;
}

}  // namespace helixor_cli
