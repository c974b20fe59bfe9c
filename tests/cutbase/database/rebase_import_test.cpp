// The enzyme list rewritten from REBASE's files in the EMBOSS layout: cuts in the list's
// convention, makers and prices kept from the old file, unpriced offers set apart.
#include "cutbase/database/rebase_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
#include "tests/support/plain_files.h"

namespace cutbase {
namespace {

// Sites and cuts: EMBOSS counts a cut as "after base c", with -1 the base before the site.
const std::string kSites =
    "#\n# REBASE version 999                                              emboss_e.999\n#\n"
    "AatII\tGACGTC\t6\t2\t0\t5\t1\t0\t0\n"
    "AarI\tCACCTGC\t7\t2\t0\t11\t15\t0\t0\n"
    "BaeI\tACNNNNGTAYC\t11\t4\t0\t-11\t-16\t23\t18\n"
    "EcoRI\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n"
    "BluntX\tGATC\t4\t2\t1\t2\t2\t0\t0\n"
    "NoCut\tGGNCC\t5\t0\t0\t0\t0\t0\t0\n"
    "ModX\tGATC(6mA)\t4\t2\t0\t2\t2\t0\t0\n"
    "UpX\tACGGA\t5\t2\t0\t-2\t-6\t0\t0\n"
    "Unsold\tGGCC\t4\t2\t1\t2\t2\t0\t0\n";

std::string Details(const std::string& name, const std::string& suppliers) {
  return name + "\nSome organism\n\n\nATCC 1\n" + suppliers + "\n1\nA reference.\n//\n";
}

const std::string kDetails = "#\n# REBASE version 999 emboss_r.999\n#\n" + Details("AatII", "BKN") +
                             Details("AarI", "B") + Details("BaeI", "N") + Details("EcoRI", "BJKN") +
                             Details("BluntX", "N") + Details("NoCut", "N") + Details("ModX", "N") +
                             Details("UpX", "K") + Details("Unsold", "");

const std::string kSuppliers =
    "#\n# REBASE version 999 emboss_s.999\n#\n"
    "B\tThermo Fisher Scientific\nJ\tNippon Gene Co., Ltd.\nK\tTakara Bio Inc.\nN\tNew England Biolabs\n";

// Records of a list by enzyme and maker name.
std::map<std::string, EnzymeRecord> Records(const std::string& list) {
  const StartupSettings s = ReadStartupSettingsFromText(list);
  std::map<std::string, EnzymeRecord> out;
  ScanEnzymeRecordsInText(list, [&](const EnzymeRecord& r) {
    out[r.name + "/" + s.makers.Entry(r.makerNumber).makerName] = r;
    return true;
  });
  return out;
}

TEST(RebaseImport, FirstImportSetsEveryOfferApartAndCountsTheLeftOut) {
  auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, "", {});
  ASSERT_TRUE(r) << r.message();
  EXPECT_TRUE(Records(r->enzymeList).empty());  // no price is known yet
  const RebaseImportSummary& s = r->summary;
  EXPECT_EQ(s.makers, 4);
  EXPECT_EQ(s.enzymes, 5);
  EXPECT_EQ(s.pricedOffers, 0);
  EXPECT_EQ(s.unpricedOffers, 10);
  EXPECT_EQ(s.twoCutSites, 1);
  EXPECT_EQ(s.noKnownCut, 1);
  EXPECT_EQ(s.modifiedDna, 1);
  EXPECT_EQ(s.notCommercial, 1);
  // Cuts by the list's convention; the maker's comma is gone, as helixor needs.
  for (const char* line : {"AatII,GACGTC,6,1,0,0\r\n", "AarI,CACCTGC,\"12,-8\",1,0,0\r\n",
                           "EcoRI,GAATTC,2,2,0,0\r\n", "BluntX,GATC,3,4,0,0\r\n", "UpX,ACGGA,\"0,10\",3,0,0\r\n"})
    EXPECT_NE(r->unpriced.find(line), std::string::npos) << line;
  EXPECT_NE(r->enzymeList.find("\"Nippon Gene Co. Ltd.\",1.00\r\n"), std::string::npos);
  EXPECT_EQ(ReadStartupSettingsFromText(r->enzymeList).makers.Entry(4).makerName, "New England Biolabs");
}

const std::string kPricedOld =
    "; My own catalogue prices, 2024.\r\n"
    "; Second comment line.\r\n"
    "ISOSCHIZOMER=NO\r\n"
    "{MAKER=\r\n"
    "\"New England Biolabs\",1.10\r\n"
    "\"Takara Bio Inc.\",0.9\r\n"
    "\"A maker REBASE has no more\",0.5\r\n"
    "},0\r\n"
    "{MENU=\r\n"
    "\"Name\",\"Site\",\"\",\"\",\"\",\"\"\r\n"
    "{RESTRICTION ENZYMES=\r\n"
    "AatII,GACGTC,6,1,5000,500\r\n"
    "AatII,GACGTC,6,2,7000,1000\r\n"
    "EcoRI,GAATTC,2,1,12000,5000\r\n"
    "EcoRI,GAATTC,2,3,1000,0\r\n"    // no units: not a price
    "UpX,ACGGA,\"0,10\",2,2500,100\r\n"
    "},0\r\n";

RebaseImportOptions On(const char* today) {
  RebaseImportOptions o;
  o.today = today;
  return o;
}

TEST(RebaseImport, PricesFactorsAndTheHeadOfTheOldFileAreKept) {
  auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, kPricedOld, On("2027-01-02"));
  ASSERT_TRUE(r) << r.message();
  const std::string& list = r->enzymeList;
  // The import is recorded, and the factor of the maker that left the table is kept.
  EXPECT_EQ(list.rfind("; My own catalogue prices, 2024.\r\n; Second comment line.\r\n"
                       "; REBASE release 999 imported 2027-01-02\r\n"
                       "; Price factor of a maker not taken: A maker REBASE has no more = 0.50\r\n"
                       "ISOSCHIZOMER=NO\r\n{MAKER=\r\n", 0), 0u) << list;
  const StartupSettings s = ReadStartupSettingsFromText(list);
  EXPECT_EQ(s.makers.Entry(3).makerName, "Takara Bio Inc.");
  EXPECT_DOUBLE_EQ(s.makers.Entry(3).priceFactor, 0.9);
  EXPECT_DOUBLE_EQ(s.makers.Entry(4).priceFactor, 1.1);
  EXPECT_DOUBLE_EQ(s.makers.Entry(1).priceFactor, 1.0);  // new maker
  EXPECT_EQ(s.captions.byName, "Name");
  EXPECT_EQ(s.captions.bySite, "Site");

