#include "helixor/analysis/key_search.h"

#include <algorithm>
#include <array>

#include "helixor/core/sequence_tables.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr size_t kNone = std::string::npos;

constexpr std::array<unsigned char, 256> kUpper = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return t;
}();

unsigned char Upper(char c) { return kUpper[static_cast<unsigned char>(c)]; }

bool MatchesAt(std::string_view text, size_t at, const std::string& key) {
  for (size_t i = 0; i < key.size(); ++i)
    if (Upper(text[at + i]) != Upper(key[i])) return false;
  return true;
}

// Case-blind Horspool searches: the shift table is indexed by the upper-case byte, so
// a miss on a 10 Mbp sequence moves on by up to the key length per look-up.

// First occurrence of key in text at or after `from` (0-based), or kNone.
size_t FindForward(std::string_view text, const std::string& key, size_t from) {
  const size_t m = key.size();
  if (m == 0 || from > text.size() || m > text.size() - from) return kNone;
  std::array<size_t, 256> shift;
  shift.fill(m);
  for (size_t i = 0; i + 1 < m; ++i) shift[Upper(key[i])] = m - 1 - i;
  const unsigned char last = Upper(key[m - 1]);
  for (size_t at = from; at + m <= text.size();) {
    const unsigned char c = Upper(text[at + m - 1]);
    if (c == last && MatchesAt(text, at, key)) return at;
    at += shift[c];
  }
  return kNone;
}

// Last occurrence that lies wholly within the first `limit` characters, or kNone.
size_t FindBackward(std::string_view text, const std::string& key, size_t limit) {
  const size_t m = key.size();
  limit = std::min(limit, text.size());
  if (m == 0 || m > limit) return kNone;
  std::array<size_t, 256> shift;
  shift.fill(m);
  for (size_t i = m - 1; i > 0; --i) shift[Upper(key[i])] = i;
  const unsigned char first = Upper(key[0]);
  for (size_t at = limit - m;;) {
    const unsigned char c = Upper(text[at]);
    if (c == first && MatchesAt(text, at, key)) return at;
    if (shift[c] > at) return kNone;
    at -= shift[c];
  }
}

KeySearchOutcome Found(std::string_view text, size_t start, size_t length) {
  return {true, {}, ClampSelection({start, length}, text.size())};
}

KeySearchOutcome NotFound(std::string_view message) { return {false, std::string(message), {}}; }

}  // namespace

std::string NormaliseKey(std::string_view text) {
  std::string key(platform::Trim(text, " \t"));
  for (char& c : key) c = Upper(c);
  return key;
}

void SetKey(KeySearchState& search, std::string_view text) {
  search.key = NormaliseKey(text);
  search.keyRepeatSkip = false;
}

KeySearchOutcome FindKey(KeySearchState& search, std::string_view text, Selection selection, KeySearchMode mode) {
  const std::string key = search.key;
  const std::string newest = search.history.empty() ? std::string() : search.history.front();
  if (key != newest) search.history.insert(search.history.begin(), key);

  const size_t s = std::min(selection.start, text.size());
  size_t hit = kNone;
  switch (mode) {
    case KeySearchMode::FindNext:
      hit = FindForward(text, key, s + (search.keyRepeatSkip ? 1 : 0));
      if (hit == s) search.keyRepeatSkip = true;
      break;
    case KeySearchMode::FindPrevious:
      if (s > 0) hit = FindBackward(text, key, s);
      break;
    case KeySearchMode::FindFirst:
      hit = FindForward(text, key, 0);
      break;
    case KeySearchMode::ReverseKey: {
      std::string reversed = key;
      ReverseComplement(reversed);
      SetKey(search, reversed);
      return {};
    }
  }
  if (hit == kNone) return NotFound(KeyNotFoundMessage);
  return Found(text, hit, key.size());
}

KeySearchOutcome FindCodedKey(const KeySearchState& search, std::string_view text, CodedKeyKind kind,
                              const GeneticCodeTable& code) {
  const std::string& key = search.key;
  if (key.empty()) return NotFound(CodedKeyNotFoundMessage);

  if (kind == CodedKeyKind::Amino) {
    for (size_t k = 0; k < 3; ++k) {
      std::string protein = std::string(k, 'N');
      protein += text;
      TranslateDna(protein, code);
      // With k leading N the first codon begins before the text: a match there would
      // select outside it, so the search in that frame starts at the second codon.
      const size_t hit = protein.find(key, k == 0 ? 0 : 1);
      if (hit == kNone) continue;
      return Found(text, 3 * hit - k, 3 * key.size());
    }
  } else {
    for (size_t k = 0; k < 3 && k < key.size(); ++k) {
      std::string protein = key.substr(k);
      TranslateDna(protein, code);
      const size_t hit = text.find(protein);
      if (hit == kNone) continue;
      return Found(text, hit, protein.size());
    }
  }
  return NotFound(CodedKeyNotFoundMessage);
}

}  // namespace helixor
