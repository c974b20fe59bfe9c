#include "helixor/analysis/key_search.h"

#include <algorithm>
#include <functional>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

constexpr size_t kNone = std::string::npos;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetter(char a, char b) { return Upper(a) == Upper(b); }

struct UpperHash {
  size_t operator()(char c) const { return static_cast<unsigned char>(Upper(c)); }
};
struct UpperEqual {
  bool operator()(char a, char b) const { return SameLetter(a, b); }
};

// First case-blind occurrence of key in text at or after `from` (0-based), or kNone.
size_t FindForward(const std::string& text, const std::string& key, size_t from) {
  if (key.empty() || from > text.size() || key.size() > text.size() - from) return kNone;
  const std::boyer_moore_horspool_searcher searcher(key.begin(), key.end(), UpperHash{}, UpperEqual{});
  const auto hit = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), searcher);
  return hit == text.end() ? kNone : static_cast<size_t>(hit - text.begin());
}

// Last case-blind occurrence that lies wholly within the first `limit` characters.
size_t FindBackward(const std::string& text, const std::string& key, size_t limit) {
  limit = std::min(limit, text.size());
  if (key.empty() || key.size() > limit) return kNone;
  for (size_t at = limit - key.size() + 1; at-- > 0;) {
    if (SameLetter(text[at], key[0]) &&
        std::equal(key.begin(), key.end(), text.begin() + static_cast<std::ptrdiff_t>(at), UpperEqual{}))
      return at;
  }
  return kNone;
}

void Select(WorkbenchState& state, size_t start, size_t length) {
  const size_t size = state.editorText.size();
  state.selStart = std::min(start, size);
  state.selLength = std::min(length, size - state.selStart);
}

KeySearchOutcome NotFound(std::string_view message) { return {false, std::string(message)}; }

}  // namespace

std::string NormaliseKey(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string key(text);
  for (char& c : key) c = Upper(c);
  return key;
}

void SetKey(KeySearchState& search, std::string_view text) {
  search.key = NormaliseKey(text);
  search.keyRepeatSkip = 0;
}

KeySearchOutcome FindKey(KeySearchState& search, WorkbenchState& state, KeySearchMode mode) {
  const std::string key = search.key;
  const std::string newest = search.history.empty() ? std::string() : search.history.front();
  if (key != newest) search.history.insert(search.history.begin(), key);

  const std::string& text = state.editorText;
  const size_t s = std::min(state.selStart, text.size());
  size_t hit = kNone;
  switch (mode) {
    case KeySearchMode::FindNext:
      hit = FindForward(text, key, s + static_cast<size_t>(search.keyRepeatSkip));
      if (hit == s) search.keyRepeatSkip = 1;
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
  Select(state, hit, key.size());
  return {true, {}};
}

KeySearchOutcome FindCodedKey(const KeySearchState& search, WorkbenchState& state, CodedKeyKind kind) {
  const std::string& key = search.key;
  const std::string& text = state.editorText;
  if (key.empty()) return NotFound(CodedKeyNotFoundMessage);

  if (kind == CodedKeyKind::Amino) {
    for (size_t k = 0; k < 3; ++k) {
      std::string protein = std::string(k, 'N') + text;
      TranslateDna(protein);
      // With k leading N the first codon begins before the text: a match there would
      // select outside it, so the search in that frame starts at the second codon.
      const size_t hit = protein.find(key, k == 0 ? 0 : 1);
      if (hit == kNone) continue;
      Select(state, 3 * hit - k, 3 * key.size());
      return {true, {}};
    }
  } else {
    for (size_t k = 0; k < 3 && k < key.size(); ++k) {
      std::string protein = key.substr(k);
      TranslateDna(protein);
      const size_t hit = text.find(protein);
      if (hit == kNone) continue;
      Select(state, hit, protein.size());
      return {true, {}};
    }
  }
  return NotFound(CodedKeyNotFoundMessage);
}

}  // namespace helixor
