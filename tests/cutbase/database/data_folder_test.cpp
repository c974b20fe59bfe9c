#include "cutbase/database/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Dirs {
  fs::path root;
  fs::path work, program, user;
  Dirs() {
    char tmpl[] = "/tmp/hxdataXXXXXX";
    root = ::mkdtemp(tmpl);
    work = root / "home";
    program = root / "lib";
    user = root / "home" / ".local" / "share" / "cutbase";
    fs::create_directories(work);
    fs::create_directories(program);
  }
  ~Dirs() { fs::remove_all(root); }
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  EXPECT_EQ(Slurp(d.user / "Cutbase.INI"), "shipped list");
  EXPECT_EQ(Slurp(d.user / "Cut_buf.dat"), "buffers");
  EXPECT_EQ(Slurp(d.user / "Cutbase.dat"), "pre-installed");

  // A list the user saved there is never replaced by the shipped one.
  std::ofstream(d.user / "Cutbase.dat") << "my list";
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), d.user.string());
  EXPECT_EQ(Slurp(d.user / "Cutbase.dat"), "my list");
}

TEST(DataFolder, NothingInstalledMeansNoChange) {
  Dirs d;
  EXPECT_EQ(cutbase::ChooseDataFolder(d.work.string(), d.program.string(), d.user.string()), "");
}
