#include "helixor/analysis/restriction_sites.h"
#include "helixor/analysis/site_search_workflow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

namespace fs = std::filesystem;

TEST(ParseEnzymeLine, Fields) {
  auto e = ParseEnzymeLine("EcoRI\tgaattc\t2\t3\tNEB\t1.5\t\t");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "EcoRI");
  EXPECT_EQ(e->site, "GAATTC");
  EXPECT_FALSE(e->bothStrands);
  e = ParseEnzymeLine("BsaI\tGGTCTC\t8,12\t");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->bothStrands);
  e = ParseEnzymeLine("X\tACGT\t1\t\tMaker, Inc\t");  // a comma anywhere counts
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->bothStrands);
  EXPECT_FALSE(ParseEnzymeLine(""));
  EXPECT_FALSE(ParseEnzymeLine("EcoRI\tGAATTC"));
  e = ParseEnzymeLine("\t\t");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "");
  EXPECT_EQ(e->site, "");
}

TEST(SearchSitesInText, ResultLines) {
  const struct {
    std::string text, line;
    bool rapid;
    std::string expected;
  } cases[] = {
      {"GAATTCGAATTC", "EnzA\tGAATTC\t2\t", false, "EnzA\tGAATTC\t[2]\t 1\t 7\r\n"},
      {"AAAA", "EnzB\tAA\t1\t", false, "EnzB\tAA\t[3]\t 1\t 2\t 3\r\n"},
      {"GAGACC", "BsaI\tGGTCTC\t8,12\t", false, "BsaI\tGGTCTC\t[1]\t 1.\r\n"},
      {"AGACGCC", "Hin\tGRCGYC\t2\t", false, "Hin\tGRCGYC\t[1]\t 2\r\n"},
      {"AGACGCC", "Hin\tGRCGYC\t2\t", true, "Hin\tGRCGYC\t[-1]\r\n"},
      {"AGATGCC", "Hin\tGRCGYC\t2\t", true, "Hin\tGRCGYC\t[0]\r\n"},
      {"AGATGCC", "Hin\tGRCGYC\t2\t", false, "Hin\tGRCGYC\t[0]\r\n"},
      // Plain sites are counted in rapid mode too.
      {"GAATTC", "EnzA\tGAATTC\t2\t", true, "EnzA\tGAATTC\t[1]\t 1\r\n"},
      // B is C/G/T and V is A/C/G: such a site is a pattern, in rapid mode too.
      {"GGCGBCGTC", "Bee\tGBC\t1\t", false, "Bee\tGBC\t[2]\t 1\t 7\r\n"},
      {"AVCGGCAAC", "Vee\tRVC\t1\t", false, "Vee\tRVC\t[2]\t 4\t 7\r\n"},
      {"TTACTCGAGGTT", "PspXI\tVCTCGAGB\t2\t", false, "PspXI\tVCTCGAGB\t[1]\t 3\r\n"},
      {"TTACTCGAGGTT", "PspXI\tVCTCGAGB\t2\t", true, "PspXI\tVCTCGAGB\t[-1]\r\n"},
      {"TTTCTCGAGATT", "PspXI\tVCTCGAGB\t2\t", true, "PspXI\tVCTCGAGB\t[0]\r\n"},
      // Lower-case text is found; the name stays as written, the site is upper-cased.
      {"ttgaattcaa", "EcoRI\tgaattc\t2\t", false, "EcoRI\tGAATTC\t[1]\t 3\r\n"},
      // A pattern site on both strands: second-pass hits carry no ".".
      {"CCTTAGCAAGCTAAGG", "Bpu\tCCTNAGC\t3,4\t", false, "Bpu\tCCTNAGC\t[2]\t 1\t 10\r\n"},
      {"AAGCTAAGG", "Bpu\tCCTNAGC\t3,4\t", true, "Bpu\tCCTNAGC\t[-1]\r\n"},
      // A palindromic plain site with a comma is reported by both passes.
      {"GAATTC", "EnzA\tGAATTC\t2,2\t", false, "EnzA\tGAATTC\t[2]\t 1\t 1.\r\n"},
      // A site longer than the text, and an empty site, have no hits.
      {"ACG", "Long\tACGT\t1\t", false, "Long\tACGT\t[0]\r\n"},
      {"ACGT", "Empty\t\t1\t", false, "Empty\t\t[0]\r\n"},
  };
  for (const auto& c : cases) {
    SiteSearchRun run = SearchSitesInText(c.text, c.line + "\r\n", c.rapid);
    EXPECT_EQ(run.output, c.expected) << c.line << " on " << c.text;
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.enzymes, 1u);
  }
}

