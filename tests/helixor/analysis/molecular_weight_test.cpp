#include "helixor/analysis/molecular_weight.h"

#include <gtest/gtest.h>

#include <string>

namespace helixor {
namespace {

int Row(char letter) { return static_cast<int>(std::string_view("ARNDCQEGHILKMFPSTWYV").find(letter)) + 1; }

TEST(MolecularWeight, Cases) {
  const struct {
    MoleculeKind kind;
    const char* sequence;
    const char* shown;
  } cases[] = {
      {MoleculeKind::Protein, "GG", "132.12"},
      {MoleculeKind::Protein, "gg", "132.12"},
      {MoleculeKind::Protein, "A", "89.09"},
      {MoleculeKind::Protein, "AX", "89.09"},
      {MoleculeKind::Protein, "X*?", "18.02"},
      {MoleculeKind::Protein, "MA", "220.28"},
      {MoleculeKind::Protein, "QE", "275.26"},
      {MoleculeKind::Protein, "RN", "288.28"},
      {MoleculeKind::Protein, "WW", "390.42"},
      {MoleculeKind::SingleStrandDna, "AT", "635.42"},
      // Without its 5' phosphate an oligo is HPO3 (79.98) lighter.
      {MoleculeKind::DephosphorylatedOligo, "AT", "555.44"},
      // V (A/C/G) and B (C/G/T) weigh the mean of their bases, U weighs as dUMP: each adds
      // its residue, none takes a water off.
      {MoleculeKind::SingleStrandDna, "ACG", "949.61"},
      {MoleculeKind::SingleStrandDna, "ACGV", "1260.14"},
      {MoleculeKind::SingleStrandDna, "V", "328.55"},
      {MoleculeKind::SingleStrandDna, "vv", "639.08"},
      {MoleculeKind::SingleStrandDna, "B", "325.54"},
      {MoleculeKind::SingleStrandDna, "U", "308.18"},
      {MoleculeKind::SingleStrandDna, "ACGu", "1239.77"},
      {MoleculeKind::DephosphorylatedOligo, "V", "248.57"},
      {MoleculeKind::DephosphorylatedOligo, "U", "228.2"},
      // In a protein they stay what the amino-acid table says.
      {MoleculeKind::Protein, "V", "117.15"},
      {MoleculeKind::Protein, "UB", "18.02"},
      // G weighs as dGMP: within 0.05 Da of Biopython's single-stranded DNA weights
      // (ACGT 1253.80, GGGG 1334.84, the 30-mer 9286.91).
      {MoleculeKind::SingleStrandDna, "acgt", "1253.8"},
      {MoleculeKind::SingleStrandDna, "GGGG", "1334.82"},
      {MoleculeKind::SingleStrandDna, "GATCCGGAATTCAAGCTTGCATGCCTGCAG", "9286.86"},
      {MoleculeKind::DephosphorylatedOligo, "GATCCGGAATTCAAGCTTGCATGCCTGCAG", "9206.88"},
      // The two- to four-base letters that hold G: R 339.23, K 334.72, S 327.21, D 333.55, N 326.97.
      {MoleculeKind::SingleStrandDna, "RKSDN", "1589.6"},
      {MoleculeKind::Protein, "R", "174.2"},
  };
  for (const auto& c : cases) {
    const MolecularWeight w = CalculateMolecularWeight(c.sequence, c.kind);
    EXPECT_EQ(FormatWeight(w), c.shown) << c.sequence << " kind " << static_cast<int>(c.kind);
  }
}

TEST(MolecularWeight, CountsAndPercentages) {
  const MolecularWeight gg = CalculateMolecularWeight("GG", MoleculeKind::Protein);
  EXPECT_EQ(gg.counts[Row('G')], 2);
  EXPECT_EQ(FormatPercent(gg, Row('G')), "100");
  EXPECT_EQ(FormatPercent(gg, Row('A')), "0");

  // X counts in the length only.
  const MolecularWeight ax = CalculateMolecularWeight("aX", MoleculeKind::Protein);
  EXPECT_EQ(ax.counts[Row('A')], 1);
  EXPECT_EQ(ax.counts[0], 1);
  EXPECT_EQ(ax.residues, 2);
  EXPECT_EQ(FormatPercent(ax, Row('A')), "50");

  const MolecularWeight third = CalculateMolecularWeight("ACG", MoleculeKind::Protein);
  EXPECT_EQ(FormatPercent(third, Row('C')), "33.3333333333333");
  const MolecularWeight tenth = CalculateMolecularWeight("AAAAAAAAAW", MoleculeKind::Protein);
  EXPECT_EQ(FormatPercent(tenth, Row('W')), "10");
  EXPECT_EQ(FormatPercent(tenth, Row('A')), "90");

  // A nucleotide letter with a weight of its own keeps its composition row.
  const MolecularWeight dna = CalculateMolecularWeight("ACGUV", MoleculeKind::SingleStrandDna);
  EXPECT_EQ(dna.counts[Row('V')], 1);
  EXPECT_EQ(dna.counts[0], 1);
  EXPECT_EQ(FormatPercent(dna, Row('V')), "20");
}

// A sum over many residues must still show exactly two decimals' worth of value.
TEST(MolecularWeight, LongSequenceKeepsAnExactValue) {
  const std::string protein(1000001, 'G');
  const MolecularWeight w = CalculateMolecularWeight(protein, MoleculeKind::Protein);
  // 1000001 x 57.05 + 18.02
  EXPECT_EQ(FormatWeight(w), "57050075.07");
  EXPECT_DOUBLE_EQ(w.Weight(), 57050075.07);
}

TEST(MolecularWeight, SelectionOrWholeText) {
  EXPECT_FALSE(CalculateMolecularWeight("", Selection{}, MoleculeKind::Protein).has_value());

  const std::string text = "GGAA";
  auto whole = CalculateMolecularWeight(text, Selection{}, MoleculeKind::Protein);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->residues, 4);

  auto part = CalculateMolecularWeight(text, Selection{2, 2}, MoleculeKind::Protein);
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->residues, 2);
  EXPECT_EQ(part->counts[Row('A')], 2);
  EXPECT_EQ(FormatWeight(*part), "160.16");
}

}  // namespace
}  // namespace helixor
