#include "helixor/workbench/text_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/plain_files.h"

namespace helixor {
namespace {
namespace fs = std::filesystem;

using Words = std::vector<std::string>;

TEST(ExpandExecLine, FieldCodesAndQuoting) {
  const std::string file = "/t/a b;$(touch x)'.res";
  struct Case {
    const char* exec;
    Words expected;
  } cases[] = {
      {"viewer %f", {"viewer", file}},
      {"viewer %U --new", {"viewer", file, "--new"}},
      {"viewer %u", {"viewer", file}},
      {"viewer --x %F", {"viewer", "--x", file}},
      {"viewer", {"viewer", file}},  // no field code: the file still goes to it
      {"\"my viewer\" --title=\"a b\" %f", {"my viewer", "--title=a b", file}},
      {"my\\sviewer %f", {"my", "viewer", file}},  // an escaped blank still parts words
      {"viewer \"q\\\"uote\" %f", {"viewer", "q\"uote", file}},
      {"viewer %i %c %% %f", {"viewer", "%", file}},
      {"viewer %f %F", {"viewer", file}},  // one file, once
      {"viewer --file=%f", {"viewer", "--file=" + file}},
      {"viewer %k", {"viewer", "/apps/v.desktop", file}},
      {"viewer \"unclosed %f", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandExecLine(c.exec, file, "/apps/v.desktop"), c.expected) << c.exec;
}

// A stand-in desktop: programs in bin/, applications in data/applications, settings in config/.
class ScratchDesktop : public ::testing::Test {
 protected:
  hxtest::TempFolder root_{"hxdesk"};
  DesktopFolders folders_;
  std::string path_;

  void SetUp() override {
    for (const char* d : {"bin", "data/applications/sub", "config", "home", "sys/applications"})
      fs::create_directories(root_.path() / d);
    folders_.home = root_.Path("home");
    folders_.configHome = root_.Path("config");
    folders_.configDirs = root_.Path("sysconfig");
    folders_.dataHome = root_.Path("data");
    folders_.dataDirs = root_.Path("sys");
    path_ = root_.Path("bin");
    for (const char* p : {"textview", "other", "termview", "hiddenview"}) Program(p);
  }
  std::string Program(const std::string& name) {
    std::string p = root_.Put("bin/" + name, "#!/bin/sh\n");
    chmod(p.c_str(), 0755);
    return p;
  }
  void App(const std::string& relative, const std::string& program, const std::string& extra = "",
           const std::string& folder = "data/applications") {
    root_.Put(folder + "/" + relative, "[Desktop Entry]\nType=Application\nName=" + program + "\nExec=" + program +
                                           " %F\nMimeType=text/plain;text/x-c;\n" + extra);
  }
  std::string Handler() {
    auto c = FindTextHandler(folders_, "/r/seq.res", path_);
    if (!c) return "none";
    EXPECT_EQ(c->arguments, Words{"/r/seq.res"});
    return fs::path(c->program).filename().string();
  }
};

TEST_F(ScratchDesktop, AnApplicationListingTextIsStartedWithTheFile) {
  App("textview.desktop", "textview");
  root_.Put("data/applications/image.desktop",
            "[Desktop Entry]\nType=Application\nExec=other %f\nMimeType=image/png;\n");
  auto c = FindTextHandler(folders_, "/r/seq.res", path_);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->program, root_.Path("bin/textview"));
  EXPECT_EQ(c->arguments, Words{"/r/seq.res"});
}

TEST_F(ScratchDesktop, NoHandlerWhenNothingUsableListsText) {
  root_.Put("data/applications/image.desktop",
            "[Desktop Entry]\nType=Application\nExec=other %f\nMimeType=image/png;\n");
  App("term.desktop", "termview", "Terminal=true\n");
  App("hidden.desktop", "hiddenview", "Hidden=true\n");
  App("gone.desktop", "notinstalled");
  App("tryexec.desktop", "other", "TryExec=notinstalled\n");
  root_.Put("data/applications/link.desktop",
            "[Desktop Entry]\nType=Link\nExec=other %f\nMimeType=text/plain;\n");
  EXPECT_EQ(Handler(), "none");
}

TEST_F(ScratchDesktop, DefaultsByPrecedence) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* desktops;
    const char* expected;
  } cases[] = {
      {"listed only", {}, "", "other"},  // other.desktop sorts before textview.desktop
      {"user default",
       {{"config/mimeapps.list", "[Default Applications]\ntext/plain=textview.desktop\n"}}, "", "textview"},
      {"first installed default",
       {{"config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;textview.desktop;\n"}}, "",
       "textview"},
      {"user list before system list",
       {{"config/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n"},
        {"sys/applications/mimeapps.list", "[Default Applications]\ntext/plain=textview.desktop\n"}},
       "", "other"},
      {"desktop's own list first",
       {{"config/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n"},
        {"config/xfce-mimeapps.list", "[Default Applications]\ntext/plain=textview.desktop\n"}},
       "XFCE", "textview"},
      {"defaults.list of the data folders",
       {{"sys/applications/defaults.list", "[Default Applications]\ntext/plain=textview.desktop\n"}}, "",
       "textview"},
      {"default of another type ignored",
       {{"config/mimeapps.list", "[Default Applications]\ntext/html=textview.desktop\n"}}, "", "other"},
      {"removed association passed over",
       {{"config/mimeapps.list", "[Removed Associations]\ntext/plain=other.desktop;\n"}}, "", "textview"},
      {"added association before the listers",
       {{"config/mimeapps.list", "[Added Associations]\ntext/plain=sub-plain.desktop;\n"}}, "", "hiddenview"},
      {"CR LF lines, blanks around key and value",
       {{"config/mimeapps.list", "[Default Applications]\r\n\ttext/plain = textview.desktop \r\n"}}, "", "textview"},
  };
  App("textview.desktop", "textview");
  App("other.desktop", "other");
  // Found by its id sub-plain.desktop; it lists no text type, so only an association names it.
  root_.Put("data/applications/sub/plain.desktop", "[Desktop Entry]\nType=Application\nExec=hiddenview %f\n");
  for (const Case& c : cases) {
    for (const char* f : {"config/mimeapps.list", "config/xfce-mimeapps.list", "sys/applications/mimeapps.list",
                          "sys/applications/defaults.list"})
      fs::remove(root_.path() / f);
    for (const auto& [name, text] : c.files) root_.Put(name, text);
    folders_.desktops = c.desktops;
    EXPECT_EQ(Handler(), c.expected) << c.name;
  }
}

