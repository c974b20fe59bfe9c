#include "helixor/analysis/gel_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace helixor {
namespace {

TEST(LayOutGel, BandsByTheLogarithmOfTheirLength) {
  const GelLayout g = LayOutGel({{"A", {4000, 1000, 1000, 250}}, {"B", {8000}}}, 400, 500);
  ASSERT_EQ(g.lanes.size(), 2u);
  const GelLane& a = g.lanes[0];
  // Equal lengths run as one band; longest first, below the wells and inside the gel.
  ASSERT_EQ(a.bands.size(), 3u);
  EXPECT_EQ(a.bands[1].length, 1000u);
  EXPECT_EQ(a.bands[1].fragments, 2);
  EXPECT_GT(a.bands[0].y, g.wellY);
  EXPECT_LT(a.bands[2].y, g.gelBottom);
  // Four times the length lies the same distance higher, whatever the lengths.
  EXPECT_NEAR(a.bands[1].y - a.bands[0].y, a.bands[2].y - a.bands[1].y, 1e-9);
  EXPECT_NEAR(g.lanes[1].bands[0].y, GelY(g, 8000), 1e-9);
  // The scale spans the longest and shortest band with room to spare.
  EXPECT_GT(g.longest, 8000);
  EXPECT_LT(g.shortest, 250);
  // By mass: 2 x 1000 bp is half of the 4000 bp band's DNA and glows less.
  EXPECT_DOUBLE_EQ(a.bands[0].brightness, 1.0);
  EXPECT_LT(a.bands[1].brightness, a.bands[0].brightness);
  EXPECT_GT(a.bands[1].brightness, a.bands[2].brightness);
  // Lanes side by side, inside the gel, apart from each other.
  EXPECT_GE(a.left, g.gelLeft);
  EXPECT_LT(a.right, g.lanes[1].left);
  EXPECT_LE(g.lanes[1].right, g.gelRight);
}

TEST(LayOutGel, ShortFragmentsRunOffAndAreNotFound) {
  const GelLayout g = LayOutGel({{"A", {3000, 12}}}, 300, 400);
  const GelLane& lane = g.lanes[0];
  ASSERT_EQ(lane.bands.size(), 2u);
  EXPECT_FALSE(lane.bands[0].offGel);
  EXPECT_TRUE(lane.bands[1].offGel);
  const double x = (lane.left + lane.right) / 2;
  EXPECT_EQ(BandAt(g, x, lane.bands[1].y, 6), nullptr);
  EXPECT_EQ(BandAt(g, x, lane.bands[0].y + 3, 4), &lane.bands[0]);
  // Beside the lane or between bands there is nothing to name.
  EXPECT_EQ(BandAt(g, lane.right + 2, lane.bands[0].y, 4), nullptr);
  EXPECT_EQ(BandAt(g, x, lane.bands[0].y + 20, 4), nullptr);
}

TEST(LayOutGel, LaddersLongestFirstAndAnEmptyGelHasAScale) {
  // The labels are placed from the top down: each ladder lists its sizes longest first.
  for (const Ladder& l : GelLadders())
    for (size_t i = 1; i < l.sizes.size(); ++i) EXPECT_GT(l.sizes[i - 1], l.sizes[i]) << l.name;
  const GelLayout empty = LayOutGel({}, 200, 300);
  EXPECT_GT(empty.longest, empty.shortest);
  EXPECT_TRUE(std::isfinite(GelY(empty, 1000)));
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

TEST(ParseLadders, NamesAndSizesOrTheLineIsTold) {
  const LaddersRead read = ParseLadders(
      "# a comment\r\n"
      "\n"
      "Mine: 300 3000, 1500  750\r\n"
      "Tabbed\t100 200 100\n"
      "no sizes:\n"
      ": 100 200\n"
      "Bad: 100 2kb\n"
      "Zero: 0 100\n"
      "just words\n");
  ASSERT_EQ(read.ladders.size(), 2u);
  EXPECT_EQ(read.ladders[0].name, "Mine");
  EXPECT_EQ(read.ladders[0].sizes, (std::vector<size_t>{3000, 1500, 750, 300}));  // longest first
  EXPECT_EQ(read.ladders[1].name, "Tabbed");
  EXPECT_EQ(read.ladders[1].sizes, (std::vector<size_t>{200, 100}));  // a size given twice is one band
  EXPECT_EQ(read.problems, (std::vector<std::string>{"line 5: no band sizes",
                                                     "line 6: a name, then a TAB or a colon and the band sizes",
                                                     "line 7: \"2kb\" is no band size in bp",
                                                     "line 8: \"0\" is no band size in bp",
                                                     "line 9: a name, then a TAB or a colon and the band sizes"}));
}

TEST(ParseLadders, TheBundledFileHoldsTheBuiltInLadders) {
  std::ifstream in(HX_SOURCE_DIR "/data/ladders.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const LaddersRead read = ParseLadders(text);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.ladders.size(), GelLadders().size());
  for (size_t i = 0; i < read.ladders.size(); ++i) {
    EXPECT_EQ(read.ladders[i].name, GelLadders()[i].name);
    EXPECT_EQ(read.ladders[i].sizes, GelLadders()[i].sizes);
  }
}

}  // namespace
}  // namespace helixor
