#include "helixor/analysis/map_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

Feature MakeFeature(std::string key, std::string name, std::vector<FeatureRange> ranges) {
  Feature f;
  f.key = std::move(key);
  f.ranges = std::move(ranges);
  f.location = "test";
  if (!name.empty()) f.qualifiers.push_back({"gene", std::move(name)});
  return f;
}

MapOptions Shape(bool circular) {
  MapOptions o;
  o.circular = circular;
  return o;
}

MapFont FixedFont() {
  MapFont font;
  font.height = 12;
  font.width = [](std::string_view t) { return 7.0 * double(t.size()); };
  return font;
}

bool Overlap(const MapLabel& a, const MapLabel& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// No two label boxes overlap, and every labelled item has its label or is counted hidden.
void ExpectLabelsSound(const MapData& map, const MapLayout& m) {
  for (size_t i = 0; i < m.labels.size(); ++i)
    for (size_t j = i + 1; j < m.labels.size(); ++j)
      ASSERT_FALSE(Overlap(m.labels[i], m.labels[j]))
          << m.labels[i].text << " at " << m.labels[i].x << "," << m.labels[i].y << " and " << m.labels[j].text << " at "
          << m.labels[j].x << "," << m.labels[j].y;
  std::set<size_t> labelled;
  for (const MapLabel& l : m.labels) EXPECT_TRUE(labelled.insert(l.item).second) << "two labels for " << l.text;
  size_t want = 0;
  for (const MapItem& it : map.items) want += it.label.empty() ? 0 : 1;
  EXPECT_EQ(m.labels.size() + m.hiddenLabels, want);
}

// A fixed pseudo-random sequence.
std::string Bases(size_t n, unsigned seed) {
  std::string s(n, 'A');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = "ACGT"[(seed >> 16) & 3];
  }
  return s;
}

// ORFs found the slow way: every start codon in every frame, read to its stop, keeping
// only the first start after a stop.
std::vector<std::pair<size_t, size_t>> SlowForwardOrfs(const std::string& s, size_t minLength) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t f = 0; f < 3; ++f) {
    bool open = false;
    size_t start = 0;
    for (size_t p = f; p + 3 <= s.size(); p += 3) {
      const std::string c = s.substr(p, 3);
      if (c == "TAA" || c == "TAG" || c == "TGA") {
        if (open && p + 3 - start >= minLength) out.push_back({start, p + 3 - start});
        open = false;
      } else if (c == "ATG" && !open) {
        open = true;
        start = p;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FindOrfs, SmallCases) {
  struct Case {
    const char* name;
    std::string text;
    bool circular;
    size_t minLength;
    std::vector<Orf> expected;
  };
  const std::vector<Case> cases = {
      {"forward, stop included", "CCATGAAATAGCC", false, 9, {{2, 9, Strand::Forward}}},
      {"too short", "CCATGAAATAGCC", false, 10, {}},
      {"first start after a stop", "ATGATGAAATAA", false, 3, {{0, 12, Strand::Forward}}},
      // CTATTTCAT is the reverse complement of ATGAAATAG.
      {"reverse strand", "GGCTATTTCATGG", false, 9, {{2, 9, Strand::Reverse}}},
      {"no stop: not complete on a line", "ATGAAAAAA", false, 3, {}},
  };
  for (const Case& c : cases) {
    std::vector<Orf> got = FindOrfs(c.text, c.circular, c.minLength, CodeChoice{});
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].start, c.expected[i].start) << c.name;
      EXPECT_EQ(got[i].length, c.expected[i].length) << c.name;
      EXPECT_EQ(got[i].strand, c.expected[i].strand) << c.name;
    }
  }
}

TEST(FindOrfs, RunsAcrossTheOriginOnACircleOnly) {
  // ATGAAA at the end, TAG at the start: on a circle one ORF of 9 bases from 14.
  const std::string text = "AGCCCCCCCCCCCCATGAAAT";  // 21 bases, a multiple of 3
  const auto circle = FindOrfs(text, true, 9, CodeChoice{});
  const auto forward = std::count_if(circle.begin(), circle.end(), [](const Orf& o) { return o.strand == Strand::Forward; });
  ASSERT_EQ(forward, 1);
  const Orf& o = *std::find_if(circle.begin(), circle.end(), [](const Orf& x) { return x.strand == Strand::Forward; });
  EXPECT_EQ(o.start, 14u);
  EXPECT_EQ(o.length, 9u);  // ATGAAAT + AG
  const auto line = FindOrfs(text, false, 9, CodeChoice{});
  EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](const Orf& x) { return x.strand == Strand::Forward; }));
}

