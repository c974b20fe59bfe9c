#include "helixor/analysis/presentation_pages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "helixor/analysis/presentation.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

using Blocks = std::vector<std::vector<std::string>>;

class PresentationBlocksTest : public testing::Test {
 protected:
  void SetUp() override {
    document_.currentPath = folder_.Path("seq.nuc");
    document_.resPath = folder_.Path("seq.res");
    document_.tmpPath = folder_.Path("seq.tmp");
    document_.docPath = folder_.Path("seq.doc");
    settings_.outputComp = false;
    settings_.outputOrfOn = false;
    settings_.outputRes = false;
    settings_.openEditor = false;
  }
  // Makes the presentation of `text` and reads it back in blocks.
  Blocks MakeAndRead(const std::string& text) {
    EXPECT_TRUE(MakePresentation(text, {}, document_, settings_, {}).written);
    return ReadBlocks();
  }
  Blocks ReadBlocks(std::string* message = nullptr) {
    PresentationBlockReader reader;
    Blocks blocks;
    const platform::Outcome opened = reader.Open(document_.tmpPath, document_.docPath,
                                                 WholeNumberValue(settings_.outputLine), settings_.outputNum);
    if (!opened) {
      if (message) *message = opened.message;
      return blocks;
    }
    PresentationBlock block;
    while (reader.Next(block)) blocks.push_back(block.lines);
    if (message) *message = reader.Message();
    return blocks;
  }

  hxtest::TempFolder folder_{"pages_"};
  Document document_;
  Settings settings_;
};

