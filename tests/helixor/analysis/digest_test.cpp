#include "helixor/analysis/digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace helixor {
namespace {

DigestEnzyme Enzyme(std::string name, std::string site, std::string cut) {
  std::string line = name + "\t" + site + "\t" + cut + "\t";
  EnzymeList list = ParseEnzymeList(line);
  EXPECT_EQ(list.enzymes.size(), 1u);
  return list.enzymes.at(0);
}

TEST(ParseEnzymeList, SevenCellLinesCarryMakerAndPrice) {
  const EnzymeList list = ParseEnzymeList(
      "AatII\tGACGTC\t6\tM\tSibEnzyme Ltd.\t9.2\t\t\r\n"
      "AbaSI\tC\t13,-9\tH\tNew England Biolabs\t29.75\t\t\r\n"
      "ApaI\tGGGCCC\t5\tA\tMaker\t12.\texcepted\t\r\n"
      "\r\n"
      "Cheap\tgaattc\t2\tH\tMaker\t.5\t\t\r\n");
  // The row cutbase marked "excepted" is left out, as the site search leaves it out.
  ASSERT_EQ(list.enzymes.size(), 3u);
  EXPECT_EQ(list.excepted, 1u);
  EXPECT_FALSE(list.stoppedAt);
  EXPECT_TRUE(list.hasPrices);
  EXPECT_EQ(list.layout, EnzymeListLayout::Tabbed);
  EXPECT_EQ(list.enzymes[0].maker, "SibEnzyme Ltd.");
  EXPECT_DOUBLE_EQ(*list.enzymes[0].price, 9.2);
  EXPECT_TRUE(list.enzymes[0].palindromic);
  EXPECT_EQ(list.enzymes[0].topCut, 6);
  EXPECT_EQ(list.enzymes[1].topCut, 13);
  EXPECT_EQ(list.enzymes[1].bottomCut, -9);
  EXPECT_FALSE(list.enzymes[1].palindromic);
  EXPECT_EQ(list.enzymes[2].site, "GAATTC");
  EXPECT_DOUBLE_EQ(*list.enzymes[2].price, 0.5);
  EXPECT_FALSE(ParseEnzymeList("EcoRI\tGAATTC\t2\t\r\n").hasPrices);
}

TEST(ParseEnzymeList, SiteListPairsBecomeOneEnzyme) {
  const EnzymeList list = ParseEnzymeList(
      "$$1\r\n"
      "EcoRI     GAATTC                         2   \r\n"
      "BsaI      GGTCTC                         8   \r\n"
      "BsaI      GAGACC                         -5  \r\n"
      "//\r\n"
      "After     ACGT                           1   \r\n");
  EXPECT_EQ(list.layout, EnzymeListLayout::SiteList);
  EXPECT_FALSE(list.hasPrices);
  ASSERT_EQ(list.enzymes.size(), 2u);
  EXPECT_EQ(list.enzymes[0].name, "EcoRI");
  EXPECT_EQ(list.enzymes[0].topCut, 2);
  EXPECT_EQ(list.enzymes[1].site, "GGTCTC");
  EXPECT_EQ(list.enzymes[1].topCut, 8);
  EXPECT_EQ(list.enzymes[1].bottomCut, -5);
}

TEST(CutPositions, BothStrandsEndsAndOrigin) {
  const struct {
    const char* what;
    std::string text, site, cut;
    bool circular;
    std::vector<size_t> cuts;
  } cases[] = {
      {"palindrome, top cut", "AAGAATTCAA", "GAATTC", "2", false, {3}},
      {"lower-case text", "aagaattcaa", "GAATTC", "2", false, {3}},
      // GGTCTC(1/5): the forward site cuts 1 after it, the reverse one 5 before it.
      {"forward non-palindrome", "GGTCTCAAAAAAAA", "GGTCTC", "8,-5", false, {7}},
      {"reverse non-palindrome", "AAAAAAAAGAGACC", "GGTCTC", "8,-5", false, {3}},
      {"cut past the linear end", "AAAAAAAAGGTCTC", "GGTCTC", "8,-5", false, {}},
      {"the same cut wraps on a circle", "AAAAAAAAGGTCTC", "GGTCTC", "8,-5", true, {1}},
      {"site across the origin: linear misses it", "ATTCAAAAAAGA", "GAATTC", "2", false, {}},
      {"site across the origin", "ATTCAAAAAAGA", "GAATTC", "2", true, {11}},
      {"reverse site across the origin", "GACCAAAAAAGA", "GGTCTC", "8,-5", true, {5}},
      {"pattern across the origin", "CGCCAAAAAAGA", "GRCGYC", "2", true, {11}},
      {"cut at the linear start makes no fragment", "GAATTCAAAA", "GAATTC", "1", false, {}},
      {"no site", "AAAAAAAAAA", "GAATTC", "2", true, {}},
  };
  for (const auto& c : cases) {
    const SiteText text(c.text);
    EXPECT_EQ(CutPositions(text, Enzyme("E", c.site, c.cut), c.circular), c.cuts) << c.what;
  }
}

// Every cut by brute force: each start of the sequence (every start of a circle, the
// site read round the origin) tried against the site and its reverse complement, letter by
// letter. Crowded short sequences put cuts on both sides of the origin and of both ends.
TEST(CutPositions, AgreeWithATrialAtEveryStart) {
  auto accepts = [](char code, char base) {
    static const std::string codes = "ACGTRYMKSWBDHVN";
    static const char* bases[] = {"A", "C", "G", "T", "AG", "CT", "AC", "GT", "CG", "AT", "CGT", "AGT", "ACT", "ACG", "ACGT"};
    const size_t i = codes.find(code);
    return i != std::string::npos && std::string(bases[i]).find(base) != std::string::npos;
  };
  auto complement = [](std::string site) {
    static const std::string from = "ACGTRYMKSWBDHVN", to = "TGCAYRKMSWVHDBN";
    std::string rc(site.rbegin(), site.rend());
    for (char& c : rc) c = to[from.find(c)];
    return rc;
  };
  struct Probe {
    const char* site;
    const char* cut;
  };
  const Probe probes[] = {{"GAATTC", "2"},   {"GGTCTC", "8,-5"},  {"C", "13,-9"},       {"GRCGYC", "2"},
                          {"CCNNGG", "1"},   {"GACNNNNGTC", "8"}, {"GCAGTG", "7,-1"},   {"GATC", "-3"},
                          {"ACGGC", "-2,14"}};
  std::mt19937 rng(612);
  for (int trial = 0; trial < 600; ++trial) {
    const size_t n = 16 + rng() % 45;
    std::string text;
    while (text.size() < n) {
      // Pieces of the sites themselves, so hits are frequent and run round the origin.
      const std::string piece = rng() % 2 ? std::string(probes[rng() % 9].site) : std::string(1, "ACGT"[rng() % 4]);
      for (char c : piece) text += c == 'N' || c == 'R' || c == 'Y' ? "ACGT"[rng() % 4] : c;
    }
    text.resize(n);
    const SiteText indexed(text);
    for (const Probe& probe : probes) {
      const DigestEnzyme e = Enzyme("E", probe.site, probe.cut);
      for (bool circular : {false, true}) {
        std::set<size_t> expected;
        const long len = static_cast<long>(n);
        auto hit = [&](const std::string& site, long at) {
          for (size_t j = 0; j < site.size(); ++j) {
            if (!circular && at + static_cast<long>(j) >= len) return false;
            if (!accepts(site[j], text[(at + j) % n])) return false;
          }
          return true;
        };
        auto add = [&](long p) {
          if (circular) expected.insert(static_cast<size_t>(((p % len) + len) % len));
          else if (p > 0 && p < len) expected.insert(static_cast<size_t>(p));
        };
        for (long at = 0; at < len; ++at) {
          if (hit(e.site, at)) add(at + e.topCut - 1);
          if (!e.palindromic && hit(complement(e.site), at)) add(at + e.bottomCut);
        }
        const std::vector<size_t> want(expected.begin(), expected.end());
        ASSERT_EQ(CutPositions(indexed, e, circular), want)
            << probe.site << " " << probe.cut << (circular ? " circular " : " linear ") << text;
      }
    }
  }
}

TEST(DigestFragments, LinearCircularAndCombined) {
  DigestEnzyme a = Enzyme("A", "GAATTC", "2"), b = Enzyme("B", "AAGCTT", "2");
  using F = std::vector<std::tuple<size_t, size_t, size_t, std::string, std::string>>;
  auto table = [](const std::vector<Fragment>& fs) {
    F out;
    for (const Fragment& f : fs) out.emplace_back(f.start, f.end, f.length, f.left, f.right);
    return out;
  };
  EXPECT_EQ(table(DigestFragments(100, {{&a, {30}}}, false)),
            (F{{1, 30, 30, "", "A"}, {31, 100, 70, "A", ""}}));
  EXPECT_EQ(table(DigestFragments(100, {{&a, {30}}}, true)), (F{{31, 30, 100, "A", "A"}}));
  const std::vector<Fragment> circle = DigestFragments(100, {{&a, {}}}, true);
  ASSERT_EQ(circle.size(), 1u);
  EXPECT_TRUE(circle[0].circle);
  EXPECT_EQ(circle[0].length, 100u);
  EXPECT_FALSE(DigestFragments(100, {{&a, {}}}, false)[0].circle);
  EXPECT_EQ(table(DigestFragments(100, {{&a, {30, 80}}, {&b, {10, 80}}}, true)),
            (F{{11, 30, 20, "B", "A"}, {31, 80, 50, "A", "A/B"}, {81, 10, 30, "A/B", "B"}}));
  EXPECT_EQ(table(DigestFragments(100, {{&a, {0}}}, true)), (F{{1, 100, 100, "A", "A"}}));
  const std::vector<Fragment> sum = DigestFragments(100, {{&a, {30, 80}}, {&b, {10}}}, false);
  size_t total = 0;
  for (const Fragment& f : sum) total += f.length;
  EXPECT_EQ(total, 100u);
  EXPECT_EQ(sum.size(), 4u);
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

TEST(EndAt, OverhangsAndBluntEndsFromTheSequence) {
  // EcoRI G^AATTC, PstI CTGCA^G, HincII GTY^RAC, NotI GC^GGCCGC, and sites with two cut
  // numbers or none that mirrors.
  struct Case {
    DigestEnzyme enzyme;
    std::string text;
    size_t cut;
    bool circular;
    std::string end;
  };
  const std::vector<Case> cases = {
      {Enzyme("EcoRI", "GAATTC", "2"), "CCGAATTCCC", 3, false, "5' overhang AATT"},
      {Enzyme("PstI", "CTGCAG", "6"), "CCCTGCAGCC", 7, false, "3' overhang TGCA"},
      {Enzyme("HincII", "GTYRAC", "4"), "CCGTCGACCC", 5, false, "blunt"},
      {Enzyme("NotI", "GCGGCCGC", "3"), "AGCGGCCGCA", 3, false, "5' overhang GGCC"},
      // On a circle the overhang runs across the origin.
      {Enzyme("EcoRI", "GAATTC", "2"), "TTCCCCCGAA", 8, true, "5' overhang AATT"},
      // Two cut numbers: FokI GGATG(9/13) leaves four bases; a site on the other strand the same.
      {Enzyme("FokI", "GGATG", "15,-13"), "AAGGATGAAAAAAAAACCGTAAAA", 16, false, "5' overhang CCGT"},
      {Enzyme("FokI", "GGATG", "15,-13"), "AAAATTTTCCCCCCCCCCATCCAA", 5, false, "5' overhang TTTC"},
      // One number on a site that is no palindrome stands for both: L + 1 - 2a = -4.
      {Enzyme("Odd", "GAGTC", "5"), "AAGAGTCAAA", 6, false, "3' overhang GAGT"},
      // An overhang that would begin before a linear molecule is not made up.
      {Enzyme("Bsa", "GGTCTC", "7,11"), "AGGTCTCAAAAAA", 8, false, "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndDescription(EndAt(c.enzyme, c.text, c.cut, c.circular)), c.end) << c.enzyme.name << " in " << c.text;
  }
  // An overhang that would run off a linear end is not made up.
  EXPECT_EQ(EndAt(Enzyme("EcoRI", "GAATTC", "2"), "GAAT", 1, false).kind, EndKind::Unknown);
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

TEST(PartialDigest, AmountsKeepTheDnaAndAllCutsGiveTheCompleteDigest) {
  struct Case {
    size_t length;
    std::vector<size_t> cuts;
    bool circular;
  };
  const std::vector<Case> cases = {
      {1000, {100, 400, 700}, false}, {1000, {100, 400, 700}, true}, {500, {250}, false},
      {500, {250}, true},             {1000, {}, false},             {3000, {10, 20, 500, 2990}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cuts.size()) + (c.circular ? " round" : " straight"));
    for (double p : {0.0, 0.2, 0.5, 0.9, 1.0}) {
      const std::vector<PartialPiece> pieces = PartialDigest(c.length, c.cuts, c.circular, p);
      // However the cuts fall, every base ends up in some piece (or in a circle left whole).
      double bases = c.circular ? std::pow(1 - p, double(c.cuts.size())) * double(c.length) : 0;
      for (const PartialPiece& piece : pieces) bases += piece.amount * double(piece.length);
      if (!(c.circular && c.cuts.empty())) {
        EXPECT_NEAR(bases, double(c.length), 1e-9) << "p = " << p;
      }
    }
    // Cut everywhere: exactly the fragments of the complete digest, one of each.
    std::vector<size_t> whole;
    for (const PartialPiece& piece : PartialDigest(c.length, c.cuts, c.circular, 1.0))
      if (piece.amount > 0) whole.push_back(piece.length);
    std::vector<size_t> complete;
    EnzymeCuts cuts;
    cuts.positions = c.cuts;
    for (const Fragment& f : DigestFragments(c.length, {cuts}, c.circular))
      if (!f.circle) complete.push_back(f.length);
    std::sort(whole.begin(), whole.end());
    std::sort(complete.begin(), complete.end());
    EXPECT_EQ(whole, complete);
  }
  // Two sites at a half: the whole 1000 bp a quarter of the time, each end piece alone.
  const std::vector<PartialPiece> two = PartialDigest(1000, {300, 600}, false, 0.5);
  double whole = 0;
  for (const PartialPiece& piece : two)
    if (piece.length == 1000) whole += piece.amount;
  EXPECT_NEAR(whole, 0.25, 1e-12);
  EXPECT_TRUE(PartialDigest(100000, std::vector<size_t>(kMaxPartialCuts + 1, 0), false, 0.5).empty());
}

}  // namespace
}  // namespace helixor