TEST(SearchSitesInText, StopsAtTheFirstLineThatIsNotAnEnzyme) {
  const struct {
    std::string list;
    size_t enzymes;
    bool failed;
  } cases[] = {
      {"A\tGAATTC\t1\t\r\nB\tAA\t1\t\r\n", 2, false},
      {"A\tGAATTC\t1\t\r\nB\tAA\t1\t\r\n\r\n", 2, false},  // empty last line: no entry
      {"\r\n\r\nA\tGAATTC\t1\t\r\n\nB\tAA\t1\t\r\n\r\n", 2, false},  // empty lines anywhere
      {"A\tGAATTC\t1\t\r\n \r\nB\tAA\t1\t\r\n", 1, true},  // a blank is not an empty line
      {"A\tGAATTC\t1\t\r\n\t\r\nB\tAA\t1\t\r\n", 1, true},  // nor is a lone TAB
      {"A\tGAATTC\t1\t\nB\tAA\t1\t", 2, false},           // LF, no final line end
      {"A\tGAATTC\t1\t\rB\tAA\t1\t\r", 2, false},         // lone CR
      {"A\tGAATTC\t1\t\r\nB AA 1\r\nC\tAA\t1\t\r\n", 1, true},
      {"", 0, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    SiteSearchRun run =
        SearchSitesInText("GAATTCAA", c.list, false, [&](const std::string& name) { shown.push_back(name); });
    EXPECT_EQ(run.enzymes, c.enzymes) << c.list;
    EXPECT_EQ(run.failed, c.failed) << c.list;
    EXPECT_EQ(shown.size(), c.enzymes);
  }
}

// The lines a narrowed list leaves out: empty ones and those whose seventh field is the
// Select mark "excepted"; anything else is an entry, or ends the search as before.
TEST(SearchSitesInText, PassesOverEmptyAndExceptedLines) {
  const std::string list =
      "EcoRI\tGAATTC\t1\t\tNEB\t1.5\texcepted\t\r\n"   // the pre-installed list's mark
      "BamHI\tGGATCC\t1\t\tNEB\t1.5\texcepted\r\n"      // the last field, no TAB after it
      "\r\n"                                              // the text export's left-out row
      "AluI\tAGCT\t2\t\tNEB\t1.5\t\t\r\n"
      "HaeIII\tGGCC\t2\t\tNEB\t1.5\tExcepted\t\r\n"   // not exactly the mark
      "TaqI\tTCGA\t1\t\tNEB\t1.5\texcepted \t\r\n"
      "MspI\tCCGG\t1\t\tNEB\texcepted\t\t\r\n"       // the mark in the sixth field
      "HpaII\tCCGG\t1\t\tNEB\t1.5\t\texcepted\t\r\n"  // and in the eighth
      "excepted\tGATC\t1\t\r\n"
      "\r\n";
  std::vector<std::string> shown;
  SiteSearchRun run = SearchSitesInText("AGCTGGCC", list, false, [&](const std::string& n) { shown.push_back(n); });
  EXPECT_FALSE(run.failed);
  EXPECT_EQ(shown, (std::vector<std::string>{"AluI", "HaeIII", "TaqI", "MspI", "HpaII", "excepted"}));
  EXPECT_EQ(run.output,
            "AluI\tAGCT\t[1]\t 1\r\nHaeIII\tGGCC\t[1]\t 5\r\nTaqI\tTCGA\t[0]\r\nMspI\tCCGG\t[0]\r\n"
            "HpaII\tCCGG\t[0]\r\nexcepted\tGATC\t[0]\r\n");

  const struct {
    std::string_view line;
    bool entry;
  } lines[] = {
      {"", false},
      {"A\tB\tC\tD\tE\tF\texcepted", false},
      {"A\tB\tC\tD\tE\tF\texcepted\t", false},
      {"\t\t\t\t\t\texcepted\t\t", false},
      {"A\tB\tC\tD\tE\tF\t", true},
      {"A\tB\tC\tD\tE\texcepted", true},
      {"A\tB\tC\tD\tE\tF\texcepte", true},
      {"A\tB\tC\tD\tE\tF\texcepted\r", true},
      {" ", true},
      {"A B", true},
  };
  for (const auto& l : lines) EXPECT_EQ(IsEnzymeEntry(l.line), l.entry) << l.line;
}

std::vector<size_t> NaiveFind(const std::string& text, const std::string& site) {
  std::vector<size_t> out;
  for (size_t p = text.find(site); p != std::string::npos; p = text.find(site, p + 1)) out.push_back(p);
  return out;
}

// The letter bitmaps give exactly the hits of a scan, for every kind of site, across word
// and block edges and at the text's end.
TEST(SiteText, BitmapsAgreeWithScan) {
  std::mt19937 rng(11);
  auto randomText = [&](size_t n, const std::string& alphabet) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += alphabet[rng() % alphabet.size()];
    return t;
  };
  std::string genome = randomText(60000, "ACGTACGTacgt");
  genome.replace(20000, 300, std::string(300, 'N'));
  genome.replace(30000, 5, "GA-TC");
  const std::string texts[] = {genome, randomText(5000, "ACGTN-"), randomText(3000, "ACGT"),
                               randomText(500, "ACGT"), randomText(64, "AC"), randomText(65, "AC"),
                               randomText(16385, "ACGTB")};
  const std::string sites[] = {"GAATTC", "GATC",  "CCWGG",  "GCNNNNNNNGC", "GRCGYC", "A",
                               "ACGTACGT", "NNNN", "GANTC", "GABTC", "TGCA-", "GGNCC",
                               "DHDHDHDH", "CCTNAGC", "ACGTTGCAACGTTGCAACG", "AC", "CAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC"};
  for (const std::string& text : texts) {
    SiteText indexed(text);
    std::string upper(indexed.Text());
    for (const std::string& site : sites) {
      SitePattern pattern(site);
      std::vector<size_t> expected, got;
      pattern.FindAll(upper, expected);
      indexed.FindAll(pattern, got);
      EXPECT_EQ(got, expected) << site << " in a text of " << text.size();
      EXPECT_EQ(indexed.Occurs(pattern), !expected.empty()) << site;
      indexed.FindPlain(site, got);
      EXPECT_EQ(got, NaiveFind(upper, site)) << "plain " << site << " in a text of " << text.size();
    }
  }
}

