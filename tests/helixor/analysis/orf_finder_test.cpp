#include "helixor/analysis/orf_finder.h"

#include <gtest/gtest.h>

#include <string>

namespace helixor {
namespace {

struct OrfCase {
  const char* text;
  size_t caret;
  size_t extStart, extLength;  // FindExtendedOrf
  size_t orfStart, orfLength;  // FindOrf
};

WorkbenchState WithCaret(const std::string& text, size_t caret, size_t selected = 0) {
  WorkbenchState state;
  state.editorText = text;
  state.selStart = caret;
  state.selLength = selected;
  return state;
}

TEST(OrfFinder, SelectsAroundTheCaret) {
  const OrfCase cases[] = {
      // ATGAAACCCTGA between the stops; it already begins with ATG.
      {"TAAATGAAACCCTGAGG", 6, 3, 12, 3, 12},
      {"taaatgaaaccctgagg", 6, 3, 12, 3, 12},
      // Reference codon is the stop itself; the first ATG is the codon right behind it.
      {"TAAATGAAACCCTGAGG", 0, 0, 3, 3, 0},
      // f = 0: the stop ending at the caret is downstream; no M in *GP.
      {"GGTAAGGGCCC", 5, 2, 3, 2, 3},
      // f = 1 and 2: a stop ending at the caret is upstream.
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
    WorkbenchState ext = WithCaret(c.text, c.caret);
    EXPECT_TRUE(FindExtendedOrf(ext));
    EXPECT_EQ(ext.selStart, c.extStart) << c.text << " caret " << c.caret;
    EXPECT_EQ(ext.selLength, c.extLength) << c.text << " caret " << c.caret;
    WorkbenchState orf = WithCaret(c.text, c.caret);
    EXPECT_TRUE(FindOrf(orf));
    EXPECT_EQ(orf.selStart, c.orfStart) << c.text << " caret " << c.caret;
    EXPECT_EQ(orf.selLength, c.orfLength) << c.text << " caret " << c.caret;
    EXPECT_EQ(orf.editorText, c.text);
  }
}

TEST(OrfFinder, SelectionStartIsTheCaret) {
  WorkbenchState state = WithCaret("TAAATGAAACCCTGAGG", 6, 5);
  ASSERT_TRUE(FindExtendedOrf(state));
  EXPECT_EQ(state.selStart, 3u);
  EXPECT_EQ(state.selLength, 12u);
}

TEST(OrfFinder, EmptyTextChangesNothing) {
  WorkbenchState state = WithCaret("", 0);
  state.selStart = 0;
  EXPECT_FALSE(FindExtendedOrf(state));
  EXPECT_FALSE(FindOrf(state));
  EXPECT_EQ(state.selStart, 0u);
  EXPECT_EQ(state.selLength, 0u);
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
    const size_t c = p / 3;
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

    WorkbenchState state = WithCaret(text, p);
    ASSERT_TRUE(FindExtendedOrf(state));
    EXPECT_EQ(state.selStart, start) << "caret " << p;
    EXPECT_EQ(state.selLength, length) << "caret " << p;
  }
}

}  // namespace
}  // namespace helixor
