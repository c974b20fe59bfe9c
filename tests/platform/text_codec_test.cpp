#include "platform/ui/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_text.h"

namespace {

TEST(TextForLists, ControlsShownAsTheCompanionsPrintThem) {
  struct Case { std::string bytes; QString shown; };
  const Case cases[] = {
      {"pUC19", QStringLiteral("pUC19")},
      {"a\x1b[2Jb\tc", QStringLiteral("a\\x1b[2Jb\\x09c")},
      {"C1 \xc2\x9b", QStringLiteral("C1 \\xc2\\x9b")},
      {"caf\xc3\xa9", QStringLiteral("caf\u00e9")},
      // Not UTF-8: decoded first, so a Shift_JIS name keeps its letters.
      {"\x93\xfa\x96\x7b", QStringLiteral("\u65e5\u672c")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DecodeForList(c.bytes), c.shown) << c.bytes;
    // Valid UTF-8 is shown as the companions print it.
    if (c.bytes.find('\x93') == std::string::npos) {
      EXPECT_EQ(platform::DecodeForList(c.bytes).toStdString(), platform::EscapeControls(c.bytes)) << c.bytes;
    }
  }
}

}  // namespace
