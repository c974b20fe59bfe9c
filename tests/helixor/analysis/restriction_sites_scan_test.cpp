// The search that matches every site of the list together must write the same ".res" bytes
// as matching one enzyme at a time (SiteText, kept for the digest) and as a naive scan.
#include "helixor/analysis/restriction_sites_scan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "helixor/analysis/origin_sites.h"
#include "helixor/analysis/restriction_sites.h"
#include "helixor/core/sequence_tables.h"
#include "helixor/core/site_pattern.h"
#include "platform/text_rules.h"
#include "tests/support/rebase_sites.h"

namespace helixor {
namespace {

// The result of one enzyme at a time, through the per-enzyme matcher.
std::string PerEnzyme(std::string_view text, std::string_view list, bool rapid, bool circular) {
  const SiteText indexed(text);
  std::string out;
  platform::ForEachLine(list, [&](std::string_view line) {
    if (!IsEnzymeEntry(line)) return true;
    std::optional<EnzymeLine> e = ParseEnzymeLine(line);
    if (!e) return false;
    EnzymeSites sites = FindEnzymeSites(indexed, *e, rapid);
    if (circular) {
      EnzymeSites across;
      across.plain = sites.plain;
      across.count = sites.count;
      AddSitesAcrossOrigin(indexed.Text(), *e, rapid, across);
      if (!sites.plain && rapid) {
        sites.count = across.count;
      } else {
        sites.forward.insert(sites.forward.end(), across.forward.begin(), across.forward.end());
        sites.reverse.insert(sites.reverse.end(), across.reverse.begin(), across.reverse.end());
        sites.count = static_cast<int64_t>(sites.forward.size() + sites.reverse.size());
      }
    }
    AppendResultLine(out, *e, sites);
    return true;
  });
  return out;
}

// The result by looking at every start, the circular text read round its origin.
std::string Naive(std::string_view text, std::string_view list, bool rapid, bool circular) {
  const std::string upper = platform::UpperAsciiCopy(text);
  const size_t n = upper.size();
  std::string out;
  platform::ForEachLine(list, [&](std::string_view line) {
    if (!IsEnzymeEntry(line)) return true;
    std::optional<EnzymeLine> e = ParseEnzymeLine(line);
    if (!e) return false;
    const size_t k = e->site.size();
    const SitePattern forward(e->site);
    const bool plain = forward.IsPlain();
    auto starts = [&](const std::string& site) {
      const SitePattern pattern(site);
      auto at = [&](size_t p) {
        for (size_t i = 0; i < k; ++i) {
          const char c = upper[(p + i) % n];
          if (plain ? c != site[i] : !pattern.Accepts(i, static_cast<unsigned char>(c))) return false;
        }
        return true;
      };
      std::vector<size_t> found;
      if (k == 0 || n == 0) return found;
      for (size_t p = 0; p + k <= n; ++p)
        if (at(p)) found.push_back(p);
      if (circular && k >= 2)
        for (size_t p = n >= k - 1 ? n - (k - 1) : 0; p < n; ++p)
          if (at(p)) found.push_back(p);
      return found;
    };
    EnzymeSites sites;
    sites.plain = plain;
    sites.forward = starts(e->site);
    if (e->bothStrands) {
      std::string rc = e->site;
      ReverseComplement(rc);
      sites.reverse = starts(rc);
    }
    sites.count = static_cast<int64_t>(sites.forward.size() + sites.reverse.size());
    if (rapid && !plain) {
      sites.count = sites.count ? -1 : 0;
      sites.forward.clear();
      sites.reverse.clear();
    }
    AppendResultLine(out, *e, sites);
    return true;
  });
  return out;
}

std::string RandomText(std::mt19937& rng, size_t n, std::string_view alphabet) {
  std::string t(n, 'A');
  for (char& c : t) c = alphabet[rng() % alphabet.size()];
  return t;
}

// Every site of the REBASE fixture as a list line, both strands (a comma) where the site is
// not its own reverse complement, as the list maker writes them.
std::string CatalogueList() {
  std::string list;
  for (const auto& [name, site] : hxtest::RebaseSites()) {
    std::string rc = site;
    ReverseComplement(rc);
    list += name + "\t" + site + "\t" + (rc == site ? "1" : "1,1") + "\t\tREBASE\t1.\t\t\r\n";
  }
  return list;
}

// Sites that crowd a text, sites of odd letters, and the same site in several lines.
const std::string kCrowdedList =
    "One\tC\t1,1\t\r\n"
    "Any\tN\t1\t\r\n"
    "AnyBoth\tN\t1,1\t\r\n"
    "Four\tNNNN\t1\t\r\n"
    "Pair\tAA\t1\t\r\n"
    "Gap\tGCNNNNNNNGC\t1\t\r\n"
    "Gap2\tgcnnnnnnngc\t1,2\t\r\n"
    "Classes\tDHDHDHDH\t1,1\t\r\n"
    "Odd\tGA?TC\t1,1\t\r\n"
    "Dash\tTGCA-\t1,1\t\r\n"
    "Pattern\tGANTC\t1\t\r\n"
    "Pattern2\tGANTC\t1\t\r\n"
    "Low\tacgt\t1\t\r\n"
    "Pal\tGAATTC\t1,1\t\r\n"
    "Long\tCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC\t1,1\t\r\n"
    "Empty\t\t1,1\t\r\n"
    "Tail\tGN\t1,1\t\r\n"
    "Bee\tGBC\t1,1\t\r\n";

struct Text {
  const char* what;
  std::string text;
};

std::vector<Text> Texts(size_t largest) {
  std::mt19937 rng(23);
  std::vector<Text> texts = {
      {"empty", ""},
      {"one letter", "c"},
      {"a word", RandomText(rng, 64, "ACGT")},
      {"a word and one", RandomText(rng, 65, "ACGTacgt")},
      {"with odd bytes", RandomText(rng, 3000, "ACGTNacgtn-?\xff")},
      {"one A", std::string(5000, 'A')},
      {"N run", std::string(2000, 'N') + RandomText(rng, 2000, "ACGT") + std::string(700, 'n')},
      {"a block and one", RandomText(rng, SiteBlockMatcher::kBlockWords * 64 + 1, "ACGT")},
      {"a block less one", RandomText(rng, SiteBlockMatcher::kBlockWords * 64 - 1, "ACGTN")},
  };
  texts.push_back({"several blocks", RandomText(rng, largest, "ACGTACGTACGTacgtN")});
  return texts;
}

// The held room: the default (one pass), and so small that each pass holds one enzyme, or
// runs out within a pass and leaves the last enzymes to the next.
constexpr size_t kRooms[] = {0, 1, 20000, 300000};

TEST(SearchSitesTogether, SameBytesAsOneEnzymeAtATimeOnTheCatalogue) {
  const std::string list = CatalogueList();
  ASSERT_GT(list.size(), 10000u) << "the REBASE fixture is missing";
  for (const Text& t : Texts(300000)) {
    for (bool circular : {false, true}) {
      for (bool rapid : {false, true}) {
        const std::string expected = PerEnzyme(t.text, list, rapid, circular);
        for (size_t room : kRooms) {
          if (room && t.text.size() < 60000) continue;  // one pass holds it all anyway
          if (room == 1 && (rapid || t.text.size() > 70000)) continue;  // a pass per enzyme is slow
          const SiteSearchRun run = SearchSitesInText(t.text, list, rapid, {}, circular);
          std::string got;
          SearchSites(t.text, list, rapid, {}, [&](std::string_view b) { got.append(b); return true; }, circular,
                      room);
          EXPECT_EQ(run.output, expected) << t.what << " rapid " << rapid << " circular " << circular;
          EXPECT_EQ(got, expected) << t.what << " room " << room << " rapid " << rapid << " circular " << circular;
        }
      }
    }
  }
}

TEST(SearchSitesTogether, SameBytesAsANaiveScanOnCrowdedSites) {
  for (const Text& t : Texts(140000)) {
    if (t.text.size() > 70000) continue;  // the naive scan is slow
    for (bool circular : {false, true})
      for (bool rapid : {false, true}) {
        const std::string expected = Naive(t.text, kCrowdedList, rapid, circular);
        EXPECT_EQ(SearchSitesInText(t.text, kCrowdedList, rapid, {}, circular).output, expected)
            << t.what << " rapid " << rapid << " circular " << circular;
        EXPECT_EQ(PerEnzyme(t.text, kCrowdedList, rapid, circular), expected) << t.what;
      }
  }
  // Beyond the naive scan's reach, against the per-enzyme matcher, in several passes too.
  for (const Text& t : Texts(400000))
    for (size_t room : kRooms) {
      std::string got;
      const SiteSearchRun run =
          SearchSites(t.text, kCrowdedList, false, {}, [&](std::string_view b) { got.append(b); return true; }, true,
                      room);
      EXPECT_EQ(got, PerEnzyme(t.text, kCrowdedList, false, true)) << t.what << " room " << room;
      if (room == 1 && t.text.size() > 1) {
        EXPECT_GT(run.passes, 10u) << t.what;
      }
    }
}

// The text is scanned in stripes side by side: sites that straddle a stripe's edge, or the
// origin of a circular text, are found once each, and the lines come out as from one pass.
TEST(SearchSitesTogether, StripesGiveTheSameBytesAsOnePass) {
  constexpr size_t kStripe = SiteBlockMatcher::kBlockWords * 64;
  std::mt19937 rng(41);
  std::string text = RandomText(rng, 4 * kStripe + 100, "ACGT");
  // EcoRI straddling the stripe edges, at each offset it can take across one; the long site
  // across another edge and across the origin.
  const std::vector<size_t> eco = {kStripe - 3, 3 * kStripe - 4, 4 * kStripe - 5};
  for (size_t at : eco) text.replace(at, 6, "GAATTC");
  const std::string longSite = "CAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC";
  text.replace(2 * kStripe - 40, longSite.size(), longSite);
  text.replace(text.size() - 30, 30, longSite.substr(0, 30));
  text.replace(0, longSite.size() - 30, longSite.substr(30));
  const std::string list = "Eco\tGAATTC\t1\t\r\nLong\t" + longSite + "\t1,1\t\r\nOne\tC\t1,1\t\r\n" +
                           "Gap\tGCNNNNNNNGC\t1\t\r\nOdd\tGA?TC\t1,1\t\r\n";
  // Whether the line of `name` lists `start`.
  auto lists = [](const std::string& all, std::string_view name, size_t start) {
    const size_t from = all.find(std::string(name) + "\t");
    const std::string res = all.substr(from, all.find('\n', from) - from);
    const std::string at = "\t " + std::to_string(start + 1);
    for (size_t p = res.find(at); p != std::string::npos; p = res.find(at, p + 1))
      if (std::string_view("\t\r.").find(res[p + at.size()]) != std::string_view::npos) return true;
    return false;
  };
  for (bool circular : {false, true}) {
    const std::string expected = Naive(text, list, false, circular);
    // The planted sites are in the reference, so the comparison is not vacuous.
    for (size_t at : eco) EXPECT_TRUE(lists(expected, "Eco", at)) << at;
    EXPECT_TRUE(lists(expected, "Long", 2 * kStripe - 40));
    EXPECT_EQ(lists(expected, "Long", text.size() - 30), circular);
    for (size_t stripe : {size_t{0}, kStripe, 2 * kStripe, 100 * kStripe})
      for (size_t room : {size_t{0}, size_t{1}, size_t{20000}}) {
        std::string got;
        SearchSites(text, list, false, {}, [&](std::string_view b) { got.append(b); return true; }, circular, room,
                    stripe);
        EXPECT_EQ(got, expected) << "stripe " << stripe << " room " << room << " circular " << circular;
      }
  }
}

// A writer that fails while many lines are being made side by side stops the search: what
// was handed over is the start of the full result, and nothing is written after the refusal.
TEST(SearchSitesTogether, StopsCleanlyWhileLinesAreMadeSideBySide) {
  std::mt19937 rng(5);
  const std::string text = RandomText(rng, 1000000, "ACGT");
  const std::string list = CatalogueList();
  const std::string full = SearchSitesInText(text, list, false).output;
  for (size_t refuseAt : {1, 7, 300}) {
    std::string got;
    size_t calls = 0, afterRefusal = 0;
    const SiteSearchRun run = SearchSites(text, list, false, {}, [&](std::string_view b) {
      if (calls > refuseAt) ++afterRefusal;
      if (++calls > refuseAt) return false;
      got.append(b);
      return true;
    });
    EXPECT_TRUE(run.stopped) << refuseAt;
    EXPECT_EQ(afterRefusal, 0u) << refuseAt;
    EXPECT_LT(got.size(), full.size()) << refuseAt;
    EXPECT_EQ(full.compare(0, got.size(), got), 0) << refuseAt;
  }
}

// A crowded block is held as its bitmap, a sparse one as offsets: both give back the starts.
TEST(HitList, GivesBackTheStartsOfEveryBlock) {
  std::mt19937_64 rng(5);
  std::vector<size_t> expected;
  HitList list;
  std::vector<uint64_t> words(SiteBlockMatcher::kBlockWords);
  const double densities[] = {0.0, 0.0001, 0.01, 0.05, 0.07, 0.5, 1.0};
  size_t first = 0;
  for (double d : densities) {
    for (size_t k = 0; k < words.size(); ++k) {
      words[k] = 0;
      for (unsigned b = 0; b < 64; ++b)
        if (static_cast<double>(rng() % 1000000) < d * 1000000) {
          words[k] |= uint64_t{1} << b;
          expected.push_back(first + 64 * k + b);
        }
    }
    list.AddBlock(first, words.data(), words.size());
    first += 64 * words.size();
  }
  list.AddBlock(first, words.data(), 3);  // a short last block
  for (size_t k = 0; k < 3; ++k)
    for (unsigned b = 0; b < 64; ++b)
      if (words[k] >> b & 1) expected.push_back(first + 64 * k + b);
  std::vector<size_t> got;
  list.ForEach([&](size_t p) { got.push_back(p); });
  EXPECT_EQ(got, expected);
  EXPECT_EQ(list.Count(), static_cast<int64_t>(expected.size()));
  // Never more than 2 bytes a hit or a bit a letter, with some slack for the tables.
  EXPECT_LT(list.Bytes(), std::min(expected.size() * 2, first / 8) + 64 * 1024);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Bytes(), 0u);
}

// Each number as to_chars writes it, whether reached by a small step from the last, a jump,
// a fall, or past the 16 digits held.
TEST(RisingNumbers, WritesEveryNumberAsToChars) {
  std::vector<uint64_t> values;
  for (uint64_t v = 0; v < 200000; v += 1 + v % 7) values.push_back(v);  // steps of 1 to 7
  uint64_t tens = 1;
  for (int k = 1; k < 20; ++k) {
    tens *= 10;
    for (uint64_t v = tens > 30 ? tens - 30 : 0; v < tens + 30; v += 3) values.push_back(v);  // carries into a new digit
    values.push_back(tens * 7 + 12345);                                             // a jump
    values.push_back(tens / 3);                                                     // a fall
  }
  std::mt19937_64 rng(9);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t kind = rng() % 4;
    const uint64_t last = values.back();
    if (kind == 0) values.push_back(rng() % 100000000);
    else if (kind == 1) values.push_back(rng());
    else values.push_back(last + rng() % 10);
  }
  values.push_back(UINT64_MAX);
  values.push_back(9999999999999999);
  values.push_back(10000000000000000);
  RisingNumbers digits;
  for (uint64_t v : values) {
    char got[32], expected[32];
    std::memset(got, '#', sizeof got);
    const size_t n = digits.Write(v, got);
    const size_t m = static_cast<size_t>(std::to_chars(expected, expected + sizeof expected, v).ptr - expected);
    ASSERT_EQ(std::string(got, n), std::string(expected, m)) << v;
  }
}

// The lines keep coming out in the list's order while the hits are held for a pass: a line
// refused by the writer stops the search there.
TEST(SearchSitesTogether, StopsAtTheFirstRefusedLine) {
  const std::string list = "A\tC\t1\t\r\nB\tG\t1\t\r\nC\tT\t1\t\r\nbad line\r\n";
  std::vector<std::string> shown, lines;
  const SiteSearchRun run = SearchSites(
      "ACGTACGT", list, false, [&](const std::string& n) { shown.push_back(n); },
      [&](std::string_view line) {
        lines.emplace_back(line);
        return lines.size() < 2;
      },
      false, 1);
  EXPECT_TRUE(run.stopped);
  EXPECT_FALSE(run.failed);  // the bad line was never reached
  EXPECT_EQ(run.enzymes, 1u);
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"A\tC\t[2]\t 2\t 6\r\n", "B\tG\t[2]\t 3\t 7\r\n"}));
}

}  // namespace
}  // namespace helixor
