#include "helixor/workbench/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "helixor/workbench/program_lookup.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {
namespace fs = std::filesystem;

using hxtest::SlurpFile;

void MakeExecutable(const fs::path& p) {
  hxtest::SpitFile(p, "#!/bin/sh\n");
  chmod(p.c_str(), 0755);
}

TEST(StartupPath, CommandLineAutoloadAndNameBox) {
  struct Case {
    const char* commandLine;
    bool autoload;
    const char* lastSeq;
    const char* expected;
  } cases[] = {
      {"", true, "/data/last.gb", "/data/last.gb"},
      {"", true, "", ""},  // first start: nothing to open even if temp.nuc exists
      {"", false, "/data/last.gb", "/prog/temp.nuc"},
      {"/x/given.seq", true, "/data/last.gb", "/x/given.seq"},
      {"/x/given.seq", false, "", "/x/given.seq"},
      {"bare.gb", false, "", "bare.gb"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.autoload = c.autoload;
    s.lastSeq = c.lastSeq;
    EXPECT_EQ(ChooseStartupPath(c.commandLine, s, "/prog/", "temp.nuc"), c.expected) << c.commandLine << c.autoload;
  }
}

TEST(StartupPath, CommandLineIsTheWholeLine) {
  EXPECT_EQ(JoinCommandLine({}), "");
  EXPECT_EQ(JoinCommandLine({"/a/my", "file.gb"}), "/a/my file.gb");
}

TEST(StartupPath, SplitAtLastSeparator) {
  struct Case {
    const char* path;
    const char* shortName;
    const char* fileDir;
  } cases[] = {
      {"/home/j.doe/seqs/a.gb", "a.gb", "/home/j.doe/seqs/"},
      {"bare.gb", "bare.gb", ""},
      {"/top.nuc", "top.nuc", "/"},
      {"", "", ""},
      {"dir/", "", "dir/"},
  };
  for (const Case& c : cases) {
    Document st;
    st.currentPath = c.path;
    SplitCurrentPath(st);
    EXPECT_EQ(st.shortName, c.shortName) << c.path;
    EXPECT_EQ(st.fileDir, c.fileDir) << c.path;
  }
}

TEST(Shutdown, HeldValuesGoBackIntoTheRecord) {
  Settings s;
  CollectHeldSettings(s, "/d/x.gb", 0, "16");
  EXPECT_EQ(s.lastSeq, "/d/x.gb");
  EXPECT_EQ(s.fontSize, "16");
  EXPECT_EQ(s.voice, 0);
}

TEST(Shutdown, WritesBackupAndSettings) {
  hxtest::TempFolder dir{"hx_startup_"};
  const std::string undoText = "acgt";
  Settings s;
  s.lastSeq = "/d/x.gb";
  ShutdownResult r = WriteShutdownFiles(dir.dir(), undoText, s);
  EXPECT_TRUE(r.backupWritten);
  EXPECT_TRUE(r.settingsWritten);
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(SlurpFile(dir.path() / "helixor.nuc"), "acgt\r\n");
  std::string dat = SlurpFile(dir.path() / "Helixor.dat");
  EXPECT_EQ(dat.rfind("last seq=/d/x.gb\r\nautoload= 1 \r\n", 0), 0u) << dat;
}

// The backup is streamed from the model's last change, not from a built undo text.
TEST(Shutdown, BackupFromTheModelHoldsItsUndoText) {
  hxtest::TempFolder dir{"hx_startup_"};
  dir.Put("helixor.nuc", "old\r\n");
  EditModel m;
  m.ToggleView();
  m.LoadText("acgtacgt");
  m.ApplyEdit({3, 2, "GGG"});  // the undo text is the loaded one again
  ShutdownResult r = WriteShutdownFiles(dir.dir(), m, Settings{});
  EXPECT_TRUE(r.backupWritten);
  EXPECT_TRUE(r.settingsWritten);
  EXPECT_EQ(SlurpFile(dir.path() / "helixor.nuc"), "acgtacgt\r\n");
  fs::remove(dir.path() / "helixor.nuc");
  fs::create_directory(dir.path() / "helixor.nuc");
  r = WriteShutdownFiles(dir.dir(), m, Settings{});
  EXPECT_FALSE(r.backupWritten);
  EXPECT_TRUE(r.settingsWritten);
  EXPECT_NE(r.message.find("helixor.nuc"), std::string::npos) << r.message;
}

TEST(Shutdown, ExistingFilesInOtherLetterCaseAreReplaced) {
  hxtest::TempFolder dir{"hx_startup_"};
  dir.Put("helixor.dat", "autoload= 0 \r\n");
  dir.Put("HELIXOR.NUC", "old\r\n");
  const std::string undoText = "gg";
  WriteShutdownFiles(dir.dir(), undoText, Settings{});
  EXPECT_FALSE(fs::exists(dir.path() / "Helixor.dat"));
  EXPECT_FALSE(fs::exists(dir.path() / "helixor.nuc"));
  EXPECT_EQ(SlurpFile(dir.path() / "HELIXOR.NUC"), "gg\r\n");
  EXPECT_NE(SlurpFile(dir.path() / "helixor.dat").find("autoload= 1 "), std::string::npos);
}

TEST(Shutdown, BackupFailureStillWritesSettings) {
  hxtest::TempFolder dir{"hx_startup_"};
  fs::create_directory(dir.path() / "helixor.nuc");  // cannot be replaced by a file
  const std::string undoText = "a";
  ShutdownResult r = WriteShutdownFiles(dir.dir(), undoText, Settings{});
  EXPECT_FALSE(r.backupWritten);
  EXPECT_TRUE(r.settingsWritten);
  EXPECT_NE(r.message.find("helixor.nuc"), std::string::npos) << r.message;
  EXPECT_TRUE(fs::is_directory(dir.path() / "helixor.nuc"));
}

TEST(WindowStyle, ParsedFromTheVariable) {
  EXPECT_EQ(ParseWindowStyle(nullptr), WindowStyle::Usual);
  EXPECT_EQ(ParseWindowStyle("0"), WindowStyle::Usual);
  EXPECT_EQ(ParseWindowStyle("1"), WindowStyle::Minimized);
  EXPECT_EQ(ParseWindowStyle("2"), WindowStyle::Maximized);
  EXPECT_EQ(ParseWindowStyle("7"), WindowStyle::Usual);
  EXPECT_EQ(ParseWindowStyle(""), WindowStyle::Usual);
}

TEST(FindProgram, BesideThenPathThenWithoutExe) {
  hxtest::TempFolder prog{"hx_startup_"}, bin{"hx_startup_"};
  MakeExecutable(prog.path() / "cutbase");
  MakeExecutable(bin.path() / "cutbase");
  MakeExecutable(bin.path() / "viewer");
  prog.Put("notexec", "x");
  std::string path = "/nonexistent:" + bin.path().string();

  EXPECT_EQ(FindProgram("cutbase", prog.dir(), path), (prog.path() / "cutbase").string());
  EXPECT_EQ(FindProgram("cutbase", "", path), (bin.path() / "cutbase").string());
  EXPECT_EQ(FindProgram("viewer", prog.dir(), path), (bin.path() / "viewer").string());
  EXPECT_EQ(FindProgram("cutbase.exe", prog.dir(), path), (prog.path() / "cutbase").string());
  EXPECT_EQ(FindProgram("CUTBASE.EXE", prog.dir(), ""), (prog.path() / "cutbase").string());
  EXPECT_EQ(FindProgram("Cutbase", prog.dir(), ""), (prog.path() / "cutbase").string());
  EXPECT_EQ(FindProgram("notexec", prog.dir(), ""), "");
  EXPECT_EQ(FindProgram("missing", prog.dir(), path), "");
  EXPECT_EQ(FindProgram("", prog.dir(), path), "");
  EXPECT_EQ(FindProgram("/opt/x/tool", prog.dir(), path), "/opt/x/tool");
}

}  // namespace
}  // namespace helixor
