#include "helixor/analysis/orf_finder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace helixor {
namespace {

struct OrfCase {
  const char* text;
  size_t caret;
  size_t extStart, extLength;  // FindExtendedOrf
  size_t orfStart, orfLength;  // FindOrf
};


TEST(OrfFinder, SelectsAroundTheCaret) {
  const OrfCase cases[] = {
      // ATGAAACCCTGA between the stops; it already begins with ATG.
      {"TAAATGAAACCCTGAGG", 6, 3, 12, 3, 12},
      {"taaatgaaaccctgagg", 6, 3, 12, 3, 12},
      // Reference codon is the stop itself; the first ATG is the codon right behind it.
      {"TAAATGAAACCCTGAGG", 0, 0, 3, 3, 0},
      // A stop ending at the caret is upstream in every frame: codons begin after the caret.
      {"GGTAAGGGCCC", 5, 5, 6, 5, 6},
      {"GGTAAGGGCCC", 2, 2, 3, 2, 3},
      // Caret right before a start that follows a stop, in each of the three frames.
      {"CCTAAATGAAACCCTGAGG", 5, 5, 12, 5, 12},
      {"CTAAATGAAACCCTGAGG", 4, 4, 12, 4, 12},
      {"TAAATGAAACCCTGAGG", 3, 3, 12, 3, 12},
      // f = 0 with a stop further upstream, and at the end of a text.
      {"CCTAACCCATGTAA", 8, 5, 9, 8, 6},
      {"GGGTAAGG", 8, 2, 6, 2, 6},
      {"GGGTAAGGG", 6, 6, 3, 6, 3},
      {"GGGGTAAGGG", 7, 7, 3, 7, 3},
      // No stop in the frame: from its first whole codon to the end of the text.
      {"AAAAAAAAAA", 0, 0, 10, 0, 10},
      {"AAAAAAAAAA", 1, 1, 9, 1, 9},
      {"AAAAAAAAAA", 2, 2, 8, 2, 8},
      // No M at all: the extended ORF stays.
      {"GGGAAAGGGTAA", 0, 0, 12, 0, 12},
      // The start moves to the first ATG inside.
      {"CCCATGAAATAG", 0, 0, 12, 3, 9},
      {"CCCATGAAATAGCC", 3, 0, 12, 3, 9},
      {"CCCATGAAATAGCC", 5, 2, 12, 2, 12},
      {"CCCATGAAATAGCC", 4, 1, 6, 1, 6},
      // The first ATG lies further behind the ORF: nothing moves.
      {"AAATAACCCATG", 0, 0, 6, 0, 6},
      // Unreadable codons are neither stops nor starts.
      {"NNNATGNNNTAA", 1, 1, 11, 1, 11},
      {"ANNATGNNNTAA", 0, 0, 12, 3, 9},
      // Caret at the very end.
      {"AAATAA", 6, 6, 0, 6, 0},
      {"AAAAAA", 6, 0, 6, 0, 6},
      // Texts shorter than a codon.
      {"A", 0, 0, 1, 0, 1},
      {"AT", 1, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const std::optional<Selection> ext = FindExtendedOrf(c.text, c.caret);
    ASSERT_TRUE(ext.has_value()) << c.text << " caret " << c.caret;
    EXPECT_EQ(ext->start, c.extStart) << c.text << " caret " << c.caret;
    EXPECT_EQ(ext->length, c.extLength) << c.text << " caret " << c.caret;
    const std::optional<Selection> orf = FindOrf(c.text, c.caret);
    ASSERT_TRUE(orf.has_value()) << c.text << " caret " << c.caret;
    EXPECT_EQ(orf->start, c.orfStart) << c.text << " caret " << c.caret;
    EXPECT_EQ(orf->length, c.orfLength) << c.text << " caret " << c.caret;
  }
}

TEST(OrfFinder, SelectionStartIsTheCaret) {
  // The window passes the start of a selection (here 5 letters from 6) as the caret.
  const Selection selected{6, 5};
  const std::optional<Selection> ext = FindExtendedOrf("TAAATGAAACCCTGAGG", selected.start);
  ASSERT_TRUE(ext.has_value());
  EXPECT_EQ(ext->start, 3u);
  EXPECT_EQ(ext->length, 12u);
}

TEST(OrfFinder, EmptyTextChangesNothing) {
  EXPECT_FALSE(FindExtendedOrf("", 0).has_value());
  EXPECT_FALSE(FindOrf("", 0).has_value());
}

// The finders read codons straight from the text; the frame rule must agree with a
// translation of the whole frame string, caret by caret, on a text with every kind of codon.
TEST(OrfFinder, AgreesWithTheWholeFrameTranslation) {
  const std::string text = "ATGTTTTAAGCATGACCNATGGGTAGtgaAATGCCCTAG-ATGaa";
  for (size_t p = 0; p <= text.size(); ++p) {
    const size_t f = (p + 1) % 3;
    const std::string frame = (" " + text).substr(f);
    std::string protein;
    for (size_t i = 0; i < frame.size(); i += 3) {
      std::string codon = frame.substr(i, 3);
      for (char& ch : codon) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      protein += (codon == "TAA" || codon == "TAG" || codon == "TGA") ? '*' : 'x';
    }
    const size_t c = (p + 1) / 3;
    ASSERT_EQ(f + 3 * c, p + 1) << "the reference codon begins right after the caret";
    size_t u = 0;
    for (size_t j = 1; j <= c && j <= protein.size(); ++j)
      if (protein[j - 1] == '*') u = j;
    size_t d = protein.size() > c ? protein.size() - c : 0;
    for (size_t j = c + 1; j <= protein.size(); ++j)
      if (protein[j - 1] == '*') {
        d = j - c;
        break;
      }
    if (u == 0 && f == 0) u = 1;
    const size_t start = 3 * u + f - 1;
    const size_t length = std::min(3 * (c + d - u), text.size() - start);

    const std::optional<Selection> ext = FindExtendedOrf(text, p);
    ASSERT_TRUE(ext.has_value()) << "caret " << p;
    EXPECT_EQ(ext->start, start) << "caret " << p;
    EXPECT_EQ(ext->length, length) << "caret " << p;
  }
}

}  // namespace
}  // namespace helixor
