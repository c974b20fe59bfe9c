#pragma once
// Finding a key sequence in the sequence box and selecting it: plain text searches that
// ignore letter case, and two coded searches through the translation (a protein key in
// the translated DNA, or a DNA key translated and looked for in a protein).
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/genetic_codes.h"
#include "helixor/core/selection.h"

namespace helixor {

enum class KeySearchMode : int { FindNext = 0, FindPrevious = 1, ReverseKey = 2, FindFirst = 3 };

enum class CodedKeyKind : int { Amino = 0, Nuc = 1 };

inline constexpr std::string_view KeyNotFoundMessage = "It is Not found!";
inline constexpr std::string_view CodedKeyNotFoundMessage = "It is NOT found!";

// The key with its history; lives as long as the program runs.
struct KeySearchState {
  std::string key;                   // as the key box shows it
  std::vector<std::string> history;  // newest first
  bool keyRepeatSkip = false;       // the next Find Next passes over a hit at the selection
};

struct KeySearchOutcome {
  bool found = false;
  std::string message;  // the not-found text to show; empty when found or nothing to report
  Selection selection;  // what to select when found
};

// The key as the key box keeps it: upper case, leading and trailing blanks removed.
std::string NormaliseKey(std::string_view text);

// A change of the key text: normalises it and clears keyRepeatSkip.
void SetKey(KeySearchState& search, std::string_view text);

// Runs one search mode in `text` from `selection`; a hit says what to select. ReverseKey
// only replaces the key by its reverse complement.
KeySearchOutcome FindKey(KeySearchState& search, std::string_view text, Selection selection, KeySearchMode mode);

// AMINO: the key is a protein looked for in the three forward translations of the text.
// NUC: the key is DNA whose translation (three frames) is looked for in the text.
// Both translate with `code`.
KeySearchOutcome FindCodedKey(const KeySearchState& search, std::string_view text, CodedKeyKind kind,
                              const GeneticCodeTable& code = StandardGeneticCode());

}  // namespace helixor
