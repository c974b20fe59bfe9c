#include "helixor/files/feature_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace helixor {
namespace {

Feature Make(const std::string& location, size_t circularLength = 0) {
  Feature f;
  f.key = "misc_feature";
  f.location = location;
  EXPECT_TRUE(ParseLocation(location, f.ranges, f.order, &f.parts, circularLength)) << location;
  return f;
}

// The locations after the change, "-" for a feature that went.
std::string After(const std::string& location, size_t offset, size_t removed, size_t inserted) {
  std::vector<Feature> features = {Make(location)};
  ShiftFeatures(features, offset, removed, inserted);
  return features.empty() ? "-" : features[0].location;
}

TEST(ShiftFeatures, Table) {
  const struct {
    const char* location;
    size_t offset, removed, inserted;
    const char* expected;
  } cases[] = {
      // Typing: after the feature nothing moves; before it, it moves; inside, it grows.
      {"10..20", 30, 0, 3, "10..20"},
      {"10..20", 2, 0, 3, "13..23"},
      {"10..20", 14, 0, 3, "10..23"},
      {"10..20", 9, 0, 3, "13..23"},   // just before its first base: it moves
      {"10..20", 20, 0, 3, "10..20"},  // just after its last base: it does not grow
      // Deleting: before it, inside it, over one end, over all of it.
      {"10..20", 0, 4, 0, "6..16"},
      {"10..20", 11, 4, 0, "10..16"},
      {"10..20", 5, 7, 0, "6..13"},
      {"10..20", 17, 10, 0, "10..17"},
      {"10..20", 5, 20, 0, "-"},
      // Replacing the letters of a part: the new letters do not join it.
      {"10..20", 9, 11, 2, "-"},
      {"10..20", 14, 2, 5, "10..23"},
      // A join loses one exon, keeps the other; a reverse join stays one complement.
      {"join(10..20,30..40)", 25, 20, 0, "10..20"},
      {"complement(join(10..20,30..40))", 0, 5, 0, "complement(join(5..15,25..35))"},
      // Fuzzy ends and sites move with their bases; parts in other entries never move.
      {"<10..>20", 0, 0, 2, "<12..>22"},
      {"join(X1.1:5..9,10..20)", 0, 0, 2, "join(X1.1:5..9,12..22)"},
      {"5^6", 2, 0, 1, "6^7"},
      {"5^6", 4, 3, 0, "-"},
      {"X1.1:5..9", 0, 100, 0, "X1.1:5..9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(After(c.location, c.offset, c.removed, c.inserted), c.expected)
        << c.location << " at " << c.offset << " -" << c.removed << " +" << c.inserted;
}

TEST(ShiftFeatures, UntouchedFeaturesKeepTheirTextAndLostOnesAreNamed) {
  std::vector<Feature> features = {Make("1..5"), Make("join(10..12,20..30)"), Make("40..50")};
  features[0].location = "1 .. 5";  // as it was written: kept while the feature is not moved
  std::vector<size_t> lost;
  EXPECT_TRUE(ShiftFeatures(features, 10, 5, 0, &lost));
  ASSERT_EQ(features.size(), 3u);
  EXPECT_EQ(features[0].location, "1 .. 5");
  EXPECT_EQ(features[1].location, "join(10,15..25)");
  EXPECT_EQ(features[2].location, "35..45");
  EXPECT_EQ(lost, std::vector<size_t>{1});
  EXPECT_EQ(features[1].ranges.size(), 2u);  // the drawn pieces follow too
  EXPECT_EQ(features[1].Start(), 9u);
}

TEST(RotateFeatures, Table) {
  const struct {
    const char* location;
    size_t origin;
    const char* expected;
  } cases[] = {
      {"10..20", 5, "5..15"},
      {"10..20", 30, "80..90"},
      {"10..20", 14, "join(96..100,1..6)"},                         // over the new origin
      {"complement(10..20)", 14, "complement(join(96..100,1..6))"},
      {"join(95..100,1..5)", 50, "45..55"},                          // over the old origin: one again
      {"complement(join(95..100,1..5))", 50, "complement(45..55)"},
      {"join(10..20,30..40)", 25, "join(85..95,5..15)"},
      {"join(X1.1:1..5,10..20)", 5, "join(X1.1:1..5,5..15)"},
  };
  for (const auto& c : cases) {
    std::vector<Feature> features = {Make(c.location, 100)};
    RotateFeatures(features, c.origin, 100);
    EXPECT_EQ(features[0].location, c.expected) << c.location << " at " << c.origin;
  }
}

TEST(ReverseFeatures, Table) {
  const struct {
    const char* location;
    const char* expected;
  } cases[] = {
      {"10..20", "complement(81..91)"},
      {"complement(81..91)", "10..20"},
      {"join(1..10,21..30)", "complement(join(71..80,91..100))"},
      {"<1..>10", "complement(<91..>100)"},
      {"1..>10", "complement(<91..100)"},
      {"50^51", "complement(50^51)"},
      // A part in another entry is read from its other strand too.
      {"join(X1.1:1..5,10..20)", "complement(join(81..91,X1.1:1..5))"},
  };
  for (const auto& c : cases) {
    std::vector<Feature> features = {Make(c.location)};
    ReverseFeatures(features, 100);
    EXPECT_EQ(features[0].location, c.expected) << c.location;
  }
}

TEST(ReverseFeatures, AStretchTurnsWhatLiesInsideIt) {
  // Letters 21..60 (0-based [20, 60)) read from the other strand.
  const struct {
    const char* location;
    const char* expected;
    size_t straddling;
  } cases[] = {
      {"21..30", "complement(51..60)", 0},
      {"join(25..30,40..50)", "complement(join(31..41,51..56))", 0},
      {"1..10", "1..10", 0},
      {"15..25", "15..25", 1},  // over the edge: left, and counted
  };
  for (const auto& c : cases) {
    std::vector<Feature> features = {Make(c.location)};
    size_t straddling = 0;
    ReverseFeatures(features, 20, 60, &straddling);
    EXPECT_EQ(features[0].location, c.expected) << c.location;
    EXPECT_EQ(straddling, c.straddling) << c.location;
  }
}

}  // namespace
}  // namespace helixor