TEST_F(ScratchDesktop, ATerminalApplicationRunsInTheTerminalEmulator) {
  App("term.desktop", "termview", "Terminal=true\n");
  EXPECT_EQ(Handler(), "none");  // no terminal emulator: nothing would show it
  const std::string terminal = Program("x-terminal-emulator");
  auto c = FindTextHandler(folders_, "/r/seq.res", path_);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->program, terminal);
  EXPECT_EQ(c->arguments, (Words{"-e", root_.Path("bin/termview"), "/r/seq.res"}));
  App("z-windowed.desktop", "textview");  // sorts after term.desktop, yet comes first
  EXPECT_EQ(Handler(), "textview");
  root_.Put("config/mimeapps.list", "[Default Applications]\ntext/plain=term.desktop\n");
  c = FindTextHandler(folders_, "/r/seq.res", path_);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->program, terminal);  // a named default stays the default
}

TEST_F(ScratchDesktop, UserDataFolderHidesTheSystemEntryOfTheSameId) {
  App("viewer.desktop", "other", "", "sys/applications");
  App("viewer.desktop", "textview");
  root_.Put("config/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
  EXPECT_EQ(Handler(), "textview");
}

TEST_F(ScratchDesktop, OnlyTheDesktopOpenerAsksForTheTextHandler) {
  App("textview.desktop", "textview");
  const std::string opener = Program("xdg-open");
  struct Case {
    std::string editor;
    std::vector<std::string> programs;
  } cases[] = {
      {opener, {root_.Path("bin/textview"), opener}},
      {"xdg-open", {root_.Path("bin/textview"), opener}},
      {root_.Path("bin/other"), {root_.Path("bin/other")}},
      {"other", {root_.Path("bin/other")}},
      {"/no/such/viewer", {"/no/such/viewer"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> programs;
    for (const ViewerCommand& v : ViewerCommands(c.editor, "/r/seq.doc", folders_, path_)) {
      programs.push_back(v.program);
      EXPECT_EQ(v.arguments, Words{"/r/seq.doc"}) << c.editor;
    }
    EXPECT_EQ(programs, c.programs) << c.editor;
  }
  fs::remove(root_.path() / "data/applications/textview.desktop");
  EXPECT_EQ(ViewerCommands(opener, "/r/seq.doc", folders_, path_).size(), 1u);  // the opener alone
}

TEST(ViewerFailedMessage, NamesEveryProgramTried) {
  EXPECT_EQ(ViewerFailedMessage({"/usr/bin/mousepad", "/usr/bin/xdg-open"}),
            "The viewer could not be started: \"/usr/bin/mousepad\", \"/usr/bin/xdg-open\". Please fix it in SETUP");
}

}  // namespace
}  // namespace helixor