TEST(EnzymeListPath, BareNameInProgramDirInAnyLetterCase) {
  hxtest::TempFolder dir{"enzyme_list_path"};
  dir.Put("Cutbase.dat", "x");
  const std::string programDir = dir.dir();
  EXPECT_EQ(EnzymeListPath("cutbase.dat", programDir), programDir + "Cutbase.dat");
  EXPECT_EQ(EnzymeListPath("other.dat", programDir), programDir + "other.dat");
  EXPECT_EQ(EnzymeListPath("lists/cutbase.dat", programDir), "lists/cutbase.dat");
}

class SearchRestrictionSitesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "prog");
    programDir_ = (dir_ / "prog").string() + "/";
    document_.currentPath = (dir_ / "seq.nuc").string();
    document_.resPath = (dir_ / "seq.res").string();
    settings_.editor = "/usr/bin/viewer";
    hooks_.showEnzyme = [this](const std::string& n) { shown_.push_back(n); };
    hooks_.showMessage = [this](const std::string& m) { messages_.push_back(m); };
    hooks_.startViewer = [this](const std::string& p, const std::string& f) { viewer_.push_back(p + "|" + f); };
  }
  void WriteList(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomically((dir_ / "prog" / name).string(), bytes));
  }
  std::string Res() {
    EXPECT_TRUE(fs::is_regular_file(document_.resPath));
    return hxtest::SlurpFile(document_.resPath);
  }

  SiteSearchOutcome Search() { return SearchRestrictionSites(text_, document_, programDir_, settings_, hooks_); }

  hxtest::TempFolder folder_{"sites_"};
  const fs::path dir_ = folder_.path();
  std::string programDir_;
  Document document_;
  std::string text_ = "ttGAATTCaaGAGACC";
  Settings settings_;
  ResultHooks hooks_;
  std::vector<std::string> shown_, messages_, viewer_;
};

