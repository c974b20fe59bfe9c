#pragma once
// The inner loops of the sequence routines, in a plain form and a vector form (x86 with
// AVX2, chosen at run time). Both give the same bytes; the tests hold them to each other.
#include <array>
#include <cstddef>
#include <utility>

#include "helixor/core/sequence_tables.h"

namespace helixor::kernels {

using ByteTable = std::array<unsigned char, 256>;

inline constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

inline constexpr ByteTable kComplement = [] {
  ByteTable t{};
  t.fill(Byte('N'));
  // Walk backwards so the first occurrence in ComplementFrom wins.
  for (size_t i = ComplementFrom.size(); i-- > 0;) t[Byte(ComplementFrom[i])] = Byte(ComplementTo[i]);
  return t;
}();

// Codon digits for the translator, which upper-cases first; kBad marks every other byte.
inline constexpr unsigned char kBad = 0x80;
inline constexpr ByteTable kCodonDigit = [] {
  ByteTable t{};
  t.fill(kBad);
  for (size_t i = 0; i < BaseOrder.size(); ++i) {
    t[Byte(BaseOrder[i])] = static_cast<unsigned char>(i);
    t[Byte(static_cast<char>(BaseOrder[i] - 'A' + 'a'))] = static_cast<unsigned char>(i);
  }
  return t;
}();

// The bases an IUPAC nucleotide letter stands for, one bit per codon digit (A 1, C 2, G 4,
// T 8), either letter case; 0 for every other byte.
inline constexpr ByteTable kBaseSet = [] {
  ByteTable t{};
  constexpr std::array<std::pair<char, unsigned char>, 15> sets = {{{'A', 1},  {'C', 2},  {'G', 4},  {'T', 8},
                                                                    {'R', 5},  {'Y', 10}, {'S', 6},  {'W', 9},
                                                                    {'K', 12}, {'M', 3},  {'B', 14}, {'D', 13},
                                                                    {'H', 11}, {'V', 7},  {'N', 15}}};
  for (const auto& [letter, bases] : sets) {
    t[Byte(letter)] = bases;
    t[Byte(static_cast<char>(letter - 'A' + 'a'))] = bases;
  }
  return t;
}();

// The letter of a codon that holds ambiguity letters: the amino acid (or stop) every codon
// it stands for reads as, or '?' when they differ or a character is no nucleotide letter.
char AmbiguousCodonLetter(const char* codon, const char* code);

// Bytes a sequence file contributes to the sequence: the letters and the hyphen.
inline constexpr ByteTable kSequenceByte = [] {
  ByteTable t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = 1;
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = 1;
  t[Byte('-')] = 1;
  return t;
}();


// Whether the vector forms can run on this processor.
bool VectorKernelsAvailable();

// Reverse complement of [lo, hi) in place.
void ReverseComplementPlain(char* lo, char* hi);
void ReverseComplementVector(char* lo, char* hi);

// Translates the whole codons of [in, in + 3 * codons) to out (out <= in is allowed, so the
// translation may overwrite its input). `code` holds the 64 letters of the genetic code.
void TranslateCodonsPlain(const char* in, size_t codons, char* out, const char* code = GeneticCode.data());
void TranslateCodonsVector(const char* in, size_t codons, char* out, const char* code = GeneticCode.data());

// Moves the letters and hyphens of [in, in + n) to out, in order; out <= in is allowed.
// With `untilEntryEnd` it stops at the first "//" that begins a line. `prev` is the input
// byte before `in` ('\n' at the start of a text, so that counts as a line start) and is
// carried on; in[n] may be looked at when n < avail, so a text can be done in slices.
struct KeepResult {
  size_t kept = 0;     // bytes written to out
  size_t used = 0;     // bytes of in looked at: n, or the position of the "//"
  bool ended = false;  // stopped at the "//"
};
KeepResult KeepSequenceBytesPlain(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd,
                                  char& prev);
KeepResult KeepSequenceBytesVector(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd,
                                   char& prev);

// Whichever form suits the processor.
void ReverseComplement(char* lo, char* hi);
void TranslateCodons(const char* in, size_t codons, char* out, const char* code = GeneticCode.data());
KeepResult KeepSequenceBytes(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd, char& prev);

}  // namespace helixor::kernels