// The block ends of the ".doc" for each numbering and content: written out by hand from the
// layout, with the cases where a block start leaves a slice blank or no line at all.
TEST_F(PresentationBlocksTest, BlocksAsTheLayoutCutsThem) {
  const struct {
    const char* what;
    int outputNum;
    bool complement;
    const char* res;
    const char* text;
    Blocks blocks;
  } cases[] = {
      // The ruler slice of the first block is blank, the block past the end has no line.
      {"above with complement", 0, true, nullptr, "ATGGCCTAAGGC",
       {{"ATGGC", "TACCG"}, {"   10", "CTAAG", "GATTC"}, {"GC", "CG"}}},
      // The block past the end keeps its numbered line.
      {"along", 1, false, nullptr, "ATGGCCTAAGGC", {{"ATGGC 5"}, {"CTAAG 10"}, {"GC    12"}, {"      12"}}},
      // Under ten letters the ruler line is empty.
      {"above, too short for a ruler number", 0, false, nullptr, "ATG", {{"ATG"}}},
      // A name run past the sequence end makes a block of its own.
      {"name past the end", 0, false, "EcoRI\tGAATTC\t[1]\t 12\r\nTaqI\tTCGA\t[2]\t 2\t 4\r\n", "ATGGCCTAAGGC",
       {{"ATGGC", " TaqI", "   Ta"}, {"   10", "CTAAG", "qI"}, {"GC", " EcoR"}, {"I"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.outputLine = "5";
    settings_.outputNum = c.outputNum;
    settings_.outputComp = c.complement;
    settings_.outputRes = c.res != nullptr;
    if (c.res) {
      ASSERT_TRUE(hxtest::SpitFile(document_.resPath, c.res));
    }
    const Blocks blocks = MakeAndRead(c.text);
    EXPECT_EQ(blocks, c.blocks);
    // Together the blocks are the ".doc", byte for byte.
    std::string joined;
    for (const auto& block : blocks)
      for (const std::string& line : block) joined += line + "\r\n";
    EXPECT_EQ(joined, hxtest::SlurpFile(document_.docPath));
  }
}

// A ".doc" that is not the one cut from the ".tmp" beside it is refused, never printed as
// something else.
TEST_F(PresentationBlocksTest, ADocThatDoesNotMatchItsLayoutIsRefused) {
  const struct {
    const char* what;
    int outputNum;
    std::string doc;
  } cases[] = {
      {"a line changed", 0, "        10\r\nATGGCCTAAG\r\nGA\r\n"},
      {"the last line lost", 0, "        10\r\nATGGCCTAAG\r\n"},
      {"cut inside a line", 0, "        10\r\nATGGCCTAAG\r\nG"},
      {"a line more", 0, "        10\r\nATGGCCTAAG\r\nGC\r\nGC\r\n"},
      {"made with another width", 0, "        10\r\nATGGCCTA\r\nAGGC\r\n"},
      {"the number of an along line not a number", 1, "ATGGCCTAAG 10\r\nGC         1x\r\n           12\r\n"},
      {"a letter in the blanks of an along line", 1, "ATGGCCTAAG 10\r\nGC    A    12\r\n           12\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.outputLine = "10";
    settings_.outputNum = c.outputNum;
    ASSERT_TRUE(MakePresentation("ATGGCCTAAGGC", {}, document_, settings_, {}).written);
    ASSERT_TRUE(hxtest::SpitFile(document_.docPath, c.doc));
    std::string message;
    ReadBlocks(&message);
    EXPECT_EQ(message, PresentationChangedMessage);
  }
}

TEST_F(PresentationBlocksTest, AMissingFileIsNamed) {
  settings_.outputLine = "10";
  ASSERT_TRUE(MakePresentation("ATGGCCTAAGGC", {}, document_, settings_, {}).written);
  std::filesystem::remove(document_.docPath);
  std::string message;
  EXPECT_TRUE(ReadBlocks(&message).empty());
  EXPECT_NE(message.find("seq.doc"), std::string::npos) << message;
}

// Slices far apart in long lines with many rows: every line is read forward through its own
// window, and the ".doc" comes back whole, line for line.
TEST_F(PresentationBlocksTest, ALongLayoutComesBackWhole) {
  std::mt19937 random(7);
  std::string text(200000, 'A');
  for (char& c : text) c = "ACGT"[random() % 4];
  std::string res;
  for (int e = 0; e < 30; ++e) {
    res += "E" + std::to_string(e) + "\tGG\t[9]";
    for (int k = 0; k < 9; ++k) res += "\t " + std::to_string(1 + random() % text.size());
    res += "\r\n";
  }
  ASSERT_TRUE(hxtest::SpitFile(document_.resPath, res));
  settings_.outputLine = "70";
  settings_.outputNum = 1;
  settings_.outputComp = true;
  settings_.outputOrfOn = true;
  settings_.outputOrf = 0;
  settings_.outputRes = true;
  const Blocks blocks = MakeAndRead(text);
  ASSERT_EQ(blocks.size(), text.size() / 70 + 1 + 1);
  std::string joined;
  for (size_t b = 0; b < blocks.size(); ++b) {
    // Each block opens with its own stretch of the sequence.
    const std::string stretch = text.substr(std::min(text.size(), b * 70), 70);
    ASSERT_EQ(blocks[b][0].substr(0, 70), stretch + std::string(70 - stretch.size(), ' ')) << b;
    for (const std::string& line : blocks[b]) joined += line + "\r\n";
  }
  EXPECT_EQ(joined, hxtest::SlurpFile(document_.docPath));
}

TEST(PagePlan, PlacesBlocksWhole) {
  const struct {
    const char* what;
    int64_t perPage;
    std::vector<int64_t> heights;
    std::vector<LinePlace> firsts;
    int64_t pages;
  } cases[] = {
      {"a blank line between blocks, the third does not fit", 10, {3, 3, 3}, {{0, 0}, {0, 4}, {1, 0}}, 2},
      {"two blocks exactly fill a page", 7, {3, 3, 1}, {{0, 0}, {0, 4}, {1, 0}}, 2},
      {"a block of a whole page", 4, {4, 4}, {{0, 0}, {1, 0}}, 2},
      {"a taller block starts a fresh page and runs on", 4, {2, 9, 1}, {{0, 0}, {1, 0}, {3, 2}}, 4},
      {"a taller block ending with its page", 4, {8, 1}, {{0, 0}, {2, 0}}, 3},
      {"a block without lines takes no room", 5, {2, 0, 2}, {{0, 0}, {0, 2}, {0, 3}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PagePlan plan(c.perPage);
    for (size_t i = 0; i < c.heights.size(); ++i) {
      const LinePlace first = plan.Add(c.heights[i]);
      EXPECT_EQ(first.page, c.firsts[i].page) << i;
      EXPECT_EQ(first.line, c.firsts[i].line) << i;
    }
    EXPECT_EQ(plan.Pages(), c.pages);
  }
  PagePlan plan(4);
  plan.Add(2);
  const LinePlace tall = plan.Add(9);
  EXPECT_EQ(plan.At(tall, 4).page, 2);
  EXPECT_EQ(plan.At(tall, 4).line, 0);
  EXPECT_EQ(plan.At(tall, 8).page, 3);
}

// Over many random heights: no block that fits a page crosses one, no two blocks share a
// line, and nothing runs past the last page counted.
TEST(PagePlan, NeverSplitsABlockThatFits) {
  std::mt19937 random(11);
  for (int64_t perPage : {1, 5, 23, 68}) {
    PagePlan plan(perPage);
    int64_t lastPage = -1, lastLine = -1;
    for (int i = 0; i < 2000; ++i) {
      const int64_t height = 1 + static_cast<int64_t>(random() % static_cast<unsigned>(perPage + perPage / 2 + 1));
      const LinePlace first = plan.Add(height);
      const LinePlace last = plan.At(first, height - 1);
      if (height <= perPage) {
        ASSERT_EQ(first.page, last.page) << perPage << " " << i;
      }
      ASSERT_TRUE(first.page > lastPage || (first.page == lastPage && first.line > lastLine)) << perPage << " " << i;
      ASSERT_LT(last.line, perPage);
      lastPage = last.page;
      lastLine = last.line;
    }
    EXPECT_EQ(plan.Pages(), lastPage + 1);
  }
}

}  // namespace
}  // namespace helixor
