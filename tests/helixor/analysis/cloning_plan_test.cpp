#include "helixor/analysis/cloning_plan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "helixor/core/sequence_tables.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// Filler that forms none of the sites below, nor a methylation motif.
std::string Fill(size_t n) {
  std::string s;
  while (s.size() < n) s += "AC";
  s.resize(n);
  return s;
}

// Pieces joined: sites between stretches of filler.
std::string Join(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += p;
  return s;
}

const EnzymeList& Enzymes() {
  static const EnzymeList list = ParseEnzymeList(
      "EcoRI\tGAATTC\t2\tH\tMaker E\t11.04\t\t\r\n"
      "BamHI\tGGATCC\t2\tA\tMaker B\t13.92\t\t\r\n"
      "BglII\tAGATCT\t2\tL\tMaker G\t12.88\t\t\r\n"
      "XbaI\tTCTAGA\t2\tH\tMaker X\t14.16\t\t\r\n"
      "SmaI\tCCCGGG\t4\tA\tMaker S\t10.70\t\t\r\n"
      "AvaI\tCYCGRG\t2\tL\tMaker V\t5.00\t\t\r\n"
      "KpnI\tGGTACC\t6\tA\tMaker K\t12.12\t\t\r\n"
      "HindIII\tAAGCTT\t2\tM\tMaker H\t\t\t\r\n");
  return list;
}

const BufferTable& Buffers() {
  static const BufferTable table = ParseBufferTable(
      "EcoRI\t3\r\nBamHI\t34\r\nBglII\t1\r\nXbaI\t3\r\nSmaI\t4\r\nAvaI\t1\r\nKpnI\t4\r\nHindIII\t2\r\n");
  return table;
}

const MethylationTable& Sensitivities() {
  static const MethylationTable table =
      ParseMethylationTable("XbaI\tblocked-when-overlapping\tnot sensitive\tnot sensitive\ttest chart\n").table;
  return table;
}

PlanRequest Request(std::string vector, std::string insert) {
  PlanRequest r;
  r.vector = std::move(vector);
  r.insert = std::move(insert);
  r.region = Span{0, 0};
  r.keep = Span{0, r.insert.size()};
  r.enzymes = &Enzymes();
  r.buffers = &Buffers();
  r.methylation = &Sensitivities();
  return r;
}

std::string Names(const CloningPlan& plan) {
  std::string s;
  for (const PlanEnzyme& e : plan.enzymes) s += (s.empty() ? "" : ",") + e.name;
  return s;
}

// Every plan, best first, as "names" plus flags: "d" directional, "r" insert reversed,
// "p" made by PCR, "2" two-step.
std::vector<std::string> Summary(const PlanResult& result) {
  std::vector<std::string> out;
  for (const CloningPlan& p : result.plans) {
    std::string flags;
    if (p.directional) flags += "d";
    if (p.insertReversed) flags += "r";
    if (p.pcr) flags += "p";
    if (p.twoStep) flags += "2";
    out.push_back(Names(p) + (flags.empty() ? "" : " " + flags));
  }
  return out;
}

const std::string kEco = "GAATTC", kBam = "GGATCC", kBgl = "AGATCT", kXba = "TCTAGA", kSma = "CCCGGG";

struct PlanCase {
  const char* what;
  std::string vector;
  Span region;  // {0, 0}: the whole vector
  std::string insert;
  Span keep;  // {0, 0}: the whole insert
  Host host;
  bool twoStep;
  std::vector<std::string> expected;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.what; }

class Plans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plans, ListWhatCutsJoinsAndSharesABuffer) {
  const PlanCase& c = GetParam();
  PlanRequest r = Request(c.vector, c.insert);
  if (c.region.start != c.region.end) r.region = c.region;
  if (c.keep.start != c.keep.end) r.keep = c.keep;
  r.host = HostMethylation::Of(c.host);
  r.twoStep = c.twoStep;
  EXPECT_EQ(Summary(PlanCloning(r)), c.expected) << c.what;
}

