#include "platform/text_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/plain_files.h"

namespace {

std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> out;
  platform::ForEachLine(bytes, [&](std::string_view line) { out.emplace_back(line); });
  return out;
}

using L = std::vector<std::string>;

TEST(LineSplitting, EveryKindOfLineEnd) {
  struct Case { std::string bytes; L lines; };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},                              // a final line without an end counts
      {"a\r\n", {"a"}},                          // a final end starts no empty line
      {"a\n", {"a"}},
      {"a\r", {"a"}},                            // CR at the very end is one end
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\nb", {"a", "", "b"}},                // empty lines count
      {"a\n\rb", {"a", "", "b"}},                // LF CR is two ends
      {"a\r\rb", {"a", "", "b"}},                // lone CRs
      {"a\r\r\n", {"a", ""}},
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},  // bytes are bytes
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(LineSplitting, LfOnlyKeepsLoneCrs) {
  struct Case { std::string bytes; L lines; };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\rb\n", {"a\rb"}},                     // a lone CR is part of the line
      {"a\r", {"a"}},                            // but not one at the very end
      {"a\r\r\n", {"a\r"}},                     // only one CR goes with the LF
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "\rb"}},
  };
  for (const auto& c : cases) {
    L got;
    platform::ForEachLine(c.bytes, [&](std::string_view line) { got.emplace_back(line); }, platform::LineEnds::LfOnly);
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.bytes);
  }
  platform::LineSplitter lines("ab\r\ncd\re\n", platform::LineEnds::LfOnly);
  std::string_view line;
  std::vector<size_t> starts;
  while (lines.Next(line)) starts.push_back(lines.Position());
  EXPECT_EQ(starts, (std::vector<size_t>{4, 9}));
}

TEST(LineSplitting, AViewWithoutBytesHasNoLines) {
  // A default view holds a null pointer; the sanitizer build catches one passed to memchr.
  for (platform::LineEnds ends : {platform::LineEnds::Any, platform::LineEnds::LfOnly}) {
    platform::LineSplitter lines(std::string_view(), ends);
    std::string_view line;
    EXPECT_FALSE(lines.Next(line));
    EXPECT_EQ(lines.Position(), 0u);
  }
}

TEST(Trimming, OnlyTheNamedBytesGoFromEachEnd) {
  struct Case { std::string_view text, set, left, right, both; };
  const Case cases[] = {
      {"  a b  ", " ", "a b  ", "  a b", "a b"},
      {"\t a\t ", " ", "\t a\t ", "\t a\t", "\t a\t"},    // a tab is not a space
      {"\t a\t ", " \t", "a\t ", "\t a", "a"},
      {" a\r\n", " \t\r", "a\r\n", " a\r\n", "a\r\n"},  // LF is not in the set
      {"   ", " ", "", "", ""},
      {"", " ", "", "", ""},
      {"a", " ", "a", "a", "a"},
      {"xxaxx", "x", "axx", "xxa", "a"},
  };
  for (const auto& c : cases) {
    const std::string shown = testing::PrintToString(std::string(c.text));
    EXPECT_EQ(platform::TrimLeft(c.text, c.set), c.left) << shown;
    EXPECT_EQ(platform::TrimRight(c.text, c.set), c.right) << shown;
    EXPECT_EQ(platform::Trim(c.text, c.set), c.both) << shown;
  }
  EXPECT_EQ(platform::Trim("  a  "), "a");  // the default set is the space
  const std::string_view text = "  ab";
  EXPECT_EQ(platform::Trim(text).data(), text.data() + 2);  // a view into the text, no copy
}

TEST(LineSplitting, SplitterTellsWhereTheNextLineStarts) {
  platform::LineSplitter lines("ab\r\ncd\re\n");
  std::string_view line;
  std::vector<size_t> starts;
  while (lines.Next(line)) starts.push_back(lines.Position());
  EXPECT_EQ(starts, (std::vector<size_t>{4, 7, 9}));
  EXPECT_FALSE(lines.Next(line));
}

TEST(LineSplitting, LinesPointIntoTheBufferAndFalseStops) {
  const std::string bytes = "one\ntwo\nthree\n";
  std::vector<std::string_view> seen;
  EXPECT_FALSE(platform::ForEachLine(bytes, [&](std::string_view line) {
    seen.push_back(line);
    return line != "two";
  }));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].data(), bytes.data() + 4);  // no copy
  EXPECT_TRUE(platform::ForEachLine(bytes, [](std::string_view) { return true; }));
}

