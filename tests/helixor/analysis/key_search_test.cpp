#include "helixor/analysis/key_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace helixor {
namespace {

struct Fixture {
  KeySearchState search;
  std::string text;
  // The selection as the window keeps it: a hit selects what was found.
  Selection sel;

  Fixture(const std::string& t, const std::string& key, size_t selStart = 0) : text(t) {
    sel.start = selStart;
    SetKey(search, key);
  }
  // Runs a mode and returns the selection start it left, or -1 with a not-found message.
  long Run(KeySearchMode mode) {
    const KeySearchOutcome out = FindKey(search, text, sel, mode);
    if (!out.found) {
      EXPECT_EQ(out.message, KeyNotFoundMessage);
      return -1;
    }
    sel = out.selection;
    EXPECT_TRUE(out.message.empty());
    EXPECT_EQ(sel.length, search.key.size());
    return static_cast<long>(sel.start);
  }
};

TEST(FindKey, FindFirstThenNextRepeatsOnceThenMovesOn) {
  Fixture f("acgtACGT", "CGT");
  EXPECT_EQ(f.Run(KeySearchMode::FindFirst), 1);
  EXPECT_FALSE(f.search.keyRepeatSkip);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), 1);
  EXPECT_TRUE(f.search.keyRepeatSkip);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), 5);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), -1);
  // Not found leaves the selection alone.
  EXPECT_EQ(f.sel.start, 5u);
  EXPECT_EQ(f.sel.length, 3u);
}

TEST(FindKey, NextStepsThroughOverlapsWithoutWrapping) {
  Fixture f("AAAA", "AA");
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), 0);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), 1);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), 2);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), -1);
}

TEST(FindKey, PreviousFindsTheLastOccurrenceWithinTheTextBeforeTheSelection) {
  const struct {
    const char* text;
    const char* key;
    size_t selStart;
    long want;
  } cases[] = {
      {"AAAA", "AA", 3, 1}, {"AAAA", "AA", 2, 0}, {"AAAA", "AA", 1, -1}, {"AAAA", "AA", 0, -1},
      {"gaattcGAATTC", "GAATTC", 12, 6}, {"gaattcGAATTC", "GAATTC", 11, 0},
      {"ACGT", "ACGT", 99, 0},
  };
  for (const auto& c : cases) {
    Fixture f(c.text, c.key, c.selStart);
    EXPECT_EQ(f.Run(KeySearchMode::FindPrevious), c.want) << c.text << " from " << c.selStart;
  }
}

TEST(FindKey, IgnoresLetterCaseOnBothSides) {
  Fixture f("ttGaAtTcc", "gAATtc");
  EXPECT_EQ(f.search.key, "GAATTC");
  EXPECT_EQ(f.Run(KeySearchMode::FindFirst), 2);
}

TEST(FindKey, NextFromTheEndOfTheTextIsNotFound) {
  Fixture f("ACGT", "T", 4);
  EXPECT_EQ(f.Run(KeySearchMode::FindNext), -1);
  Fixture g("ACGT", "T", 3);
  g.search.keyRepeatSkip = true;
  EXPECT_EQ(g.Run(KeySearchMode::FindNext), -1);
}

TEST(FindKey, EmptyKeyIsNotFound) {
  for (auto mode : {KeySearchMode::FindFirst, KeySearchMode::FindNext, KeySearchMode::FindPrevious}) {
    Fixture f("ACGT", "   ", 2);
    EXPECT_EQ(f.Run(mode), -1);
    EXPECT_EQ(f.sel.start, 2u);
  }
}

TEST(KeyBox, NormalisesAndClearsTheRepeatSkip) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"gaattc", "GAATTC"}, {"  ggatcc\t", "GGATCC"}, {"a c", "A C"}, {"", ""}};
  for (const auto& c : cases) {
    KeySearchState search;
    search.keyRepeatSkip = true;
    SetKey(search, c.typed);
    EXPECT_EQ(search.key, c.shown);
    EXPECT_FALSE(search.keyRepeatSkip);
  }
}

TEST(FindKey, ReverseKeyReplacesTheKeyAndSearchesNothing) {
  Fixture f("TGGATCC", "GGATCCA", 3);
  f.search.keyRepeatSkip = true;
  const KeySearchOutcome out = FindKey(f.search, f.text, f.sel, KeySearchMode::ReverseKey);
  EXPECT_FALSE(out.found);
  EXPECT_TRUE(out.message.empty());
  EXPECT_EQ(f.search.key, "TGGATCC");
  EXPECT_FALSE(f.search.keyRepeatSkip);
  if (out.found) f.sel = out.selection;
  EXPECT_EQ(f.sel.start, 3u);
  EXPECT_EQ(f.sel.length, 0u);
  // The key as it was when the button was pressed went into the history.
  EXPECT_EQ(f.search.history, std::vector<std::string>{"GGATCCA"});
}

