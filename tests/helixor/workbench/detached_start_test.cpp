// A detached program gets its path, arguments and added environment as the bytes they are.
#include "helixor/workbench/detached_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// The program writes its arguments, one a line, then a last line "done".
std::string Recorder(const hxtest::TempFolder& folder) {
  const std::string script = folder.Put("record", "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
                                                  " printf '%s\\n' \"$HX_EXTRA\"; } > \"$0.part\"\n"
                                                  "echo done >> \"$0.part\"; mv \"$0.part\" \"$0.out\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

// What the recorder wrote, once it has finished (waits for its last line, not for a time).
std::string Recorded(const std::string& script) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(script + ".out"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return hxtest::SlurpFile(script + ".out");
}

TEST(DetachedStart, ArgumentsAndEnvironmentArriveAsBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a name that is not UTF-8", {"/tmp/\xff\xfeX.res"}},
      {"Shift_JIS bytes", {"/tmp/\x83\x65\x83\x58\x83\x67.res"}},
      {"blanks, quotes and a shell's signs", {"my seq;$(touch HIT)'.res", "two words"}},
      {"like an option", {"-rf.res", "--help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hxtest::TempFolder folder("hxspawn");
    const std::string script = Recorder(folder);
    std::string why;
    ASSERT_TRUE(StartDetachedProcess(script, c.args, {{"HX_EXTRA", "\xfe" "extra"}}, &why)) << why;
    std::string want;
    for (const std::string& a : c.args) want += a + "\n";
    EXPECT_EQ(Recorded(script), want + "\xfe" "extra\ndone\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "HIT"));
  }
}

TEST(DetachedStart, AProgramThatCannotStartIsTold) {
  hxtest::TempFolder folder("hxspawn");
  std::string why;
  EXPECT_FALSE(StartDetachedProcess(folder.Path("missing"), {"x"}, {}, &why));
  EXPECT_NE(why.find("No such file"), std::string::npos) << why;
  const std::string plain = folder.Put("not-executable", "#!/bin/sh\n");
  EXPECT_FALSE(StartDetachedProcess(plain, {}, {}, &why));
  EXPECT_NE(why.find("denied"), std::string::npos) << why;
}

TEST(DetachedStart, ABareNameIsLookedForAlongThePath) {
  hxtest::TempFolder folder("hxspawn");
  const std::string out = folder.Path("touched");
  EXPECT_TRUE(StartDetachedProcess("touch", {out}, {}));
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace helixor