// The vector: EcoRI at 100, BamHI at 200, in 400 bases.
const std::string kVector = Join({Fill(100), kEco, Fill(94), kBam, Fill(194)});
// The insert: EcoRI and BamHI each side of 100 bases of filler.
const std::string kInsert = Join({Fill(10), kEco, Fill(100), kBam, Fill(10)});
const std::string kInsertBackwards = Join({Fill(10), kBam, Fill(100), kEco, Fill(10)});

INSTANTIATE_TEST_SUITE_P(
    SmallMolecules, Plans,
    ::testing::Values(
        PlanCase{"one enzyme each side, shared buffer H (3)", kVector, {}, kInsert, {16, 116}, Host::EColiDamDcm, false,
                 {"EcoRI,BamHI d"}},
        PlanCase{"the insert the other way round goes in reversed", kVector, {}, kInsertBackwards, {16, 116},
                 Host::EColiDamDcm, false, {"EcoRI,BamHI dr"}},
        // Only EcoRI lies in the region: the pair needs both, EcoRI alone needs two insert sites,
        // so primers must add them.
        PlanCase{"a site outside the region", kVector, {90, 150}, kInsert, {16, 116}, Host::EColiDamDcm, false,
                 {"EcoRI p"}},
        PlanCase{"one enzyme, twice in the insert",
                 Join({Fill(100), kEco, Fill(294)}), {}, Join({Fill(10), kEco, Fill(100), kEco, Fill(10)}), {16, 116},
                 Host::EColiDamDcm, false, {"EcoRI"}},
        // Both sites reach into the kept part: no digest gives its ends, and only BamHI, whose
        // site the kept part holds no whole copy of, can be added by primers.
        PlanCase{"sites inside the kept part", kVector, {}, kInsert, {5, 120}, Host::EColiDamDcm, false,
                 {"BamHI p"}},
        // XbaI followed by TC makes GATC: in a dam+ host the vector's only XbaI site is blocked.
        PlanCase{"a blocked vector site", Join({Fill(100), kXba, "TC", Fill(292)}), {},
                 Join({Fill(10), kXba, Fill(100), kXba, Fill(10)}), {16, 116}, Host::EColiDamDcm, false, {}},
        PlanCase{"the same site, dam- host", Join({Fill(100), kXba, "TC", Fill(292)}), {},
                 Join({Fill(10), kXba, Fill(100), kXba, Fill(10)}), {16, 116}, Host::DamMinusDcmMinus, false,
                 {"XbaI"}},
        // AvaI's overhang follows its ambiguous letters: CTCGAG leaves TCGA, CCCGGG leaves CCGG,
        // so the insert's own sites give no plan; primers copying the vector's site do.
        PlanCase{"ends that do not join", Join({Fill(100), "CTCGAG", Fill(294)}), {},
                 Join({Fill(10), kSma, Fill(100), kSma, Fill(10)}), {16, 116}, Host::None, false, {"AvaI p"}},
        // EcoRI (3) and SmaI (4) share no buffer: listed only as a two-step plan; AvaI (1), which
        // cuts SmaI's site too, is cheaper.
        PlanCase{"no shared buffer", Join({Fill(100), kEco, Fill(94), kSma, Fill(194)}), {},
                 Join({Fill(10), kEco, Fill(100), kSma, Fill(10)}), {16, 116}, Host::None, false, {}},
        PlanCase{"no shared buffer, two steps asked for", Join({Fill(100), kEco, Fill(94), kSma, Fill(194)}), {},
                 Join({Fill(10), kEco, Fill(100), kSma, Fill(10)}), {16, 116}, Host::None, true,
                 {"EcoRI,AvaI d2", "EcoRI,SmaI d2"}},
        PlanCase{"an insert with no site of the vector's enzymes is made by PCR", kVector, {}, Fill(150), {},
                 Host::None, false, {"EcoRI p", "BamHI p", "EcoRI,BamHI dp"}}));

