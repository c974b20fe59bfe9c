#include "cutbase/database/buffers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cutbase {
namespace {

TEST(BufferCompositions, FiveLinesForMToBAndFourForL) {
  struct Case {
    int index;
    size_t lines;
    const char* first;
    const char* last;
  } cases[] = {
      {0, 4, "10 mM Tris-HCl(pH7.5)", "0.01 % BSA"},
      {1, 5, "10 mM Tris-HCl(pH7.5)", "0.01 % BSA"},
      {2, 5, "50 mM Tris-HCl(pH7.5)", "0.01 % BSA"},
      {3, 5, "33 mM Tris-acetate(pH7.9)", "0.01 % BSA"},
      {4, 5, "20 mM Tris-HCl(pH8.5)", "0.01 % BSA"},
      {5, 5, "10 mM Tris-HCl(pH8.5)", "0.01 % BSA"},
  };
  for (const auto& c : cases) {
    auto text = BufferCompositionText(c.index);
    ASSERT_TRUE(text) << c.index;
    EXPECT_EQ(static_cast<size_t>(std::count(text->begin(), text->end(), '\r')) + 1, c.lines);
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(text->substr(0, text->find('\r')), c.first);
    EXPECT_EQ(text->substr(text->rfind('\r') + 1), c.last);
  }
}

TEST(BufferCompositions, WholeTextOfBufferB) {
  EXPECT_EQ(*BufferCompositionText(5),
            "10 mM Tris-HCl(pH8.5)\r100 mM NaCl\r5 mM MgCl2\r1 mM 2-mercaptoethanol\r0.01 % BSA");
  EXPECT_EQ(*BufferCompositionText(0), "10 mM Tris-HCl(pH7.5)\r10 mM MgCl2\r1 mM DTT\r0.01 % BSA");
}

TEST(BufferCompositions, AllAndOutOfRangeHaveNone) {
  EXPECT_FALSE(BufferCompositionText(6));
  EXPECT_FALSE(BufferCompositionText(-1));
}

}  // namespace
}  // namespace cutbase