TEST(FindOrfs, AgreeWithASlowScanOnBothStrands) {
  const std::string text = Bases(3000, 7);
  std::string rc = text;
  ReverseComplement(rc);
  std::vector<std::pair<size_t, size_t>> want = SlowForwardOrfs(text, 60), got, wantRev, gotRev;
  for (const auto& [s, l] : SlowForwardOrfs(rc, 60)) wantRev.push_back({text.size() - s - l, l});
  std::sort(wantRev.begin(), wantRev.end());
  for (const Orf& o : FindOrfs(text, false, 60, CodeChoice{}))
    (o.strand == Strand::Forward ? got : gotRev).push_back({o.start, o.length});
  std::sort(gotRev.begin(), gotRev.end());
  ASSERT_FALSE(want.empty());
  ASSERT_FALSE(wantRev.empty());
  EXPECT_EQ(got, want);
  EXPECT_EQ(gotRev, wantRev);
}

TEST(FindOrfs, AlternativeStartsOfTheChosenTable) {
  const std::string text = "CCGTGAAATAGCC";  // GTG is a start of table 11 only with its starts counted
  EXPECT_TRUE(FindOrfs(text, false, 9, MakeCodeChoice(11, false)).empty());
  const auto orfs = FindOrfs(text, false, 9, MakeCodeChoice(11, true));
  ASSERT_EQ(orfs.size(), 1u);
  EXPECT_EQ(orfs[0].start, 2u);
}

// A 200-base molecule with two EcoRI sites, one BamHI site across the origin and a
// HindIII site three times.
struct SiteFixture {
  std::string text;
  EnzymeList list;
  SiteFixture() {
    text = std::string(200, 'C');
    text.replace(20, 6, "GAATTC");
    text.replace(120, 6, "GAATTC");
    text.replace(197, 3, "GGA");  // GGATCC across the origin
    text.replace(0, 3, "TCC");
    for (size_t at : {40, 80, 160}) text.replace(at, 6, "AAGCTT");
    list = ParseEnzymeList("EcoRI\tGAATTC\t2\t\nBamHI\tGGATCC\t2\t\nHindIII\tAAGCTT\t2\t\nNotI\tGCGGCCGC\t3\t\n");
  }
};

std::vector<std::string> SiteNames(const MapData& map) {
  std::vector<std::string> out;
  for (const MapItem& it : map.items)
    if (it.kind == MapItemKind::Site) out.push_back(it.label + "@" + std::to_string(it.cut));
  return out;
}

TEST(BuildMap, SitesOfRareCuttersOrAll) {
  const SiteFixture fx;
  struct Case {
    bool circular, all;
    std::vector<std::string> sites;
  };
  // A name at one of several sites carries the count.
  const std::vector<Case> cases = {
      {false, false, {"EcoRI (2)@21", "EcoRI (2)@121"}},
      {true, false, {"EcoRI (2)@21", "EcoRI (2)@121", "BamHI@198"}},
      {true, true, {"EcoRI (2)@21", "EcoRI (2)@121", "BamHI@198", "HindIII (3)@41", "HindIII (3)@81", "HindIII (3)@161"}},
  };
  for (const Case& c : cases) {
    MapOptions o;
    o.circular = c.circular;
    o.allEnzymes = c.all;
    o.maxCuts = 2;
    const MapData map = BuildMap("x", fx.text, {}, &fx.list, o);
    EXPECT_EQ(SiteNames(map), c.sites) << c.circular << c.all;
    for (const MapItem& it : map.items) EXPECT_EQ(it.select, (Selection{it.cut, 0}));
  }
  MapOptions three;
  three.maxCuts = 3;
  EXPECT_EQ(SiteNames(BuildMap("x", fx.text, {}, &fx.list, three)).size(), 5u);
  // By default only the unique cutters.
  EXPECT_EQ(SiteNames(BuildMap("x", fx.text, {}, &fx.list, Shape(true))), (std::vector<std::string>{"BamHI@198"}));
}

