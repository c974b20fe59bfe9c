#include "cutbase/results/site_complement.h"

#include <gtest/gtest.h>

#include "cutbase/results/cut_text.h"

namespace cutbase {
namespace {

TEST(SiteReverseComplement, UsesTheSixteenLetterTable) {
  struct Case {
    const char* site;
    const char* reverse;
  } cases[] = {
      {"GAATTC", "GAATTC"},
      {"GGTCTC", "GAGACC"},
      {"CTAGYRMKSWHBVDN ", " NHBVDWSMKYRCTAG"},
      {"ACGu", "NCGT"},   // lower case is not in the table
      {"GCNNNNNGC", "GCNNNNNGC"},
      {"X1", "NN"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteReverseComplement(c.site), c.reverse) << c.site;
}

TEST(SiteReverseComplement, PalindromeMeansEqualToItsReverseComplement) {
  EXPECT_TRUE(IsPalindromicSite("GGTACC"));
  EXPECT_TRUE(IsPalindromicSite("GTYRAC"));
  EXPECT_TRUE(IsPalindromicSite("CCWGG"));
  EXPECT_FALSE(IsPalindromicSite("GACGC"));
  EXPECT_FALSE(IsPalindromicSite("ggtacc"));
}

TEST(CutText, CommaSplitsTheCutText) {
  EXPECT_EQ(BeforeFirstComma("8,7"), "8");
  EXPECT_EQ(AfterFirstComma("8,7"), "7");
  EXPECT_EQ(AfterFirstComma("15,-12,3"), "-12,3");
  EXPECT_EQ(BeforeFirstComma("5"), "5");
  EXPECT_EQ(AfterFirstComma("5"), "5");
}

}  // namespace
}  // namespace cutbase
