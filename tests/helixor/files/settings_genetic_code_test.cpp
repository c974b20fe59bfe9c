// The genetic-code keys of the settings file: absent means table 1 with ATG starts, and
// a file of that kind writes back with its 17 keys only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helixor/files/settings.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

class GeneticCodeKeys : public ::testing::Test {
 protected:
  Settings Read(const std::string& bytes) {
    hxtest::SpitFile(path_, bytes);
    Settings s;
    EXPECT_TRUE(ReadSettings(path_, s, [this](const std::string& m) { warnings_.push_back(m); }));
    return s;
  }
  hxtest::TempFolder folder_{"hx_settings_code_"};
  std::string path_ = folder_.Path("Helixor.dat");
  std::vector<std::string> warnings_;
};

TEST_F(GeneticCodeKeys, AbsentKeysMeanTheStandardCode) {
  const Settings s = Read("autoload= 0 \r\nvoice?= 1 \r\n");
  EXPECT_EQ(s.geneticCode, 1);
  EXPECT_FALSE(s.alternativeStarts);
}

TEST_F(GeneticCodeKeys, WrittenAfterTheSeventeenAndReadBack) {
  Settings s;
  s.editor = "/usr/bin/xdg-open";
  s.geneticCode = 11;
  s.alternativeStarts = true;
  ASSERT_TRUE(WriteSettings(path_, s));
  const std::string bytes = hxtest::SlurpFile(path_);
  const std::string tail = "Helixor style= 1 \r\ngenetic code= 11 \r\nalternative starts= 1 \r\n";
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  const Settings back = Read(bytes);
  EXPECT_EQ(back.geneticCode, 11);
  EXPECT_TRUE(back.alternativeStarts);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(GeneticCodeKeys, DefaultsAreNotWritten) {
  Settings s;
  ASSERT_TRUE(WriteSettings(path_, s));
  const std::string bytes = hxtest::SlurpFile(path_);
  EXPECT_EQ(bytes.find("genetic code="), std::string::npos);
  EXPECT_EQ(bytes.find("alternative starts="), std::string::npos);
}

TEST_F(GeneticCodeKeys, HostKeysFollowAndAreWrittenOnlyWhenChosen) {
  Settings s;
  s.editor = "/usr/bin/xdg-open";
  ASSERT_TRUE(WriteSettings(path_, s));
  EXPECT_EQ(hxtest::SlurpFile(path_).find("host methylation="), std::string::npos);
  s.hostMethylation = 4;
  s.ecoKIMethylation = true;
  ASSERT_TRUE(WriteSettings(path_, s));
  const std::string bytes = hxtest::SlurpFile(path_);
  const std::string tail = "Helixor style= 1 \r\nhost methylation= 4 \r\necoki methylation= 1 \r\n";
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  const Settings back = Read(bytes);
  EXPECT_EQ(back.hostMethylation, 4);
  EXPECT_TRUE(back.ecoKIMethylation);
  warnings_.clear();
  EXPECT_EQ(Read("host methylation= 6 \r\n").hostMethylation, 0);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(GeneticCodeKeys, UnknownTableIsRefusedWithTheSetupWarning) {
  for (const char* value : {" 7 ", " 0 ", " 34 ", "x"}) {
    warnings_.clear();
    const Settings s = Read(std::string("genetic code=") + value + "\r\n");
    EXPECT_EQ(s.geneticCode, 1) << value;
    ASSERT_EQ(warnings_.size(), 1u) << value;
    EXPECT_NE(warnings_[0].find(" can not be found! Please fix it in SETUP"), std::string::npos);
  }
}

}  // namespace
}  // namespace helixor
