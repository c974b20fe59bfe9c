#include "helixor/core/sequence_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace helixor {
namespace {

TEST(ReverseComplement, Cases) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"GAATTC", "GAATTC"}, {"ATGC", "GCAT"},   {"aTgN", "NcAt"},  {"AC-GT", "AC-GT"},
      {"AC*G", "CNGT"},     {"R?", "NY"},       {"A", "T"},        {"b", "v"},
      {"", ""},             {"a c", "g t"},     {"U1[", "NNN"},    {"ACG", "CGT"},
      {"YRMKSWHBVDN", "NHBVDWSMKYR"},           {"\xff\x80", "NN"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    ReverseComplement(s);
    EXPECT_EQ(s, c.out) << "input " << c.in;
  }
}

// The fast table against the defining strings, searched as the original rule reads.
TEST(ReverseComplement, EveryByteFollowsTheDefiningStrings) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    size_t p = ComplementFrom.find(c);
    char want = p == std::string_view::npos ? 'N' : ComplementTo[p];
    EXPECT_EQ(ComplementBase(c), want) << "byte " << b;
    std::string one(1, c);
    ReverseComplement(one);
    EXPECT_EQ(one, std::string(1, want)) << "byte " << b;
  }
}

TEST(ReverseComplement, MatchesPrependingRuleOnRandomText) {
  std::mt19937 rng(7);
  for (size_t len : {0u, 1u, 2u, 17u, 1000u, 1001u}) {
    std::string s(len, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    std::string want;
    for (char c : s) want.insert(want.begin(), ComplementBase(c));
    std::string got = s;
    ReverseComplement(got);
    EXPECT_EQ(got, want) << "length " << len;
  }
}

TEST(ReverseComplement, TwiceGivesBackTheMappedAlphabet) {
  std::string s(ComplementFrom);
  ReverseComplement(s);
  ReverseComplement(s);
  EXPECT_EQ(s, std::string(ComplementFrom));
}

TEST(ReverseComplement, SpanInPlace) {
  const struct {
    size_t start, length;
    std::string out;
  } cases[] = {{2, 4, "AAGGTTCC"}, {0, 8, "GGGGTTTT"}, {0, 0, "AAAACCCC"},
               {7, 5, "AAAACCCG"}, {9, 3, "AAAACCCC"}};
  for (const auto& c : cases) {
    std::string s = "AAAACCCC";
    ReverseComplement(s, c.start, c.length);
    EXPECT_EQ(s, c.out) << c.start << ":" << c.length;
  }
}

TEST(GeneticCodeTable, CodonLookups) {
  const struct {
    const char* codon;
    char aa;
  } cases[] = {{"AAA", 'K'}, {"ATG", 'M'}, {"TGG", 'W'}, {"TGA", '*'}, {"TAA", '*'},
               {"TAG", '*'}, {"GCC", 'A'}, {"TTT", 'F'}};
  for (const auto& c : cases) {
    int idx = CodonIndex(BaseDigit(c.codon[0]), BaseDigit(c.codon[1]), BaseDigit(c.codon[2]));
    EXPECT_EQ(GeneticCode[static_cast<size_t>(idx)], c.aa) << c.codon;
  }
  EXPECT_EQ(CodonIndex(3, 0, 0), 48);
  EXPECT_EQ(CodonIndex(3, 2, 0), 56);
}

TEST(BaseDigit, OnlyUpperCaseBasesHaveADigit) {
  EXPECT_EQ(BaseDigit('A'), 0);
  EXPECT_EQ(BaseDigit('C'), 1);
  EXPECT_EQ(BaseDigit('G'), 2);
  EXPECT_EQ(BaseDigit('T'), 3);
  for (char c : {'a', 'c', 'g', 't', 'U', 'N', '-', ' ', '\0', '\xff'})
    EXPECT_EQ(BaseDigit(c), -1) << int(c);
}

TEST(TranslateDna, Cases) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"ATGGCCTAA", "MA*"}, {"atggcctaa", "MA*"}, {"ATGNCC", "M?"},    {"ATG-CCTAA", "M?*"},
      {"AUG", "?"},         {"ATGGC", "M?"},      {"ATGG", "M?"},      {"AT", "AT"},
      {"", ""},             {"a", "a"},           {"TTTTTTTTT", "FFF"}, {"TGATAGTAA", "***"},
      {"AtG", "M"},         {"ATG ATG", "M??"},   {"\xff\xfe\xfd", "?"},
      // Ambiguity letters that leave one amino acid (or the stop) read as it; two stay "?".
      {"GGNCTNTCN", "GLS"}, {"ggnctntcn", "GLS"}, {"TARTRA", "**"},   {"MGRYTR", "RL"},
      {"AANGAN", "??"},     {"ATH", "I"},         {"ATN", "?"},      {"NNN", "?"},
      // A partial last codon stays "?" even when its two letters would fix the amino acid;
      // U, "-" and blanks are no nucleotide letters.
      {"GGNGG", "G?"},      {"GGU", "?"},         {"GG-", "?"},      {"GG ", "?"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    TranslateDna(s);
    EXPECT_EQ(s, c.out) << "input " << c.in;
  }
}

