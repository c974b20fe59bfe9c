#pragma once
// The constant nucleotide and protein tables and the routines built directly on them.
// Look-ups go through 256-entry tables built at compile time from the defining strings.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helixor {

inline constexpr std::string_view BaseOrder = "ACGT";
inline constexpr std::string_view GeneticCode =
    "KNKNTTTTRSRSIIMIQHQHPPPPRRRRLLLLEDEDAAAAGGGGVVVV*Y*YSSSS*CWCLFLF";
inline constexpr std::string_view ComplementFrom = "CTAGYRMKSWHBVDNctagyrmkswhbvdn- ";
inline constexpr std::string_view ComplementTo = "GATCRYKMSWDVBHNgatcrykmswdvbhn- ";
inline constexpr std::string_view AminoAcidLetters = "ARNDCQEGHILKMFPSTWYV";
inline constexpr std::string_view SiteAmbiguityLetters = "NRYSKMWDHBV";

// Complement of one character (ComplementTo at its first place in ComplementFrom, else 'N').
char ComplementBase(char c);

// Replaces `text` by its reverse complement (same length; unknown characters become 'N').
void ReverseComplement(std::string& text);

// The same on the `length` characters from `start` only, in place (clamped to the text).
void ReverseComplement(std::string& text, size_t start, size_t length);

// 0-based GeneticCode index of a codon with digits a, b, c (0..3 each).
constexpr int CodonIndex(int a, int b, int c) { return 16 * a + 4 * b + c; }

// Codon digit of a character (A=0, C=1, G=2, T=3, upper case only), or -1.
int BaseDigit(char c);

// The same for either letter case, as a table for the readers that take codons in place.
inline constexpr std::array<int8_t, 256> kCodonDigit = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (size_t i = 0; i < BaseOrder.size(); ++i) {
    t[static_cast<unsigned char>(BaseOrder[i])] = static_cast<int8_t>(i);
    t[static_cast<unsigned char>(BaseOrder[i] - 'A' + 'a')] = static_cast<int8_t>(i);
  }
  return t;
}();

// The letter of the codon at codon[0..2] in the 64-letter `code` (either letter case): a
// codon with ambiguity letters reads as the amino acid all its codons name (GGN is G), and
// as '?' when they name two or a character is no nucleotide letter.
char TranslateCodon(const char* codon, const char* code);

// Replaces `text` by its translation; strings shorter than 3 are left unchanged.
void TranslateDna(std::string& text);

struct GeneticCodeTable;
// The same with another translation table (genetic_codes.h).
void TranslateDna(std::string& text, const GeneticCodeTable& code);

// 1-based position in AminoAcidLetters, 0 when absent (callers upper-case first).
int AminoAcidIndex(char c);

// Weight tables, index 0..20 (0 = water); 0.0 outside that range.
double AminoAcidWeight(int index);
double NucleotideWeight(int index);

}  // namespace helixor