TEST(BuildMap, TooManySitesOrOrfsKeepTheRarestAndTheLongest) {
  const SiteFixture fx;
  MapOptions o;
  o.circular = true;
  o.allEnzymes = true;
  o.maxSites = 4;  // EcoRI (2) and BamHI (1) fit, HindIII (3) does not
  const MapData map = BuildMap("x", fx.text, {}, &fx.list, o);
  EXPECT_EQ(SiteNames(map), (std::vector<std::string>{"EcoRI (2)@21", "EcoRI (2)@121", "BamHI@198"}));
  EXPECT_EQ(map.sitesLeftOut, 3u);

  const std::string text = Bases(20000, 3);
  MapOptions orfs;
  orfs.orfMinLength = 60;
  const std::vector<Orf> all = FindOrfs(text, false, 60, CodeChoice{});
  ASSERT_GT(all.size(), 10u);
  orfs.maxOrfs = 10;
  const MapData some = BuildMap("x", text, {}, nullptr, orfs);
  ASSERT_EQ(some.items.size(), 10u);
  EXPECT_EQ(some.orfsLeftOut, all.size() - 10);
  std::vector<size_t> lengths;
  for (const Orf& x : all) lengths.push_back(x.length);
  std::sort(lengths.rbegin(), lengths.rend());
  for (const MapItem& it : some.items) EXPECT_GE(it.pieces[0].length, lengths[9]);
  for (size_t i = 1; i < some.items.size(); ++i) EXPECT_LE(some.items[i - 1].pieces[0].start, some.items[i].pieces[0].start);
}

TEST(BuildMap, FeaturesKeepTheirPiecesAndSelectTheirSpan) {
  const std::string text(100, 'A');
  const std::vector<Feature> features = {
      MakeFeature("source", "", {{0, 100}}),  // the whole molecule: left out
      MakeFeature("CDS", "lacZ", {{10, 20}, {30, 40}}),
      MakeFeature("gene", "", {{50, 60, Strand::Reverse}}),
      MakeFeature("misc_feature", "far", {{150, 160}}),  // past the end
  };
  Feature unreadable;
  unreadable.key = "CDS";
  unreadable.readable = false;
  std::vector<Feature> all = features;
  all.push_back(unreadable);
  const MapData map = BuildMap("x", text, all, nullptr, {});
  ASSERT_EQ(map.items.size(), 2u);
  EXPECT_EQ(map.unreadable, 2u);
  EXPECT_EQ(map.items[0].label, "lacZ");
  EXPECT_EQ(map.items[0].pieces.size(), 2u);
  EXPECT_EQ(map.items[0].select, (Selection{10, 30}));
  EXPECT_EQ(map.items[1].label, "gene");  // no name: the key
  EXPECT_EQ(map.items[1].strand, Strand::Reverse);
}

TEST(BuildMap, NamesLoseControlCharactersAndLongOnesAreCut) {
  const std::vector<Feature> fs = {MakeFeature("CDS", "a\x01" "b\tc", {{0, 10}}),
                                   MakeFeature("CDS", std::string(40, 'x'), {{10, 20}})};
  const MapData map = BuildMap("x", std::string(30, 'A'), fs, nullptr, {});
  ASSERT_EQ(map.items.size(), 2u);
  EXPECT_EQ(map.items[0].label, "a b c");
  EXPECT_EQ(map.items[1].label, std::string(25, 'x') + "...");
}

Feature WithQualifiers(std::string key, std::vector<std::pair<std::string, std::string>> qualifiers, size_t at) {
  Feature f = MakeFeature(std::move(key), "", {{at, at + 10}});
  f.qualifiers = std::move(qualifiers);
  return f;
}

TEST(BuildMap, FeatureLabelsFollowTheQualifiersOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> qualifiers;
    std::string label;
  };
  const std::vector<Case> cases = {
      {{{"note", "a note"}, {"gene", "lacZ"}, {"label", "my lacZ"}}, "my lacZ"},
      {{{"product", "permease"}, {"gene", "lacY"}}, "lacY"},
      {{{"note", "a note"}, {"product", "permease"}}, "permease"},
      {{{"note", "a note"}, {"standard_name", "ori"}}, "ori"},
      {{{"note", "c in wild-type"}}, "c in wild-type"},
      {{{"gene", ""}, {"db_xref", "GI:1"}}, "misc_feature"},  // nothing to name it: the key
  };
  for (const Case& c : cases) {
    const MapData map = BuildMap("x", std::string(100, 'A'), {WithQualifiers("misc_feature", c.qualifiers, 5)}, nullptr, {});
    ASSERT_EQ(map.items.size(), 1u);
    EXPECT_EQ(map.items[0].label, c.label);
  }
}