TEST_F(SearchRestrictionSitesTest, WritesTheResultFileAndStartsTheViewer) {
  WriteList("Cutbase.dat", "EcoRI\tGAATTC\t2\t\tNEB\t1.5\t\t\r\nBsaI\tGGTCTC\t8,12\t\tNEB\t2.\t\t\r\n");
  SiteSearchOutcome out = Search();
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(out.message, "");
  EXPECT_EQ(Res(), "EcoRI\tGAATTC\t[1]\t 3\r\nBsaI\tGGTCTC\t[1]\t 11.\r\n");
  EXPECT_EQ(shown_, (std::vector<std::string>{"EcoRI", "BsaI"}));
  EXPECT_EQ(viewer_, std::vector<std::string>{"/usr/bin/viewer|" + document_.resPath});
  EXPECT_TRUE(messages_.empty());
}

// Leaving the description view before the search is the window's part (see
// main_window_sites_uitest).
TEST_F(SearchRestrictionSitesTest, HonoursOpenResults) {
  WriteList("cutbase.dat", "EcoRI\tGAATTC\t2\t\r\n");
  settings_.openEditor = false;
  SiteSearchOutcome out = Search();
  EXPECT_TRUE(out.completed);
  EXPECT_TRUE(viewer_.empty());
}

// A text export: a line for each kept row, an empty one for each row left out and for the
// blank last row.
TEST_F(SearchRestrictionSitesTest, TextExportIsSearchedWholeAndStartsTheViewer) {
  WriteList("Cutbase.dat", "\r\nEcoRI\tGAATTC\t2\t\tNEB\t1.5\t\t\r\n\r\nBsaI\tGGTCTC\t8,12\t\tNEB\t2.\t\t\r\n\r\n");
  SiteSearchOutcome out = Search();
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(out.enzymes, 2u);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Res(), "EcoRI\tGAATTC\t[1]\t 3\r\nBsaI\tGGTCTC\t[1]\t 11.\r\n");
  EXPECT_EQ(viewer_, std::vector<std::string>{"/usr/bin/viewer|" + document_.resPath});
}

TEST_F(SearchRestrictionSitesTest, LineWithoutTabsKeepsTheLinesAndSkipsTheViewer) {
  WriteList("Cutbase.dat", "EcoRI\tGAATTC\t2\t\r\n\r\nBsaI GGTCTC\r\nAluI\tAGCT\t2\t\r\n");
  SiteSearchOutcome out = Search();
  EXPECT_FALSE(out.completed);
  EXPECT_TRUE(out.written);
  const std::string expected = programDir_ + "Cutbase.dat is not found";
  EXPECT_EQ(messages_, std::vector<std::string>{expected});
  EXPECT_EQ(Res(), "EcoRI\tGAATTC\t[1]\t 3\r\n");
  EXPECT_TRUE(viewer_.empty());
}

TEST_F(SearchRestrictionSitesTest, MissingListLeavesAnOldResultFileAlone) {
  ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, "old\r\n"));
  settings_.resenzFile = "none.dat";
  SiteSearchOutcome out = Search();
  EXPECT_FALSE(out.written);
  EXPECT_EQ(messages_, std::vector<std::string>{programDir_ + "none.dat is not found"});
  EXPECT_EQ(Res(), "old\r\n");
}

TEST_F(SearchRestrictionSitesTest, RefusesWithoutResultNames) {
  WriteList("Cutbase.dat", "EcoRI\tGAATTC\t2\t\r\n");
  document_.resPath.clear();
  SiteSearchOutcome out = Search();
  EXPECT_FALSE(out.written);
  EXPECT_EQ(messages_, std::vector<std::string>{NoSequenceFileMessage});
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(viewer_.empty());
}

TEST_F(SearchRestrictionSitesTest, UnwritableResultFileIsReported) {
  WriteList("Cutbase.dat", "EcoRI\tGAATTC\t2\t\r\n");
  document_.resPath = (dir_ / "missing" / "seq.res").string();
  SiteSearchOutcome out = Search();
  EXPECT_FALSE(out.written);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("seq.res"), std::string::npos);
  EXPECT_TRUE(viewer_.empty());
}

}  // namespace
}  // namespace helixor
