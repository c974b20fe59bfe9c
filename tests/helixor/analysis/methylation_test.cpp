#include "helixor/analysis/methylation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>


namespace helixor {
namespace {

MethylationRow Row(const char* name, Sensitivity dam, Sensitivity dcm, Sensitivity cpg) {
  MethylationRow row;
  row.enzyme = name;
  row.by = {dam, dcm, cpg, Sensitivity::Unknown};
  row.source = "test";
  return row;
}

constexpr Sensitivity kNo = Sensitivity::NotSensitive;
constexpr Sensitivity kBlock = Sensitivity::Blocked;
constexpr Sensitivity kOverlap = Sensitivity::BlockedWhenOverlapping;
constexpr Sensitivity kImpair = Sensitivity::Impaired;

// Each case: a sequence, the site's first base and length, the enzyme's row, the host, and
// what the site does. The flanks are chosen so that a motif forms only where the case says.
struct SiteCase {
  const char* what;
  const char* sequence;
  size_t start;
  size_t length;
  MethylationRow row;
  Host host;
  bool circular;
  SiteCut expected;
};

void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.what; }

class SiteStates : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteStates, FollowTheMarkedBasesAndTheTable) {
  const SiteCase& c = GetParam();
  const MethylatedBases marks(c.sequence, c.circular, HostMethylation::Of(c.host));
  EXPECT_EQ(SiteCutText(marks.StateOf(c.start, c.length, &c.row)), std::string(SiteCutText(c.expected))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Motifs, SiteStates,
    ::testing::Values(
        // BamHI's own GATC is methylated, but BamHI does not mind.
        SiteCase{"BamHI inner GATC", "AAGGATCCAA", 2, 6, Row("BamHI", kNo, kNo, kNo), Host::EColiDamDcm, false,
                 SiteCut::Cuts},
        // XbaI followed by TC forms GATC whose A is the site's last base.
        SiteCase{"XbaI then TC", "AATCTAGATCA", 2, 6, Row("XbaI", kOverlap, kNo, kNo), Host::EColiDamDcm, false,
                 SiteCut::Blocked},
        // Preceded by GA: GATC's other strand marks the A opposite the site's first T.
        SiteCase{"GA then XbaI", "AGATCTAGAA", 3, 6, Row("XbaI", kOverlap, kNo, kNo), Host::EColiDamDcm, false,
                 SiteCut::Blocked},
        SiteCase{"XbaI lone", "AATCTAGAAA", 2, 6, Row("XbaI", kOverlap, kNo, kNo), Host::EColiDamDcm, false,
                 SiteCut::Cuts},
        SiteCase{"XbaI then TC, dam- host", "AATCTAGATCA", 2, 6, Row("XbaI", kOverlap, kNo, kNo),
                 Host::DamMinusDcmMinus, false, SiteCut::Cuts},
        SiteCase{"XbaI then TC, dcm only", "AATCTAGATCA", 2, 6, Row("XbaI", kOverlap, kNo, kNo), Host::DcmOnly,
                 false, SiteCut::Cuts},
        SiteCase{"MboI always", "AAGATCAA", 2, 4, Row("MboI", kBlock, kNo, kNo), Host::DamOnly, false,
                 SiteCut::Blocked},
        // Dcm marks the second C of CCWGG on the top strand (offset 1) and opposite the
        // bottom's second C (offset 3): ApaI GGGCCC followed by AGG holds the top mark.
        SiteCase{"ApaI then AGG (dcm top)", "TTGGGCCCAGGTT", 2, 6, Row("ApaI", kNo, kOverlap, kNo),
                 Host::EColiDamDcm, false, SiteCut::Blocked},
        // CCTGG ending in the site's first bases: only the bottom mark (offset 3) is inside.
        SiteCase{"CCTGG into site (dcm bottom)", "TCCTGGGCCCTT", 3, 6, Row("ApaI", kNo, kOverlap, kNo),
                 Host::DcmOnly, false, SiteCut::Blocked},
        SiteCase{"dcm mark just outside", "CCAGGAAAAA", 5, 4, Row("X", kNo, kBlock, kNo), Host::DcmOnly, false,
                 SiteCut::Cuts},
        SiteCase{"dcm mark at the edge", "CCAGGAAAAA", 3, 4, Row("X", kNo, kBlock, kNo), Host::DcmOnly, false,
                 SiteCut::Blocked},
        // CpG marks both Cs of a CG step: the top C and the C opposite the G.
        SiteCase{"SmaI CpG", "AACCCGGGAA", 2, 6, Row("SmaI", kNo, kNo, kBlock), Host::CpG, false, SiteCut::Blocked},
        SiteCase{"SmaI in E. coli", "AACCCGGGAA", 2, 6, Row("SmaI", kNo, kNo, kBlock), Host::EColiDamDcm, false,
                 SiteCut::Cuts},
        SiteCase{"G of CG inside only", "AACGAAAA", 3, 3, Row("X", kNo, kNo, kBlock), Host::CpG, false,
                 SiteCut::Blocked},
        SiteCase{"impaired", "AAGATCAA", 2, 4, Row("X", kImpair, kNo, kNo), Host::EColiDamDcm, false,
                 SiteCut::Impaired},
        SiteCase{"table unknown", "AAGATCAA", 2, 4, Row("X", Sensitivity::Unknown, kNo, kNo), Host::EColiDamDcm,
                 false, SiteCut::Unknown},
        SiteCase{"blocked wins over impaired", "AAGATCCTGGA", 2, 8, Row("X", kImpair, kBlock, kNo),
                 Host::EColiDamDcm, false, SiteCut::Blocked},
        SiteCase{"host none", "AAGATCAA", 2, 4, Row("MboI", kBlock, kNo, kNo), Host::None, false, SiteCut::Cuts},
        // Across the origin of a circle: "TC" at the end and "GA" at the start make GATC.
        SiteCase{"GATC across the origin", "ATCAAAAAAG", 8, 4, Row("MboI", kBlock, kNo, kNo), Host::DamOnly, true,
                 SiteCut::Blocked},
        SiteCase{"same letters, linear", "ATCAAAAAAG", 0, 3, Row("MboI", kBlock, kNo, kNo), Host::DamOnly, false,
                 SiteCut::Cuts},
        SiteCase{"lower case letters", "aagatcaa", 2, 4, Row("MboI", kBlock, kNo, kNo), Host::DamOnly, false,
                 SiteCut::Blocked}));

TEST(MethylatedBases, MarkTheRightBaseOfEachMotifOnBothStrands) {
  const MethylatedBases marks("TTGATCTTCCAGGTTCGTTAACAAAAAAGTGCTT", false,
                              HostMethylation::Of(Host::CpG, true));
  EXPECT_TRUE(marks.Positions(Methylase::Dam).empty());  // CpG host: no Dam
  EXPECT_EQ(marks.Positions(Methylase::CpG), (std::vector<size_t>{15, 16}));
  // AAC(N6)GTGC at 19: its A at 20 and, opposite the T of GTGC, 29.
  EXPECT_EQ(marks.Positions(Methylase::EcoKI), (std::vector<size_t>{20, 29}));
  const MethylatedBases ecoli("TTGATCTTCCAGGTTCGTT", false, HostMethylation::Of(Host::EColiDamDcm));
  EXPECT_EQ(ecoli.Positions(Methylase::Dam), (std::vector<size_t>{3, 4}));
  EXPECT_EQ(ecoli.Positions(Methylase::Dcm), (std::vector<size_t>{9, 11}));
  EXPECT_TRUE(ecoli.Positions(Methylase::CpG).empty());
}

TEST(MethylationTable, ReadsRowsAndSaysWhereALineIsWrong) {
  const MethylationTableRead good = ParseMethylationTable(
      "; comment\n\nXbaI\tblocked-when-overlapping\tnot sensitive\tnot sensitive\tchart A\n"
      "NotI\tnot sensitive\tnot sensitive\tblocked\timpaired\tchart B\r\n");
  ASSERT_TRUE(good.message.empty()) << good.message;
  ASSERT_EQ(good.table.rows.size(), 2u);
  const MethylationRow* xba = good.table.Find("xbai");
  ASSERT_NE(xba, nullptr);
  EXPECT_EQ(xba->by[0], Sensitivity::BlockedWhenOverlapping);
  EXPECT_EQ(xba->by[3], Sensitivity::Unknown);  // no EcoKI column
  EXPECT_EQ(good.table.Find("NotI")->by[3], Sensitivity::Impaired);
  EXPECT_EQ(good.table.Find("NotI")->source, "chart B");
  EXPECT_EQ(good.table.Find("EcoRI"), nullptr);

  struct Bad {
    const char* bytes;
    const char* message;
  };
  for (const Bad& bad : {
           Bad{"A\tblocked\tblocked\tblocked\tsrc\nB\tmaybe\tblocked\tblocked\tsrc\n",
               "m.dat line 2: \"maybe\" is not one of blocked, impaired, blocked-when-overlapping, not sensitive, "
               "unknown"},
           Bad{"A\tblocked\tblocked\n", "m.dat line 1: expected enzyme, Dam, Dcm, CpG, optionally EcoKI, and the "
                                        "source, separated by TABs"},
           Bad{"A\tblocked\tblocked\tblocked\t \n", "m.dat line 1: no source for A"},
           Bad{"\tblocked\tblocked\tblocked\tsrc\n", "m.dat line 1: no enzyme name"},
       }) {
    const MethylationTableRead read = ParseMethylationTable(bad.bytes, "m.dat");
    EXPECT_EQ(read.message, bad.message);
  }
}

TEST(MethylationTable, BundledTableReadsWholeAndNamesASourceOnEveryRow) {
  const MethylationTableRead read = ReadMethylationFile(HX_SOURCE_DIR "/data/Methylation.dat");
  ASSERT_TRUE(read.found);
  EXPECT_TRUE(read.message.empty()) << read.message;
  EXPECT_GE(read.table.rows.size(), 30u);
  const MethylationRow* bam = read.table.Find("BamHI");
  const MethylationRow* xba = read.table.Find("XbaI");
  ASSERT_TRUE(bam && xba);
  EXPECT_EQ(bam->by[static_cast<size_t>(Methylase::Dam)], Sensitivity::NotSensitive);
  EXPECT_EQ(xba->by[static_cast<size_t>(Methylase::Dam)], Sensitivity::BlockedWhenOverlapping);
}

TEST(Hosts, TextsAndOptionsNameTheSameHosts) {
  ASSERT_EQ(std::string(HostText(Host::EColiDamDcm)), "E. coli dam+ dcm+");
  for (size_t i = 0; i < kHostCount; ++i) {
    const Host host = static_cast<Host>(i);
    EXPECT_EQ(HostFromText(HostText(host)), host);
    EXPECT_EQ(HostFromIndex(static_cast<long>(i)), host);
  }
  EXPECT_EQ(HostFromText("DAM-DCM+"), Host::DcmOnly);
  EXPECT_EQ(HostFromText("cpg"), Host::CpG);
  EXPECT_FALSE(HostFromText("dam"));
  EXPECT_FALSE(HostFromIndex(6));
  EXPECT_FALSE(HostMethylation::Of(Host::DamMinusDcmMinus).Any());
  EXPECT_TRUE(HostMethylation::Of(Host::None, true).Any());
}

}  // namespace
}  // namespace helixor
