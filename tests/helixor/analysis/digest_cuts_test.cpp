// CountCuts matches the whole list in one pass; its cuts must be those of CutPositions, the
// enzyme-at-a-time matcher, for every enzyme of a large real list on texts of all kinds.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "helixor/analysis/digest.h"
#include "tests/support/rebase_sites.h"

namespace helixor {
namespace {

// Every enzyme of the REBASE fixture as a TAB line, with cut numbers drawn to land before,
// inside and past the site (and a second number on some) so cuts wrap at both ends.
EnzymeList FixtureList(std::mt19937& rng) {
  std::string bytes;
  for (const auto& [name, site] : hxtest::RebaseSites()) {
    const long k = static_cast<long>(site.size());
    std::string cut = std::to_string(static_cast<long>(rng() % static_cast<unsigned>(k + 30)) - 15);
    if (rng() % 2) cut += "," + std::to_string(static_cast<long>(rng() % static_cast<unsigned>(k + 30)) - 15);
    bytes += name + "\t" + site + "\t" + cut + "\t\r\n";
  }
  return ParseEnzymeList(bytes);
}

// Random bases in either case, sometimes with runs of a few sites, N and other letters.
std::string RandomText(std::mt19937& rng, size_t n, const EnzymeList& list) {
  std::string text;
  while (text.size() < n) {
    const unsigned r = rng() % 40;
    if (r == 0) {
      text += list.enzymes[rng() % list.enzymes.size()].site;
    } else if (r == 1) {
      text += "NnX-"[rng() % 4];
    } else {
      text += "ACGTacgt"[rng() % 8];
    }
  }
  text.resize(n);
  // Ambiguity letters from the sites inserted above stay: a text may hold them too.
  return text;
}

TEST(CountCuts, SameCutsAsOneEnzymeAtATime) {
  std::mt19937 rng(2026);
  const EnzymeList list = FixtureList(rng);
  ASSERT_GT(list.enzymes.size(), 1000u) << "the REBASE fixture is missing";
  size_t nonPalindromic = 0;
  for (const DigestEnzyme& e : list.enzymes) nonPalindromic += !e.palindromic;
  ASSERT_GT(nonPalindromic, 100u);

  // Shorter than the longest sites (which then only match round the origin), a few blocks
  // of the block matcher, and a block boundary plus a little.
  const size_t lengths[] = {1, 3, 7, 12, 25, 40, 97, 500, 4096, 65536 + 17, 200003};
  size_t total = 0;
  for (size_t n : lengths) {
    for (int round = 0; round < (n < 1000 ? 6 : 1); ++round) {
      const std::string text = RandomText(rng, n, list);
      const SiteText indexed(text);
      for (bool circular : {false, true}) {
        const std::vector<EnzymeCuts> all = CountCuts(text, list, circular);
        ASSERT_EQ(all.size(), list.enzymes.size());
        for (size_t i = 0; i < list.enzymes.size(); ++i) {
          const DigestEnzyme& e = list.enzymes[i];
          ASSERT_EQ(all[i].enzyme, &e);
          ASSERT_EQ(all[i].positions, CutPositions(indexed, e, circular))
              << e.name << " " << e.site << " " << e.cutText << (circular ? " circular " : " linear ") << text;
          total += all[i].positions.size();
        }
      }
    }
  }
  // The texts are not so unlike the sites that nothing is found.
  EXPECT_GT(total, 100000u);
}

}  // namespace
}  // namespace helixor