TEST(LineSplitting, LineEndLength) {
  struct Case { const char* bytes; size_t pos, length; };
  const Case cases[] = {{"a\r\nb", 1, 2}, {"a\rb", 1, 1}, {"a\nb", 1, 1}, {"a\r", 1, 1},
                        {"a\n\r", 1, 1}, {"ab", 1, 0},  {"ab", 2, 0},  {"ab", 9, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::LineEndLength(c.bytes, c.pos), c.length) << c.bytes << " at " << c.pos;
}

TEST(AsciiCase, OnlyLatinLettersChange) {
  struct Case { std::string text, upper, lower; };
  const Case cases[] = {
      {"acgtNNn", "ACGTNNN", "acgtnnn"},
      {"@[`{", "@[`{", "@[`{"},                         // the bytes next to the letter ranges
      {"Größe ÄÖ", "GRößE ÄÖ", "größe ÄÖ"},            // UTF-8 bytes stay as they are
      {"\xe4\xc4", "\xe4\xc4", "\xe4\xc4"},              // so do Latin-1 letters
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::UpperAsciiCopy(c.text), c.upper) << c.text;
    EXPECT_EQ(platform::LowerAsciiCopy(c.text), c.lower) << c.text;
    std::string s = c.text;
    platform::UpperAsciiInPlace(s);
    EXPECT_EQ(s, c.upper);
    platform::LowerAsciiInPlace(s);
    EXPECT_EQ(s, platform::LowerAsciiCopy(c.upper));
  }
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(platform::UpperAscii(ch), lower ? static_cast<char>(c - 32) : ch) << c;
    EXPECT_EQ(platform::LowerAscii(ch), upper ? static_cast<char>(c + 32) : ch) << c;
  }
}

TEST(AsciiCase, EqualIgnoringCase) {
  struct Case { const char* a; const char* b; bool equal; };
  const Case cases[] = {{"Cutbase.INI", "cutbase.ini", true}, {"abc", "abcd", false},
                        {"a@", "A`", false}, {"", "", true}, {"\xc4", "\xe4", false}};
  for (const auto& c : cases) EXPECT_EQ(platform::EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(LeadingWholeNumber, RulesCoverEachReader) {
  using R = platform::WholeNumberRules;
  const R spaces;                                           // the defaults
  const R blanks{true, true};                               // spaces and tabs
  const R none{false, false};                               // nothing skipped
  const R capped{true, true, int64_t{1} << 50};
  struct Case { const char* text; R rules; int64_t value; };
  const Case cases[] = {
      {"42", spaces, 42},
      {"  42abc", spaces, 42},
      {"+7", spaces, 7},
      {"-7/9", spaces, -7},
      {"- 7", spaces, 0},                                   // the sign must touch the digits
      {"+-7", spaces, 0},
      {"", spaces, 0},
      {"-", spaces, 0},
      {"abc", spaces, 0},
      {"007", spaces, 7},
      {"\t42", spaces, 0},                                  // a tab ends the blanks...
      {"\t 42", blanks, 42},                                // ...unless tabs are blanks
      {" 42", none, 0},
      {"-42", none, -42},
      {"9223372036854775807", spaces, INT64_MAX},
      {"9223372036854775808", spaces, INT64_MAX},           // saturates, no overflow
      {"99999999999999999999999", spaces, INT64_MAX},
      {"-99999999999999999999999", spaces, -INT64_MAX},
      {"1125899906842623", capped, (int64_t{1} << 50) - 1},
      {"1125899906842624", capped, int64_t{1} << 50},
      {"99999999999999999", capped, int64_t{1} << 50},
      {"-99999999999999999", capped, -(int64_t{1} << 50)},
      {"12", R{true, false, 5}, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::LeadingWholeNumber(c.text, c.rules), c.value)
        << '"' << c.text << "\" spaces " << c.rules.skipSpaces << " tabs " << c.rules.skipTabs;
}

TEST(LeadingDecimalNumber, FractionsExponentsAndWhatIsNotANumber) {
  struct Case { const char* text; double value; size_t length; };
  const Case cases[] = {
      {"12.", 12, 3},     {"8,12", 8, 1},      {".5", 0.5, 2},     {"-2.25x", -2.25, 5},
      {"+3", 3, 2},       {"1e3x", 1000, 3},   {"2e", 2, 1},       {"2e+", 2, 1},
      {"2E-1", 0.2, 4},   {".", 0, 0},         {"-", 0, 0},        {"", 0, 0},
      {"abc", 0, 0},      {"inf", 0, 0},       {"nan", 0, 0},      {"0x1A", 0, 1},
      {"1e999", 0, 5},    {"12 34", 12, 2},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(platform::LeadingDecimalNumber(c.text), c.value) << c.text;
    EXPECT_EQ(platform::DecimalNumberLength(c.text), c.length) << c.text;
  }
  EXPECT_DOUBLE_EQ(platform::LeadingDecimalNumber(" \t 4.5"), 4.5);  // blanks in front
  EXPECT_EQ(platform::DecimalNumberLength("ab12.5", 2), 4u);
}

TEST(LeadingDecimalNumber, ADecimalCommaLocaleChangesNothing) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // Without an installed one, a German locale is built into a scratch folder.
  hxtest::TempFolder dir("hxlocale");
  if (!set) {
    const std::string make = "localedef -i de_DE -f UTF-8 '" + dir.Path("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) == 0) {
      ::setenv("LOCPATH", dir.path().c_str(), 1);
      set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
      ::unsetenv("LOCPATH");
    }
  }
  if (!set) GTEST_SKIP() << "no locale with a decimal comma could be set";
  const double strtodValue = std::strtod("12.50", nullptr);
  const double value = platform::LeadingDecimalNumber("12.50");
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_DOUBLE_EQ(strtodValue, 12);  // the locale does reach strtod...
  EXPECT_DOUBLE_EQ(value, 12.5);      // ...but not the reader
}

}  // namespace