TEST(FindKey, HistoryIsNewestFirstWithoutRepeatingTheNewest) {
  Fixture f("ACGT", "CG");
  f.Run(KeySearchMode::FindFirst);
  f.Run(KeySearchMode::FindNext);
  SetKey(f.search, "GT");
  f.Run(KeySearchMode::FindFirst);
  SetKey(f.search, "CG");
  f.Run(KeySearchMode::FindFirst);
  EXPECT_EQ(f.search.history, (std::vector<std::string>{"CG", "GT", "CG"}));
}

TEST(FindKey, EmptyKeyEntersTheHistoryOnlyAfterAnotherKey) {
  Fixture f("ACGT", "");
  f.Run(KeySearchMode::FindFirst);
  EXPECT_TRUE(f.search.history.empty());
  SetKey(f.search, "AC");
  f.Run(KeySearchMode::FindFirst);
  SetKey(f.search, "");
  f.Run(KeySearchMode::FindFirst);
  EXPECT_EQ(f.search.history, (std::vector<std::string>{"", "AC"}));
}

struct CodedCase {
  CodedKeyKind kind;
  const char* text;
  const char* key;
  long start;  // -1: not found
  size_t length;
};

TEST(FindCodedKey, Cases) {
  const CodedCase cases[] = {
      // The third frame (codons NNC, ATG, GCC) holds MA.
      {CodedKeyKind::Amino, "CATGGCC", "MA", 1, 6},
      {CodedKeyKind::Amino, "ATGGCCTAA", "MA*", 0, 9},
      {CodedKeyKind::Amino, "aatggcc", "MA", 1, 6},
      {CodedKeyKind::Amino, "CATGGCC", "HG", 0, 6},
      {CodedKeyKind::Amino, "CATGGCC", "W", 2, 3},
      {CodedKeyKind::Amino, "CATGGCC", "MK", -1, 0},
      // The only match of a leading "?" is the codon that begins before the text.
      {CodedKeyKind::Amino, "CATGGCC", "?MA", -1, 0},
      {CodedKeyKind::Amino, "CATGGCC", "?W", -1, 0},
      // A cut-short last codon is "?" too; the selection stops at the end of the text.
      {CodedKeyKind::Amino, "CATGGCC", "G?", 3, 4},
      {CodedKeyKind::Nuc, "MAK", "ATGGCC", 0, 2},
      {CodedKeyKind::Nuc, "XMAK", "CATGGCC", 1, 2},
      {CodedKeyKind::Nuc, "XMAK", "GGCCAAG", 2, 2},
      {CodedKeyKind::Nuc, "MAK", "TTT", -1, 0},
      {CodedKeyKind::Amino, "ACGT", "", -1, 0},
      {CodedKeyKind::Nuc, "ACGT", "", -1, 0},
      // A one-letter key is not translated, and dropping it leaves nothing to look for.
      {CodedKeyKind::Nuc, "MAK", "K", 2, 1},
      {CodedKeyKind::Nuc, "MAK", "G", -1, 0},
  };
  for (const auto& c : cases) {
    KeySearchState search;
    SetKey(search, c.key);
    Selection sel{1, 0};
    const KeySearchOutcome out = FindCodedKey(search, c.text, c.kind);
    if (out.found) sel = out.selection;
    if (c.start < 0) {
      EXPECT_FALSE(out.found) << c.text << " / " << c.key;
      EXPECT_EQ(out.message, CodedKeyNotFoundMessage);
      EXPECT_EQ(sel.start, 1u);
      EXPECT_EQ(sel.length, 0u);
    } else {
      EXPECT_TRUE(out.found) << c.text << " / " << c.key;
      EXPECT_EQ(sel.start, static_cast<size_t>(c.start)) << c.text << " / " << c.key;
      EXPECT_EQ(sel.length, c.length) << c.text << " / " << c.key;
    }
  }
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

// The skipping searches against a plain scan, on short texts over few letters where keys
// recur and overlap.
TEST(FindKey, AgreesWithAPlainScan) {
  std::mt19937 rng(11);
  const auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string text(rng() % 24, 'a'), key(1 + rng() % 4, 'a');
    for (char& c : text) c = "aAcCg"[rng() % 5];
    for (char& c : key) c = "acG"[rng() % 3];
    const size_t s = rng() % (text.size() + 1);
    const std::string t = upper(text), k = upper(key);

    Fixture first(text, key, s), next(text, key, s), previous(text, key, s);
    const size_t wantFirst = t.find(k);
    const size_t wantNext = t.find(k, s);
    const size_t wantPrevious = s == 0 || k.size() > s ? std::string::npos : t.rfind(k, s - k.size());
    const auto expected = [](size_t at) { return at == std::string::npos ? -1L : static_cast<long>(at); };
    EXPECT_EQ(first.Run(KeySearchMode::FindFirst), expected(wantFirst)) << text << " / " << key;
    EXPECT_EQ(next.Run(KeySearchMode::FindNext), expected(wantNext)) << text << " / " << key << " from " << s;
    EXPECT_EQ(previous.Run(KeySearchMode::FindPrevious), expected(wantPrevious))
        << text << " / " << key << " before " << s;
  }
}

}  // namespace
}  // namespace helixor