TEST(BuildMap, AGeneItsMrnaAndCdsOfOneNameAreLabelledOnce) {
  const std::vector<Feature> fs = {
      WithQualifiers("gene", {{"gene", "lacI"}}, 0),      WithQualifiers("mRNA", {{"gene", "lacI"}}, 0),
      WithQualifiers("CDS", {{"gene", "lacI"}}, 0),       WithQualifiers("CDS", {{"gene", "lacZ"}}, 20),
      WithQualifiers("misc_feature", {{"gene", "lacI"}}, 40),  // another kind of thing keeps its name
  };
  const MapData map = BuildMap("x", std::string(100, 'A'), fs, nullptr, {});
  std::vector<std::string> labels;
  for (const MapItem& it : map.items) labels.push_back(it.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"lacI", "", "", "lacZ", "lacI"}));
  EXPECT_NE(map.items[2].info.find("lacI"), std::string::npos);  // the hover still names it
}

TEST(LayoutMap, PiecesAreExonsJoinedByThinLines) {
  const std::string text(1000, 'A');
  Feature spliced = MakeFeature("CDS", "s", {{100, 200}, {300, 400}, {600, 700}});
  Feature reverse = MakeFeature("CDS", "r", {{800, 850, Strand::Reverse}, {700, 750, Strand::Reverse}});
  Feature ordered = MakeFeature("misc_feature", "o", {{10, 20}, {40, 50}});
  ordered.order = true;
  Feature wrap = MakeFeature("CDS", "w", {{950, 1000}, {0, 30}});
  for (bool circular : {false, true}) {
    SCOPED_TRACE(circular);
    const MapData map = BuildMap("x", text, {spliced, reverse, ordered, wrap}, nullptr, Shape(circular));
    ASSERT_EQ(map.items.size(), 4u);
    EXPECT_EQ(map.items[0].gaps, (std::vector<MapPiece>{{200, 100}, {400, 200}}));
    EXPECT_EQ(map.items[1].gaps, (std::vector<MapPiece>{{750, 50}}));
    EXPECT_TRUE(map.items[2].gaps.empty());            // order(): the pieces need not be joined
    EXPECT_TRUE(map.items[3].gaps.empty());            // across the origin the pieces touch
    const MapLayout m = LayoutMap(map, FixedFont(), 800);
    std::vector<const MapShape*> joins;
    for (const MapShape& j : m.joins)
      if (j.item == 0) joins.push_back(&j);
    ASSERT_EQ(joins.size(), 2u);
    // Each line runs from the end of one piece to the start of the next, through its middle.
    std::vector<const MapShape*> boxes;
    for (const MapShape& s : m.shapes)
      if (s.item == 0) boxes.push_back(&s);
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(joins[k]->a0, boxes[k]->a1, 1e-9);
      EXPECT_NEAR(joins[k]->a1, boxes[k + 1]->a0, 1e-9);
      EXPECT_NEAR(joins[k]->r0, (boxes[k]->r0 + boxes[k]->r1) / 2, 1e-9);
    }
  }
  // A gap across the origin of a circle, as a join over it writes it.
  Feature over = MakeFeature("CDS", "v", {{900, 950}, {50, 100}});
  const MapData round = BuildMap("x", text, {over}, nullptr, Shape(true));
  EXPECT_EQ(round.items[0].gaps, (std::vector<MapPiece>{{950, 100}}));
}

TEST(LayoutMap, ACloseLinearViewShowsItsBases) {
  const std::string text = Bases(2000, 7);
  const MapData map = BuildMap("x", text, {}, nullptr, {});
  const MapLayout close = LayoutMap(map, FixedFont(), 1000, 0, 500, 540);
  EXPECT_EQ(close.bases, text.substr(500, 40));
  EXPECT_GT(close.basesY, close.y);
  const MapLayout far = LayoutMap(map, FixedFont(), 1000, 0, 0, 2000);
  EXPECT_TRUE(far.bases.empty());  // half a pixel a base: none drawn
}

TEST(LayoutMap, TinyAndEmptySequencesLayOut) {
  const std::vector<Feature> fs = {MakeFeature("CDS", "beyond", {{5, 9}})};
  for (size_t n : {0, 1, 2}) {
    for (bool circular : {false, true}) {
      const MapData map = BuildMap("x", std::string(n, 'G'), fs, nullptr, Shape(circular));
      EXPECT_TRUE(map.items.empty());
      EXPECT_EQ(map.unreadable, 1u);
      const MapLayout m = LayoutMap(map, FixedFont(), 400);
      EXPECT_TRUE(m.shapes.empty());
      EXPECT_GT(m.height, 0);
      EXPECT_FALSE(m.ItemAt(200, 200).has_value());
    }
  }
}