  const auto records = Records(list);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_DOUBLE_EQ(records.at("AatII/New England Biolabs").packagePrice, 5000);
  EXPECT_DOUBLE_EQ(records.at("AatII/Takara Bio Inc.").packageUnits, 1000);
  EXPECT_DOUBLE_EQ(records.at("EcoRI/New England Biolabs").packagePrice, 12000);
  EXPECT_EQ(records.at("UpX/Takara Bio Inc.").cut, "0,10");
  EXPECT_EQ(r->summary.pricedOffers, 4);
  EXPECT_EQ(r->summary.unpricedOffers, 6);
  // The EcoRI offer of 0 units is not a price: it waits in Cutbase.new.
  EXPECT_NE(r->unpriced.find("EcoRI,GAATTC,2,3,0,0\r\n"), std::string::npos);
  for (const auto& [key, rec] : records) {
    EXPECT_GT(rec.packagePrice, 0) << key;
    EXPECT_GT(rec.packageUnits, 0) << key;
  }

  // A second import over the priced result keeps every price: the file comes out the same.
  auto again = BuildRebaseImport(kSites, kDetails, kSuppliers, list, On("2027-02-03"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->enzymeList, list);
  EXPECT_TRUE(again->summary.listUnchanged);
}

TEST(RebaseImport, MoreThanSixteenSuppliers) {
  // 18 suppliers; A..R, where A and B sell nothing and the rest one enzyme each.
  std::string suppliers, sites, details;
  for (char c = 'A'; c <= 'R'; ++c) suppliers += std::string(1, c) + "\tMaker " + c + "\n";
  for (char c = 'C'; c <= 'R'; ++c) {
    const std::string name = std::string("Enz") + c;
    sites += name + "\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n";
    details += Details(name, std::string(1, c));
  }
  details += Details("Shared", "AC");
  sites += "Shared\tGGATCC\t6\t2\t0\t1\t5\t0\t0\n";
  auto r = BuildRebaseImport(sites, details, suppliers, "", {});
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(r->summary.makers, 16);
  EXPECT_EQ(r->summary.makersLeftOut, 2);
  const StartupSettings s = ReadStartupSettingsFromText(r->enzymeList);
  EXPECT_EQ(s.makers.Entry(1).makerName, "Maker A");  // sells Shared
  EXPECT_EQ(s.makers.Entry(2).makerName, "Maker C");  // sells two; B sells none
  // Of the makers selling one, R comes last in the file and is the one left out.
  EXPECT_EQ(s.makers.Entry(16).makerName, "Maker Q");
  EXPECT_EQ(r->enzymeList.find("EnzR"), std::string::npos);

  RebaseImportOptions named;
  named.makerCodes = "RB";
  auto picked = BuildRebaseImport(sites, details, suppliers, "", named);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->summary.makers, 2);
  EXPECT_EQ(ReadStartupSettingsFromText(picked->enzymeList).makers.Entry(1).makerName, "Maker B");
  EXPECT_EQ(picked->summary.enzymes, 1);  // EnzR only

