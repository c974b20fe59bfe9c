#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalText, ControlsAreShownEscaped) {
  struct Case { std::string text, field, lines; };
  const Case cases[] = {
      {"plain name", "plain name", "plain name"},
      {"a\x1b]0;owned\x07z", "a\\x1b]0;owned\\x07z", "a\\x1b]0;owned\\x07z"},  // a terminal title
      {"a\tb\nc", "a\\x09b\\x0ac", "a\tb\nc"},                              // the output's own separators
      {"line\r\nnext", "line\\x0d\\x0anext", "line\r\nnext"},
      {"over\rwrite", "over\\x0dwrite", "over\\x0dwrite"},                  // a lone CR rewrites the line
      {std::string("nul\0end", 7), "nul\\x00end", "nul\\x00end"},
      {"del\x7f", "del\\x7f", "del\\x7f"},
      {"C1 \xc2\x9b" "2J", "C1 \\xc2\\x9b2J", "C1 \\xc2\\x9b2J"},            // CSI in UTF-8
      {"lone \x9b" "2J", "lone \\x9b2J", "lone \\x9b2J"},                    // CSI as one byte
      {"caf\xc3\xa9 \xc2\xa0 \xe2\x86\x92", "caf\xc3\xa9 \xc2\xa0 \xe2\x86\x92", "caf\xc3\xa9 \xc2\xa0 \xe2\x86\x92"},
      {"latin \xe9t\xe9", "latin \xe9t\xe9", "latin \xe9t\xe9"},             // Latin-1 letters stay
      {"back\\x1b", "back\\x1b", "back\\x1b"},
      {"cut \xc2", "cut \xc2", "cut \xc2"},                                  // a truncated pair, not a control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::EscapeControls(c.text), c.field) << c.text;
    EXPECT_EQ(platform::EscapeControlsKeepLines(c.text), c.lines) << c.text;
  }
}

TEST(TerminalText, NoRawControlByteSurvives) {
  std::string every;
  // Every byte once, in order: no well-formed UTF-8 pair among them, so none of 0x80..0x9F may stay.
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  for (const std::string& shown : {platform::EscapeControls(every), platform::EscapeControls(every + every)}) {
    for (unsigned char c : shown) EXPECT_FALSE(c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) << int(c);
  }
}

}  // namespace
