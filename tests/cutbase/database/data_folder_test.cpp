#include "cutbase/database/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/plain_files.h"

namespace fs = std::filesystem;

namespace {

struct Dirs {
  hxtest::TempFolder root{"hxdata"};
  fs::path work = root.path() / "home";
  fs::path program = root.path() / "lib";
  fs::path user = root.path() / "home" / ".local" / "share" / "cutbase";
  Dirs() {
    fs::create_directories(work);
    fs::create_directories(program);
  }
};

using hxtest::SlurpFile;

}  // namespace

TEST(DataFolder, WorkingFolderWithAnEnzymeListIsKept) {
  Dirs d;
  std::ofstream(d.program / "Cutbase.INI") << "shipped";
  std::ofstream(d.work / "cutbase.ini") << "mine";  // another letter case counts
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), "");
  EXPECT_FALSE(fs::exists(d.user));
}

TEST(DataFolder, HomeWithoutAListGetsTheInstalledFilesOnce) {
  Dirs d;
  std::ofstream(d.program / "Cutbase.INI") << "shipped list";
  std::ofstream(d.program / "Cut_buf.dat") << "buffers";
  std::ofstream(d.program / "Cutbase.dat") << "pre-installed";
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), d.user.string());
  EXPECT_EQ(SlurpFile(d.user / "Cutbase.INI"), "shipped list");
  EXPECT_EQ(SlurpFile(d.user / "Cut_buf.dat"), "buffers");
  EXPECT_EQ(SlurpFile(d.user / "Cutbase.dat"), "pre-installed");

  // A list the user saved there is never replaced by the shipped one.
  std::ofstream(d.user / "Cutbase.dat") << "my list";
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), d.user.string());
  EXPECT_EQ(SlurpFile(d.user / "Cutbase.dat"), "my list");
}

TEST(DataFolder, NothingInstalledMeansNoChange) {
  Dirs d;
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), "");
}

TEST(DataFolder, NothingInstalledButTheUsersOwnListIsUsed) {
  Dirs d;
  fs::create_directories(d.user);
  std::ofstream(d.user / "CUTBASE.INI") << "imported";
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), d.user.string());
  EXPECT_EQ(SlurpFile(d.user / "CUTBASE.INI"), "imported");
  EXPECT_EQ(std::distance(fs::directory_iterator(d.user), fs::directory_iterator()), 1);  // nothing added
}