TEST(TranslateDna, AllSixtyFourCodonsInBothCases) {
  std::string upper, lower;
  for (char a : BaseOrder)
    for (char b : BaseOrder)
      for (char c : BaseOrder) {
        upper += {a, b, c};
        lower += {char(a - 'A' + 'a'), char(b - 'A' + 'a'), char(c - 'A' + 'a')};
      }
  TranslateDna(upper);
  TranslateDna(lower);
  EXPECT_EQ(upper, std::string(GeneticCode));
  EXPECT_EQ(lower, std::string(GeneticCode));
}

TEST(AminoAcidIndex, PositionsAndAbsentLetters) {
  for (size_t i = 0; i < AminoAcidLetters.size(); ++i)
    EXPECT_EQ(AminoAcidIndex(AminoAcidLetters[i]), int(i + 1));
  for (char c : {'B', 'X', 'U', '*', 'a', 'v', '\0', '\xff'}) {
    EXPECT_EQ(AminoAcidIndex(c), 0) << int(c);
    EXPECT_DOUBLE_EQ(AminoAcidWeight(AminoAcidIndex(c)), 18.02);
  }
}

TEST(Weights, SpotValuesAndRange) {
  EXPECT_DOUBLE_EQ(AminoAcidWeight(0), 18.02);
  EXPECT_DOUBLE_EQ(NucleotideWeight(0), 18.02);
  EXPECT_DOUBLE_EQ(AminoAcidWeight(AminoAcidIndex('W')), 204.22);
  EXPECT_DOUBLE_EQ(AminoAcidWeight(AminoAcidIndex('G')), 75.07);
  EXPECT_DOUBLE_EQ(AminoAcidWeight(AminoAcidIndex('V')), 117.15);
  EXPECT_DOUBLE_EQ(NucleotideWeight(AminoAcidIndex('I')), 332.22);
  EXPECT_DOUBLE_EQ(NucleotideWeight(AminoAcidIndex('V')), 0.00);
  EXPECT_DOUBLE_EQ(AminoAcidWeight(21), 0.0);
  EXPECT_DOUBLE_EQ(NucleotideWeight(-1), 0.0);
}

// The ambiguity letters carry the mean of their bases, rounded to two decimals.
TEST(Weights, NucleotideAmbiguityLettersAreMeansOfTheirBases) {
  const double A = 331.23, C = 307.20, G = 347.22, T = 322.21;
  auto w = [](char c) { return NucleotideWeight(AminoAcidIndex(c)); };
  EXPECT_DOUBLE_EQ(w('A'), A);
  EXPECT_DOUBLE_EQ(w('C'), C);
  EXPECT_DOUBLE_EQ(w('G'), G);
  EXPECT_DOUBLE_EQ(w('T'), T);
  const struct {
    char letter;
    double mean;
  } cases[] = {{'R', (A + G) / 2}, {'Y', (C + T) / 2},     {'K', (G + T) / 2},
               {'M', (A + C) / 2}, {'S', (C + G) / 2},     {'W', (A + T) / 2},
               {'D', (A + G + T) / 3}, {'H', (A + C + T) / 3}, {'N', (A + C + G + T) / 4}};
  for (const auto& c : cases)
    EXPECT_NEAR(w(c.letter), std::round(c.mean * 100) / 100, 0.005) << c.letter;
  // Halves round up.
  const struct {
    char letter;
    double weight;
  } exact[] = {{'R', 339.23}, {'K', 334.72}, {'S', 327.21}, {'D', 333.55}, {'N', 326.97},
               {'M', 319.22}, {'Y', 314.71}};
  for (const auto& c : exact) EXPECT_DOUBLE_EQ(w(c.letter), c.weight) << c.letter;
  for (char c : {'Q', 'E', 'L', 'F', 'P', 'V'}) EXPECT_DOUBLE_EQ(w(c), 0.0) << c;
}

}  // namespace
}  // namespace helixor