  named.makerCodes = "Z";
  EXPECT_FALSE(BuildRebaseImport(sites, details, suppliers, "", named));
}

// Enzymes that cut only modified DNA and sites of one or two letters stay out of the list,
// each counted once under its reason, whatever the site looks like.
TEST(RebaseImport, ModifiedDnaAndShortSitesAreLeftOutAndCounted) {
  struct Case {
    const char* name;
    const char* site;
    bool kept;
    int modified, shortSite;
  };
  const Case cases[] = {
      {"AbaSI", "C", false, 1, 0},      // needs glucosylated 5hmC, and one letter
      {"FspEI", "CC", false, 1, 0},
      {"MspJI", "CNNR", false, 1, 0},
      {"LpnPI", "CCDG", false, 1, 0},
      {"SgeI", "CNNG", false, 1, 0},
      {"DpnI", "GATC", false, 1, 0},    // needs Dam-methylated GATC
      {"GlaI", "GCGC", false, 1, 0},
      {"OneX", "A", false, 0, 1},
      {"TwoX", "GC", false, 0, 1},
      {"ThreeX", "GCN", true, 0, 0},
      {"Sau3AI", "GATC", true, 0, 0},   // the same site, unmodified DNA
      {"dpni", "GATC", true, 0, 0},     // names are matched exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sites = std::string(c.name) + "\t" + c.site + "\t" + std::to_string(std::string(c.site).size()) +
                              "\t2\t0\t1\t1\t0\t0\n";
    auto r = BuildRebaseImport(sites, Details(c.name, "N"), kSuppliers, "", {});
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r->summary.enzymes, c.kept ? 1 : 0);
    EXPECT_EQ(r->summary.modifiedDna, c.modified);
    EXPECT_EQ(r->summary.shortSite, c.shortSite);
    EXPECT_EQ(r->unpriced.find(std::string("\n") + c.name + ",") != std::string::npos, c.kept);
    const std::string said = DescribeImport(r->summary, "Cutbase.INI");
    EXPECT_EQ(said.find("1 with a site of one or two letters") != std::string::npos, c.shortSite == 1) << said;
    EXPECT_NE(said.find(std::to_string(c.modified) + " needing modified DNA"), std::string::npos) << said;
  }
}

TEST(RebaseImport, WritesTheListItsBackupAndTheUnpricedOffers) {
  hxtest::TempFolder folder("cb_rebase_");
  const std::string e = folder.Path("emboss_e.999"), rr = folder.Path("emboss_r.999"),
                    s = folder.Path("emboss_s.999"), list = folder.Path("Cutbase.INI");
  hxtest::SpitFile(e, kSites);
  hxtest::SpitFile(rr, kDetails);
  hxtest::SpitFile(s, kSuppliers);
  hxtest::SpitFile(list, kPricedOld);
  auto r = ImportRebase(e, rr, s, list, {});
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(list, 1)), kPricedOld);
  EXPECT_EQ(hxtest::SlurpFile(list), BuildRebaseImport(kSites, kDetails, kSuppliers, kPricedOld, {})->enzymeList);
  EXPECT_NE(hxtest::SlurpFile(folder.Path("Cutbase.new")).find("BluntX,GATC,3,4,0,0\r\n"), std::string::npos);
  EXPECT_NE(DescribeImport(r.value(), list).find("6 offers without a price"), std::string::npos);

  // A sites file out of layout: nothing is written, the list stays as it was.
  hxtest::SpitFile(e, "AatII GACGTC six\n");
  hxtest::SpitFile(list, "the old list\r\n");
  auto bad = ImportRebase(e, rr, s, list, {});
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.message().find("emboss_e.999, line 1: "), std::string::npos) << bad.message();
  EXPECT_EQ(hxtest::SlurpFile(list), "the old list\r\n");
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(list, 1)), kPricedOld);
}

}  // namespace
}  // namespace cutbase
