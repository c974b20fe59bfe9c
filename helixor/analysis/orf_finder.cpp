#include "helixor/analysis/orf_finder.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

// The translation routine leaves a string shorter than one codon as it is, so such a
// frame string is "translated" into itself; everything else is read codon by codon.
// These helpers answer the two questions the finders ask of a translation without
// building it, so that a caret in a 10 Mbp sequence costs no copy of the sequence.

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Letter of the codon whose first `available` characters (at most 3) exist.
char CodonLetter(const char* p, size_t available) {
  if (available < 3) return '?';
  int index = 0;
  for (int k = 0; k < 3; ++k) {
    const int digit = BaseDigit(Upper(p[k]));
    if (digit < 0) return '?';
    index = index * 4 + digit;
  }
  return GeneticCode[static_cast<size_t>(index)];
}

// The frame string F: a blank followed by the text, with the first f characters dropped.
struct Frame {
  const std::string& text;
  int f = 0;

  size_t Length() const { return text.size() + 1 - static_cast<size_t>(f); }
  // Character i (0-based) of F.
  char At(size_t i) const {
    if (f == 0) return i == 0 ? ' ' : text[i - 1];
    return text[i + static_cast<size_t>(f) - 1];
  }
  size_t Codons() const { return (Length() + 2) / 3; }
  // Letter of codon j (1-based) of the translation of F.
  char Letter(size_t j) const {
    const size_t first = 3 * (j - 1);
    if (Length() < 3) return At(j - 1);  // untranslated short string
    const size_t available = std::min<size_t>(3, Length() - first);
    char codon[3] = {0, 0, 0};
    for (size_t k = 0; k < available; ++k) codon[k] = At(first + k);
    return CodonLetter(codon, available);
  }
};

void SelectClipped(WorkbenchState& state, size_t start, size_t length) {
  const size_t size = state.editorText.size();
  start = std::min(start, size);
  state.selStart = start;
  state.selLength = std::min(length, size - start);
}

}  // namespace

bool FindExtendedOrf(WorkbenchState& state) {
  const std::string& text = state.editorText;
  if (text.empty()) return false;
  const size_t p = std::min(state.selStart, text.size());
  const Frame frame{text, static_cast<int>((p + 1) % 3)};
  const size_t codons = frame.Length() < 3 ? frame.Length() : frame.Codons();
  const size_t c = p / 3;

  // Last stop at an index <= c (1-based), 0 when none.
  size_t u = 0;
  for (size_t j = std::min(c, codons); j >= 1; --j) {
    if (frame.Letter(j) == '*') {
      u = j;
      break;
    }
  }
  // First stop from index c + 1 on, counted from there; the rest of the text when none.
  size_t d = codons > c ? codons - c : 0;
  for (size_t j = c + 1; j <= codons; ++j) {
    if (frame.Letter(j) == '*') {
      d = j - c;
      break;
    }
  }
  // Codon 1 of the frame that begins with the added blank is never a start.
  if (u == 0 && frame.f == 0) u = 1;
  const size_t start = 3 * u + static_cast<size_t>(frame.f) - 1;
  SelectClipped(state, start, 3 * (c + d - u));
  return true;
}

bool FindOrf(WorkbenchState& state) {
  if (!FindExtendedOrf(state)) return false;
  const std::string& text = state.editorText;
  const size_t s = state.selStart;
  const size_t n = state.selLength;
  const size_t rest = text.size() - s;

  // m: 1-based codon of the first M read from s on. Only an M no further than the codon
  // right behind the ORF can move the start, so the scan stops there.
  size_t m = 0;
  if (rest < 3) {
    const size_t at = text.find('M', s);
    if (at != std::string::npos) m = at - s + 1;
  } else {
    const size_t limit = std::min((rest + 2) / 3, n / 3 + 1);
    for (size_t j = 1; j <= limit; ++j) {
      const size_t first = s + 3 * (j - 1);
      if (CodonLetter(text.data() + first, std::min<size_t>(3, text.size() - first)) == 'M') {
        m = j;
        break;
      }
    }
  }
  if (m == 0 || 3 * (m - 1) > n) return true;
  SelectClipped(state, s + 3 * (m - 1), n - 3 * (m - 1));
  return true;
}

}  // namespace helixor