// Every feature piece has a shape and every site a tick; shapes and arrows follow strands.
void ExpectEveryItemDrawn(const MapData& map, const MapLayout& m) {
  for (size_t i = 0; i < map.items.size(); ++i) {
    const MapItem& it = map.items[i];
    if (it.kind == MapItemKind::Site) {
      EXPECT_EQ(std::count_if(m.ticks.begin(), m.ticks.end(), [&](const MapTick& t) { return t.item == i; }), 1) << it.label;
    } else {
      std::vector<const MapShape*> mine;
      for (const MapShape& s : m.shapes)
        if (s.item == i) mine.push_back(&s);
      ASSERT_GE(mine.size(), it.pieces.size()) << it.label;
      const auto arrows = std::count_if(mine.begin(), mine.end(), [](const MapShape* s) { return s->arrow != 0; });
      EXPECT_EQ(arrows, it.strand == Strand::None ? 0 : 1) << it.label;
      for (const MapShape* s : mine) {
        if (s->arrow == 0) continue;
        EXPECT_EQ(s->arrow, it.strand == Strand::Forward ? 1 : -1) << it.label;
        // The head is at the reading end: the last piece forward, the first reverse.
        const double end = it.strand == Strand::Forward ? s->a1 : s->a0;
        for (const MapShape* t : mine) {
          EXPECT_TRUE(it.strand == Strand::Forward ? t->a1 <= end : t->a0 >= end) << it.label;
        }
      }
    }
  }
}

MapData Crowded(bool circular, size_t features, size_t length, size_t sites = 60) {
  std::vector<Feature> fs;
  for (size_t i = 0; i < features; ++i) {
    const size_t s = (i * 7919) % (length - 300);
    fs.push_back(MakeFeature(i % 3 ? "CDS" : "gene", "feat" + std::to_string(i),
                             {{s, s + 50 + i % 250, i % 2 ? Strand::Reverse : Strand::Forward}}));
  }
  MapData map = BuildMap("crowded", std::string(length, 'C'), fs, nullptr, Shape(circular));
  for (size_t i = 0; i < sites; ++i) {  // sites as the list would give them
    MapItem site;
    site.kind = MapItemKind::Site;
    site.label = "Enz" + std::to_string(i);
    site.cut = (i * 104729) % length;
    site.cuts = 1 + i % 2;
    map.items.push_back(site);
  }
  return map;
}

TEST(LayoutMap, LabelsNeverOverlapAndEveryItemIsDrawn) {
  struct Case {
    bool circular;
    size_t features, length;
    double width;
    size_t sites;
  };
  // A line stacks its site names in rows, so only far more names than rows hold leave some off.
  const std::vector<Case> cases = {{true, 12, 5000, 800, 20},
                                   {false, 12, 5000, 1000, 20},
                                   {true, 400, 200000, 700, 400},
                                   {false, 400, 200000, 900, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.circular) + " " + std::to_string(c.features));
    const MapData map = Crowded(c.circular, c.features, c.length, c.sites);
    const MapLayout m = LayoutMap(map, FixedFont(), c.width);
    ExpectLabelsSound(map, m);
    ExpectEveryItemDrawn(map, m);
    if (c.features == 12) {
      EXPECT_EQ(m.hiddenLabels, 0u);  // room for all
    } else {
      EXPECT_GT(m.hiddenLabels, 0u);
    }
    for (const MapLabel& l : m.labels) {
      EXPECT_GE(l.y, 0);
      EXPECT_LE(l.y + l.h, m.height);
    }
  }
}

TEST(LayoutMap, CircularLabelsStayOutsideTheDrawing) {
  const MapData map = Crowded(true, 30, 8000);
  const MapLayout m = LayoutMap(map, FixedFont(), 900);
  double outer = m.radius;
  for (const MapShape& s : m.shapes) outer = std::max(outer, s.r1);
  for (const MapLabel& l : m.labels) {
    // The nearest corner of the box to the centre lies beyond every arrow.
    const double nx = std::clamp(m.cx, l.x, l.x + l.w), ny = std::clamp(m.cy, l.y, l.y + l.h);
    EXPECT_GT(std::hypot(nx - m.cx, ny - m.cy), outer) << l.text;
  }
}

