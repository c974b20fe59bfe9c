#include "helixor/core/sequence_tables.h"

#include <array>

#include "helixor/core/genetic_codes.h"
#include "helixor/core/sequence_kernels.h"

namespace helixor {
namespace {

using kernels::Byte;

constexpr kernels::ByteTable kAminoAcidIndex = [] {
  kernels::ByteTable t{};
  for (size_t i = 0; i < AminoAcidLetters.size(); ++i)
    t[Byte(AminoAcidLetters[i])] = static_cast<unsigned char>(i + 1);
  return t;
}();

constexpr std::array<double, 21> kAminoAcidWeights = {
    18.02,  89.09,  174.20, 132.10, 133.10, 121.12, 146.15, 147.13, 75.07,  155.16, 131.17,
    131.17, 146.19, 149.21, 165.19, 115.13, 105.09, 119.12, 204.22, 181.19, 117.15};

// The monophosphates of A, C, G and T (dGMP 347.22); a letter for two or more bases carries
// the mean of its bases, rounded half up to two decimals.
constexpr std::array<double, 21> kNucleotideWeights = {
    18.02,  331.23, 339.23, 326.97, 333.55, 307.20, 0.00,   0.00,   347.22, 320.21, 332.22,
    0.00,   334.72, 319.22, 0.00,   0.00,   327.21, 322.21, 326.72, 314.71, 0.00};

static_assert(ComplementFrom.size() == 32 && ComplementTo.size() == 32);
static_assert(GeneticCode.size() == 64);
static_assert(AminoAcidLetters.size() == 20);

}  // namespace

char ComplementBase(char c) { return static_cast<char>(kernels::kComplement[Byte(c)]); }

void ReverseComplement(std::string& text) { ReverseComplement(text, 0, text.size()); }

void ReverseComplement(std::string& text, size_t start, size_t length) {
  if (start > text.size()) start = text.size();
  if (length > text.size() - start) length = text.size() - start;
  char* lo = text.data() + start;
  kernels::ReverseComplement(lo, lo + length);
}

int BaseDigit(char c) {
  // Upper case only: the table also holds the lower-case digits for the translator.
  if (c < 'A' || c > 'Z') return -1;
  unsigned char d = kernels::kCodonDigit[Byte(c)];
  return d == kernels::kBad ? -1 : d;
}

char TranslateCodon(const char* codon, const char* code) {
  char letter;
  kernels::TranslateCodonsPlain(codon, 1, &letter, code);
  return letter;
}

void TranslateDna(std::string& text) { TranslateDna(text, StandardGeneticCode()); }

void TranslateDna(std::string& text, const GeneticCodeTable& code) {
  const size_t n = text.size();
  if (n < 3) return;
  // Codon j is read from 3j..3j+2 before its letter is stored at j <= 3j, so the
  // translation is written over the input.
  const size_t whole = n / 3;
  kernels::TranslateCodons(text.data(), whole, text.data(), code.amino.data());
  size_t out = whole;
  if (whole * 3 < n) text[out++] = '?';  // a codon cut short by the end of the text
  text.resize(out);
}

int AminoAcidIndex(char c) { return kAminoAcidIndex[Byte(c)]; }

double AminoAcidWeight(int index) {
  return index >= 0 && index <= 20 ? kAminoAcidWeights[static_cast<size_t>(index)] : 0.0;
}

double NucleotideWeight(int index) {
  return index >= 0 && index <= 20 ? kNucleotideWeights[static_cast<size_t>(index)] : 0.0;
}

}  // namespace helixor