TEST(CutEnds, GiveEachStrandsCutAndTheOverhang) {
  // EcoRI G^AATTC: 5' AATT; KpnI GGTAC^C: 3' GTAC; SmaI CCC^GGG: blunt.
  const std::string s = Join({Fill(10), kEco, Fill(10), "GGTACC", Fill(10), kSma, Fill(10)});
  struct Want {
    const char* name;
    long top;
    long delta;
    const char* overhang;
    const char* kind;
  };
  for (const Want& w : {Want{"EcoRI", 11, 4, "AATT", "5' overhang"}, Want{"KpnI", 31, -4, "GTAC", "3' overhang"},
                        Want{"SmaI", 45, 0, "", "blunt"}}) {
    const DigestEnzyme* e = nullptr;
    for (const DigestEnzyme& d : Enzymes().enzymes)
      if (d.name == w.name) e = &d;
    ASSERT_NE(e, nullptr);
    const std::vector<CutEnd> cuts = EnzymeCutEnds(s, false, *e);
    ASSERT_EQ(cuts.size(), 1u) << w.name;
    EXPECT_EQ(cuts[0].top, w.top) << w.name;
    EXPECT_EQ(cuts[0].delta, w.delta) << w.name;
    EXPECT_EQ(cuts[0].overhang, w.overhang) << w.name;
    EXPECT_STREQ(cuts[0].Kind(), w.kind);
    EXPECT_EQ(CutAfterBase(cuts[0], s.size()), static_cast<size_t>(w.top));
  }
  // A site across the origin of a circle cuts there, and the overhang wraps.
  DigestEnzyme eco = Enzymes().enzymes[0];
  const std::string circle = "ATTC" + Fill(20) + "GA";
  const std::vector<CutEnd> across = EnzymeCutEnds(circle, true, eco);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_EQ(across[0].top, 25);  // after the G, the last base but one
  EXPECT_EQ(across[0].overhang, "AATT");
  EXPECT_TRUE(EnzymeCutEnds(circle, false, eco).empty());
}

TEST(Plans, RankByPriceAndListEnzymesWithoutAPriceLast) {
  // AvaI (5.00, cutting SmaI's site too) and SmaI (10.70) alone beat EcoRI+BamHI (24.96);
  // HindIII has no price and comes last.
  const std::string vector =
      Join({Fill(100), kEco, Fill(94), kBam, Fill(44), "AAGCTT", Fill(44), kSma, Fill(94)});
  const std::string insert = Join({Fill(10), kEco, "A", "AAGCTT", "A", kSma, Fill(100), kBam, "A", "AAGCTT", "A",
                                   kSma, Fill(10)});
  PlanRequest r = Request(vector, insert);
  r.keep = Span{30, 130};
  r.host = HostMethylation::Of(Host::None);
  r.buffers = nullptr;  // every pair shares a buffer for this test
  const PlanResult result = PlanCloning(r);
  EXPECT_EQ(Summary(result), (std::vector<std::string>{"AvaI", "SmaI", "EcoRI,BamHI d", "HindIII"}))
      << result.message;
  ASSERT_EQ(result.plans.size(), 4u);
  ASSERT_TRUE(result.plans[2].price);
  EXPECT_DOUBLE_EQ(*result.plans[2].price, 11.04 + 13.92);
  EXPECT_FALSE(result.plans[3].price);
  r.maxPrice = 10.0;
  EXPECT_EQ(Summary(PlanCloning(r)), (std::vector<std::string>{"AvaI", "HindIII"}));
}