TEST(LayoutMap, WrapAcrossTheOrigin) {
  const std::string text(100, 'A');
  const std::vector<Feature> fs = {MakeFeature("CDS", "wrap", {{90, 100}, {0, 10}})};
  MapData map = BuildMap("x", text, fs, nullptr, Shape(true));
  MapItem orf;  // an ORF piece running across the origin
  orf.kind = MapItemKind::Orf;
  orf.strand = Strand::Forward;
  orf.pieces = {{95, 15}};
  map.items.push_back(orf);

  const MapLayout circle = LayoutMap(map, FixedFont(), 600);
  std::vector<MapShape> orfShapes;
  for (const MapShape& s : circle.shapes)
    if (s.item == 1) orfShapes.push_back(s);
  ASSERT_EQ(orfShapes.size(), 1u);
  EXPECT_NEAR(orfShapes[0].a0, 342, 1e-9);
  EXPECT_NEAR(orfShapes[0].a1, 396, 1e-9);  // runs on past the top
  // A point just after the origin on the ORF's ring is the ORF.
  const double r = (orfShapes[0].r0 + orfShapes[0].r1) / 2;
  const double t = 10 * 3.14159265358979 / 180;
  EXPECT_EQ(circle.ItemAt(circle.cx + r * std::sin(t), circle.cy - r * std::cos(t)), 1u);

  map.circular = false;  // the same molecule drawn straight: the ORF in two boxes
  const MapLayout line = LayoutMap(map, FixedFont(), 600);
  std::vector<MapShape> boxes;
  for (const MapShape& s : line.shapes)
    if (s.item == 1) boxes.push_back(s);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NEAR(boxes[0].a0, line.x0, 1e-9);
  EXPECT_NEAR(boxes[1].a1, line.x1, 1e-9);
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](const MapShape& s) { return s.arrow == 1; }), 1);
  ExpectEveryItemDrawn(map, line);
}

TEST(LayoutMap, ItemAtFindsLabelsArrowsAndSites) {
  const SiteFixture fx;
  const std::vector<Feature> fs = {MakeFeature("CDS", "lacZ", {{60, 110}}),
                                   MakeFeature("gene", "lacY", {{130, 180, Strand::Reverse}})};
  for (bool circular : {false, true}) {
    const MapData map = BuildMap("x", fx.text, fs, &fx.list, Shape(circular));
    const MapLayout m = LayoutMap(map, FixedFont(), 700);
    for (const MapLabel& l : m.labels) EXPECT_EQ(m.ItemAt(l.x + l.w / 2, l.y + l.h / 2), l.item) << l.text;
    for (const MapTick& t : m.ticks)
      EXPECT_EQ(m.ItemAt((t.from.x + t.to.x) / 2, (t.from.y + t.to.y) / 2), t.item);
    for (const MapShape& s : m.shapes) {
      double x, y;
      if (circular) {
        const double a = (s.a0 + s.a1) / 2 * 3.14159265358979 / 180, r = (s.r0 + s.r1) / 2;
        x = m.cx + r * std::sin(a);
        y = m.cy - r * std::cos(a);
      } else {
        x = (s.a0 + s.a1) / 2;
        y = (s.r0 + s.r1) / 2;
      }
      EXPECT_EQ(m.ItemAt(x, y), s.item);
    }
    EXPECT_FALSE(m.ItemAt(1, m.height - 1).has_value());
  }
}

TEST(LayoutMap, LinearViewShowsOnlyItsRange) {
  const std::vector<Feature> fs = {MakeFeature("CDS", "left", {{100, 200}}), MakeFeature("CDS", "right", {{800, 900}})};
  const MapData map = BuildMap("x", std::string(1000, 'A'), fs, nullptr, {});
  const MapLayout m = LayoutMap(map, FixedFont(), 800, 0, 700, 1000);
  ASSERT_EQ(m.shapes.size(), 1u);
  EXPECT_EQ(m.shapes[0].item, 1u);
  EXPECT_NEAR(m.shapes[0].a0, m.x0 + (800.0 - 700) / 300 * (m.x1 - m.x0), 1e-9);
  ASSERT_EQ(m.labels.size(), 1u);
  EXPECT_EQ(m.labels[0].text, "right");
  for (const RulerMark& r : m.ruler) {
    EXPECT_GE(r.from.x, m.x0 - 1e-9);
    EXPECT_LE(r.from.x, m.x1 + 1e-9);
  }
}

}  // namespace
}  // namespace helixor
