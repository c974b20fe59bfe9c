#include "helixor/analysis/orf_finder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

// The translation routine leaves a string shorter than one codon as it is, so such a
// frame string is "translated" into itself; everything else is read codon by codon.
// The finders ask only where the stops and the first M of a translation are, so they read
// codons in place: a caret in a 10 Mbp sequence costs no copy of it.

// The genetic-code letter of three characters, read as the translator reads them.
char CodonLetter(const GeneticCodeTable& table, char a, char b, char c) {
  const char codon[3] = {a, b, c};
  return TranslateCodon(codon, table.amino.data());
}

// The frame string F: a blank followed by the text, with the first f characters dropped.
// Codon j (1-based) of F begins at text offset f + 3(j - 1) - 1, which is -1 (the blank)
// only for codon 1 when f = 0; such a codon and a codon cut short by the end read "?".
struct Frame {
  std::string_view text;
  int f = 0;
  const GeneticCodeTable* table = nullptr;

  size_t Length() const { return text.size() + 1 - static_cast<size_t>(f); }
  size_t Codons() const { return Length() < 3 ? Length() : (Length() + 2) / 3; }
  bool Stop(size_t j) const {
    if (Length() < 3) return At(j - 1) == '*';  // left untranslated
    if (f == 0 && j == 1) return false;
    const size_t first = static_cast<size_t>(f) + 3 * (j - 1) - 1;
    return first + 3 <= text.size() && CodonLetter(*table, text[first], text[first + 1], text[first + 2]) == '*';
  }

 private:
  char At(size_t i) const { return f == 0 ? (i == 0 ? ' ' : text[i - 1]) : text[i + static_cast<size_t>(f) - 1]; }
};



}  // namespace

std::optional<Selection> FindExtendedOrf(std::string_view text, size_t caret, const CodeChoice& code) {
  if (text.empty()) return std::nullopt;
  const size_t p = std::min(caret, text.size());
  const Frame frame{text, static_cast<int>((p + 1) % 3), code.table};
  const size_t codons = frame.Codons();
  // The reference codon c + 1 begins at the letter right after the caret in every frame:
  // at offset f + 3c - 1 = p.
  const size_t c = (p + 1) / 3;

  // Last stop at an index <= c (1-based), 0 when none.
  size_t u = 0;
  for (size_t j = std::min(c, codons); j >= 1; --j) {
    if (frame.Stop(j)) {
      u = j;
      break;
    }
  }
  // First stop from index c + 1 on, counted from there; the rest of the text when none.
  size_t d = codons > c ? codons - c : 0;
  for (size_t j = c + 1; j <= codons; ++j) {
    if (frame.Stop(j)) {
      d = j - c;
      break;
    }
  }
  // Codon 1 of the frame that begins with the added blank is never a start.
  if (u == 0 && frame.f == 0) u = 1;
  const size_t start = 3 * u + static_cast<size_t>(frame.f) - 1;
  return ClampSelection({start, 3 * (c + d - u)}, text.size());
}

std::optional<Selection> FindOrf(std::string_view text, size_t caret, const CodeChoice& code) {
  const std::optional<Selection> orf = FindExtendedOrf(text, caret, code);
  if (!orf) return std::nullopt;
  const size_t s = orf->start;
  const size_t n = orf->length;
  const size_t rest = text.size() - s;

  // m: 1-based codon of the first M read from s on. Only an M no further than the codon
  // right behind the ORF can move the start, so the scan stops there.
  size_t m = 0;
  if (rest < 3) {
    const size_t at = text.find('M', s);
    if (at != std::string_view::npos) m = at - s + 1;
  } else {
    const size_t limit = std::min((rest + 2) / 3, n / 3 + 1);
    for (size_t j = 1; j <= limit; ++j) {
      const size_t first = s + 3 * (j - 1);
      if (first + 3 > text.size()) continue;
      const char a = text[first], b = text[first + 1], c = text[first + 2];
      if (CodonLetter(code.Table(), a, b, c) == 'M' || IsStartCodon(code, a, b, c)) {
        m = j;
        break;
      }
    }
  }
  if (m == 0 || 3 * (m - 1) > n) return orf;
  return ClampSelection({s + 3 * (m - 1), n - 3 * (m - 1)}, text.size());
}

}  // namespace helixor