TEST(Ligation, BuildsTheProductAndCarriesTheFeatures) {
  // Vector: EcoRI at 100, BamHI at 200; insert: EcoRI ... BamHI around 100 bases of T-rich
  // letters, so the product can be told apart by eye.
  const std::string middle = std::string(40, 'T') + std::string(60, 'A');
  const std::string insert = Join({Fill(10), kEco, middle, kBam, Fill(10)});
  PlanRequest r = Request(kVector, insert);
  r.keep = Span{16, 116};
  r.host = HostMethylation::Of(Host::None);
  const PlanResult result = PlanCloning(r);
  ASSERT_EQ(Summary(result), (std::vector<std::string>{"EcoRI,BamHI d"}));
  const CloningPlan& plan = result.plans[0];
  EXPECT_EQ(CutAfterBase(plan.vectorLeft, kVector.size()), 101u);
  EXPECT_EQ(CutAfterBase(plan.vectorRight, kVector.size()), 201u);

  auto feature = [](const char* key, const char* label, size_t start, size_t end, Strand strand) {
    Feature f;
    f.key = key;
    f.qualifiers = {{"label", label}};
    f.ranges = {FeatureRange{start, end, strand}};
    return f;
  };
  const std::vector<Feature> vectorFeatures = {feature("misc_feature", "before", 10, 90, Strand::Forward),
                                               feature("misc_feature", "opened", 150, 160, Strand::Forward),
                                               feature("misc_feature", "after", 300, 380, Strand::Reverse)};
  const std::vector<Feature> insertFeatures = {feature("CDS", "tees", 16, 56, Strand::Forward)};
  const Product product = LigateProduct(r, plan, vectorFeatures, insertFeatures);

  // By hand: the vector to its EcoRI cut (G), the insert from AATTC to its BamHI cut (G), the
  // vector from GATCC on.
  const std::string expected = kVector.substr(0, 101) + "AATTC" + middle + "G" + kVector.substr(201);
  EXPECT_EQ(product.sequence, expected);
  ASSERT_EQ(product.features.size(), 3u);
  EXPECT_EQ(product.features[0].location, "11..90");
  EXPECT_EQ(product.features[1].location, "107..146");  // the insert's 40 Ts
  EXPECT_EQ(expected.substr(106, 40), std::string(40, 'T'));
  const long shift = static_cast<long>(expected.size()) - static_cast<long>(kVector.size());
  EXPECT_EQ(product.features[2].location,
            "complement(" + std::to_string(301 + shift) + ".." + std::to_string(380 + shift) + ")");
  ASSERT_EQ(product.dropped.size(), 1u);
  EXPECT_NE(product.dropped[0].find("opened"), std::string::npos);

  // The same insert turned round goes in as its reverse complement; its feature turns too.
  std::string backwards = insert;
  ReverseComplement(backwards);
  PlanRequest rr = Request(kVector, backwards);
  rr.keep = Span{backwards.size() - 116, backwards.size() - 16};
  rr.host = HostMethylation::Of(Host::None);
  const PlanResult turned = PlanCloning(rr);
  ASSERT_EQ(Summary(turned), (std::vector<std::string>{"EcoRI,BamHI dr"}));
  const size_t m = backwards.size();
  const Product again = LigateProduct(rr, turned.plans[0], {}, {feature("CDS", "tees", m - 56, m - 16, Strand::Reverse)});
  EXPECT_EQ(again.sequence, expected);
  ASSERT_EQ(again.features.size(), 1u);
  EXPECT_EQ(again.features[0].location, "107..146");
}

TEST(Ligation, PcrPlansAddTheVectorsSitesToTheKeptPart) {
  const std::string kept = std::string(30, 'T') + std::string(30, 'A');
  PlanRequest r = Request(kVector, Fill(20) + kept + Fill(20));
  r.keep = Span{20, 80};
  r.host = HostMethylation::Of(Host::None);
  const PlanResult result = PlanCloning(r);
  ASSERT_FALSE(result.plans.empty()) << result.message;
  const CloningPlan* pair = nullptr;
  for (const CloningPlan& p : result.plans)
    if (Names(p) == "EcoRI,BamHI") pair = &p;
  ASSERT_NE(pair, nullptr);
  EXPECT_TRUE(pair->pcr);
  EXPECT_EQ(pair->primerSites, (std::vector<std::string>{kEco, kBam}));
  const Product product =
      LigateProduct(r, *pair, {}, {[] {
                      Feature f;
                      f.key = "misc_feature";
                      f.ranges = {FeatureRange{20, 50, Strand::Forward}};
                      return f;
                    }()});
  EXPECT_EQ(product.sequence, kVector.substr(0, 101) + "AATTC" + kept + "G" + kVector.substr(201));
  ASSERT_EQ(product.features.size(), 1u);
  EXPECT_EQ(product.features[0].location, "107..136");
}

TEST(Buffers, SharedNumbersAndNames) {
  const BufferTable table = ParseBufferTable("A\t23\r\nB\t3\r\nC\t1\r\n; comment\r\n");
  EXPECT_EQ(SharedBuffers(table, {"A", "B"}), "3");
  EXPECT_EQ(SharedBuffers(table, {"A", "C"}), "");
  EXPECT_EQ(SharedBuffers(table, {"A", "Z"}), "");
  EXPECT_EQ(SharedBuffers(table, {"A"}), "23");
  EXPECT_EQ(BufferName('1') + BufferName('2') + BufferName('3') + BufferName('4'), "LMHA");
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

TEST(Spans, ReadAsOneBasedInclusiveAndSayWhatIsWrong) {
  struct Case {
    const char* text;
    bool circular;
    bool ok;
    size_t start, end;
    const char* why;
  };
  for (const Case& c : {Case{"1..100", false, true, 0, 0, ""}, Case{"11..20", false, true, 10, 20, ""},
                        Case{"90..10", true, true, 89, 10, ""}, Case{"90..10", false, false, 0, 0, "90..10 ends before it starts"},
                        Case{"0..10", false, false, 0, 0, "0..10 lies outside the 100 bases"},
                        Case{"5..101", false, false, 0, 0, "5..101 lies outside the 100 bases"},
                        Case{"5-10", false, false, 0, 0, "\"5-10\" is not of the form A..B"},
                        Case{"..10", false, false, 0, 0, "\"..10\" is not of the form A..B"},
                        Case{"11..10", true, false, 0, 0, "11..10 is empty"}}) {
    Span span;
    std::string why;
    EXPECT_EQ(ParseSpanText(c.text, 100, c.circular, span, why), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(span.start, c.start) << c.text;
      EXPECT_EQ(span.end, c.end) << c.text;
    } else {
      EXPECT_EQ(why, c.why);
    }
  }
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

// The plan's cut ends and the Digest window's fragment ends are one rule: over the shipped
// list on a random circle, every cut's overhang is the same by both.
TEST(CutEnds, AgreeWithTheDigestsFragmentEnds) {
  std::mt19937 rng(20270102);
  std::string circle(20000, 'A');
  for (char& c : circle) c = "ACGT"[rng() & 3];
  const EnzymeList list = ParseEnzymeList(hxtest::SlurpFile(HX_SOURCE_DIR "/data/Cutbase.dat"));
  ASSERT_GT(list.enzymes.size(), 200u);
  size_t compared = 0;
  for (const DigestEnzyme& e : list.enzymes) {
    for (const CutEnd& cut : EnzymeCutEnds(circle, true, e)) {
      const FragmentEnd end = EndAt(e, circle, static_cast<size_t>(cut.top), true);
      const std::string want = cut.delta == 0 ? "blunt" : std::string(cut.Kind()) + " " + cut.overhang;
      ASSERT_EQ(EndDescription(end), want) << e.name << " at " << cut.top;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000u);
}

}  // namespace
}  // namespace helixor

#include "helixor/analysis/map_layout.h"

namespace helixor {
namespace {

// An enzyme with two sites, one of them blocked in the host, is a unique cutter on the map.
TEST(MapMethylation, ABlockedSiteIsNotDrawnAndTheOtherCountsAlone) {
  const std::string text = Join({Fill(300), "TCTAGATC", Fill(300), "TCTAGAAC", Fill(300)});
  const EnzymeList list = ParseEnzymeList("XbaI\tTCTAGA\t2\r\n");
  auto sites = [&](const MapData& map) {
    std::vector<std::string> out;
    for (const MapItem& item : map.items)
      if (item.kind == MapItemKind::Site) out.push_back(item.label + "@" + std::to_string(item.cut));
    return out;
  };
  MapOptions options;
  options.circular = true;
  options.maxCuts = 1;
  EXPECT_TRUE(sites(BuildMap("t", text, {}, &list, options)).empty());  // two cuts: not a unique cutter
  options.host = HostMethylation::Of(Host::EColiDamDcm);
  options.methylation = &Sensitivities();
  const MapData map = BuildMap("t", text, {}, &list, options);
  EXPECT_EQ(sites(map), (std::vector<std::string>{"XbaI@609"}));
  EXPECT_EQ(map.sitesBlocked, 1u);
}

}  // namespace
}  // namespace helixor
