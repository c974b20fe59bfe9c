// A lab's price sheet read into the enzyme list: matching offers priced, new offers of known
// enzymes and makers added, the rest listed; any bad row refuses the whole sheet.
#include "cutbase/database/price_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cutbase/database/enzyme_fields.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
#include "tests/support/plain_files.h"

namespace cutbase {
namespace {

// Record fields run name, site, cut, maker number, package price, units. The maker number counts
// the lines of the MAKER table, so both records belong to Thermo Fisher. AarI's cut holds a comma
// and has to be quoted. Nippon Gene stands here without the comma that the sheets below write
// after "Co.", which makes the maker match part of the test.
const std::string kList =
    "; Our list.\r\n"
    "{MAKER=\r\n\"Thermo Fisher Scientific\",1.00\r\n\"Nippon Gene Co. Ltd.\",1.00\r\n},0\r\n"
    "{RESTRICTION ENZYMES=\r\n"
    "AatII,GACGTC,6,1,3000,300\r\n"
    "AarI,CACCTGC,\"12,-8\",1,5000,50\r\n"
    "},0\r\n";

// The date is fixed so that the recorded line can be compared exactly. The sheet name carries a
// folder because the two uses differ: refusals quote "lab/prices.csv" in full, the date line in
// the list keeps only "prices.csv".
PriceImportOptions On(const char* today) {
  PriceImportOptions o;
  o.sheetName = "lab/prices.csv";
  o.today = today;
  return o;
}

// Reads the result back through the list's own readers instead of comparing raw text, so a price
// counts only if it can be read again. The maker number is turned into its name; a record filed
// under the wrong number shows up under the wrong key. A repeated enzyme and maker would overwrite
// the earlier entry.
std::map<std::string, std::string> Offers(const std::string& list) {
  const StartupSettings s = ReadStartupSettingsFromText(list);
  std::map<std::string, std::string> out;
  ScanEnzymeRecordsInText(list, [&](const EnzymeRecord& r) {
    out[r.name + "/" + s.makers.Entry(r.makerNumber).makerName] =
        r.cut + " " + NumberText(r.packagePrice) + "/" + NumberText(r.packageUnits);
    return true;
  });
  return out;
}

// The four rows take the three possible ways: AatII by Thermo Fisher is in the list and gets a new
// price, AarI by Nippon Gene is a new offer of a known enzyme and maker, and the last two fail on
// an unknown maker and an unknown enzyme.
TEST(PriceImport, SheetsInEitherLayoutPriceAddAndListTheirRows) {
  // The same rows as CSV (a maker quoted for its comma, columns in another order, a BOM) and TSV.
  const std::string csv =
      "\xEF\xBB\xBF" "Enzyme,Maker,Price,Units,Catalogue number,Date\r\n"
      "AatII,Thermo Fisher Scientific,3300,300,ER0991,2026-11-30\r\n"
      "AarI,\"Nippon Gene Co., Ltd.\",4200,50,,\r\n"
      "AatII,Roche,10,1,,\r\n"
      "XyzI,Thermo Fisher Scientific,10,1,,\r\n";
  // No BOM, no optional columns, another column order and a maker in lower case. The rows keep the
  // order of the CSV, so the line numbers expected below hold for both sheets.
  const std::string tsv =
      "maker\tenzyme\tunits\tprice\r\n"
      "thermo fisher scientific\tAatII\t300\t3300\r\n"
      "Nippon Gene Co., Ltd.\tAarI\t50\t4200\r\n"
      "Roche\tAatII\t1\t10\r\n"
      "Thermo Fisher Scientific\tXyzI\t1\t10\r\n";
  for (const std::string& sheet : {csv, tsv}) {
    auto r = BuildPriceImport(sheet, kList, "", On("2027-01-02"));
    ASSERT_TRUE(r) << r.message();
    const auto offers = Offers(r->enzymeList);
    // The price goes from 3000 to 3300 while the cut 6 and the 300 units stay.
    EXPECT_EQ(offers.at("AatII/Thermo Fisher Scientific"), "6 3300/300");
    EXPECT_EQ(offers.at("AarI/Thermo Fisher Scientific"), "12,-8 5000/50");
    EXPECT_EQ(offers.at("AarI/Nippon Gene Co. Ltd."), "12,-8 4200/50");  // new, site and cut from the list
    EXPECT_EQ(offers.size(), 3u);
    const PriceImportSummary& s = r->summary;
    // Rows that match nothing are counted too: one priced, one added and two unmatched make 4. The
    // header is not a row.
    EXPECT_EQ(s.rows, 4);
    ASSERT_EQ(s.unmatched.size(), 2u);
    EXPECT_EQ(s.unmatched[0], "line 4: AatII by Roche: the maker is not in the maker table");
    EXPECT_NE(s.unmatched[1].find("line 5: XyzI by Thermo Fisher Scientific: the enzyme is in neither"), std::string::npos);
    const std::string said = DescribePriceImport(s, "Cutbase.INI");
    EXPECT_NE(said.find("priced: AatII by "), std::string::npos) << said;
    EXPECT_NE(said.find("(was 3000 for 300)"), std::string::npos) << said;
    // The report spells the maker as the sheet does, with the comma, although the record itself is
    // filed under the table's spelling.
    EXPECT_NE(said.find("added: AarI by Nippon Gene Co., Ltd.: 4200 for 50 units"), std::string::npos) << said;
    // Untouched lines keep their bytes; the reading is recorded at the head.
    EXPECT_EQ(r->enzymeList.rfind("; Our list.\r\n; Prices last read in 2027-01-02 from prices.csv\r\n{MAKER=", 0), 0u)
        << r->enzymeList;
    // The new record repeats the site and the quoted cut of the AarI line and takes maker number
    // 2, Nippon Gene's place in the table. It has to stand before the closing brace, or it would
    // lie outside the section.
    EXPECT_NE(r->enzymeList.find("AarI,CACCTGC,\"12,-8\",1,5000,50\r\nAarI,CACCTGC,\"12,-8\",2,4200,50\r\n},0\r\n"),
              std::string::npos) << r->enzymeList;
  }
}

// Covers re-reading: a sheet with the prices already in the list, then two sheets in a row with
// different prices.
TEST(PriceImport, ASheetThatChangesNothingLeavesTheListAsItWas) {
  auto r = BuildPriceImport("maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,3000\n", kList, "", On("2027-01-02"));
  ASSERT_TRUE(r) << r.message();
  EXPECT_TRUE(r->summary.listUnchanged);
  EXPECT_EQ(r->summary.unchanged, 1);
  // Equal to the byte, so no date line is written when no price changed.
  EXPECT_EQ(r->enzymeList, kList);

  // A second reading replaces the date line rather than adding one.
  auto first = BuildPriceImport("maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,3100\n", kList, "", On("2027-01-02"));
  ASSERT_TRUE(first);
  // Starts from the first result, which already carries a date line of 2027-01-02.
  auto second = BuildPriceImport("maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,3200\n", first->enzymeList, "",
                                 On("2027-02-03"));
  ASSERT_TRUE(second);
  EXPECT_EQ(ReadProvenance(second->enzymeList).pricesRead, "Prices last read in 2027-02-03 from prices.csv");
  // The old date must be gone from the whole text, which shows that the line was replaced and not
  // merely followed by a newer one.
  EXPECT_EQ(second->enzymeList.find("2027-01-02"), std::string::npos);
}

// The list has no EcoRI record to copy from. The waiting line in the third argument supplies site
// GAATTC and cut 2, its zeros for price and units are replaced by the sheet's 1200 for 5000, and
// the offer then appears in the list itself.
TEST(PriceImport, AnEnzymeOnlyCutbaseNewHoldsGetsItsSiteFromThere) {
  auto r = BuildPriceImport("maker,enzyme,units,price\nNippon Gene Co. Ltd.,EcoRI,5000,1200\n", kList,
                            "; waiting\r\nEcoRI,GAATTC,2,2,0,0\r\n", On("2027-01-02"));
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(Offers(r->enzymeList).at("EcoRI/Nippon Gene Co. Ltd."), "2 1200/5000");
}

TEST(PriceImport, BadRowsRefuseTheSheetWithLineAndReason) {
  // The date column comes last, so a row without a date ends in a comma and still has five fields.
  const std::string head = "maker,enzyme,units,price,date\n";
  struct Case {
    const char* what;
    std::string sheet, said;
  };
  // The decimal comma case uses tabs, since in a CSV the comma would split the price into two
  // fields. "price,Price" shows that header names are compared without regard to case. 99999999999
  // is a plain number but above the limit of 1e9. In the last pair of rows the sizes 300 and 900
  // differ, yet the list holds a single Thermo Fisher offer of AatII, so both rows would price the
  // same record.
  const Case cases[] = {
      {"no price column", "maker,enzyme,units\nA,B,1\n", "line 1: the header names no column price"},
      {"column twice", "maker,enzyme,units,price,Price\n", "line 1: the column \"Price\" is named twice."},
      {"price not a number", head + "Thermo Fisher Scientific,AatII,300,12.5 EUR,\n", "line 2: the price \"12.5 EUR\""},
      {"decimal comma", "maker\tenzyme\tunits\tprice\nThermo Fisher Scientific\tAatII\t300\t12,50\n", "the price \"12,50\""},
      {"price of 0", head + "Thermo Fisher Scientific,AatII,300,0,\n", "not a plain number above 0"},
      {"negative units", head + "Thermo Fisher Scientific,AatII,-3,10,\n", "line 2: the units \"-3\""},
      {"huge price", head + "Thermo Fisher Scientific,AatII,3,1e300,\n", "the price \"1e300\""},
      {"too many digits", head + "Thermo Fisher Scientific,AatII,3,99999999999,\n", "at most 1e9"},
      {"bad date", head + "Thermo Fisher Scientific,AatII,3,10,30/11/2026\n", "the date \"30/11/2026\" is not written YYYY-MM-DD"},
      {"fields missing", head + "Thermo Fisher Scientific,AatII,3\n", "line 2: 3 fields where the header has 5."},
      {"open quote", head + "\"Thermo Fisher Scientific,AatII,3,10,\n", "a quoted field is not closed on its line"},
      {"control character", head + "Thermo\x1b[31m,AatII,3,10,\n", "a control character in \"Thermo\\x1B[31m"},
      {"long line", head + std::string(1200, 'x') + "\n", "line 2: the line is longer than 1000 bytes."},
      {"same offer twice", head + "Thermo Fisher Scientific,AatII,300,10,\nthermo fisher scientific,AatII,300,11,\n",
       "line 3: prices AatII by thermo fisher scientific again (first on line 2)."},
      {"one package, two sizes", head + "Thermo Fisher Scientific,AatII,300,10,\nThermo Fisher Scientific,AatII,900,25,\n",
       "line 3: prices the same offer of AatII by Thermo Fisher Scientific as line 2."},
      {"empty", "", "is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = BuildPriceImport(c.sheet, kList, "", On("2027-01-02"));
    ASSERT_FALSE(r);
    // Only the telling part is matched, so the rest of the wording may change. For the control
    // character it is the escaped form \x1B that must appear, not the raw byte.
    EXPECT_NE(r.message().find(c.said), std::string::npos) << r.message();
    // An empty sheet has no line to point at; each other refusal must begin with the sheet's name
    // as given and a line number.
    if (!c.sheet.empty()) {
      EXPECT_EQ(r.message().rfind("lab/prices.csv, line ", 0), 0u) << r.message();
    }
  }
}

// The record breaks after its site, so its name and its price lie on different lines. The import
// changes prices line by line and refuses such a list.
TEST(PriceImport, AListWithRecordsOverTwoLinesIsNotEditedByGuess) {
  const std::string spread = "{MAKER=\r\nA,1\r\n},0\r\n{RESTRICTION ENZYMES=\r\nAatII,GACGTC,\r\n6,1,3000,300\r\n},0\r\n";
  auto r = BuildPriceImport("maker,enzyme,units,price\nA,AatII,300,3100\n", spread, "", On("2027-01-02"));
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find("one record a line"), std::string::npos) << r.message();
}

TEST(PriceImport, LineEndsAndOpenQuotesAreTakenAsTheListReaderTakesThem) {
  // One row changes an existing record and one adds a record, so both kinds of edit are tried on
  // each list below.
  const std::string sheet = "maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,3100\n"
                            "Nippon Gene Co. Ltd.,AatII,300,2900\n";
  // Lone CR line ends: the price lands on the record, the new offer on a line of its own.
  std::string crOnly = kList;
  // Searching again from the start is enough to end the loop, because each replacement removes one
  // line feed and creates no new CR LF pair.
  for (size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.replace(at, 2, "\r");
  auto r = BuildPriceImport(sheet, crOnly, "", On("2027-01-02"));
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(Offers(r->enzymeList).at("AatII/Thermo Fisher Scientific"), "6 3100/300");
  EXPECT_EQ(Offers(r->enzymeList).at("AatII/Nippon Gene Co. Ltd."), "6 2900/300");
  // The new offer goes to the end of the section, behind AarI and not beside the other AatII
  // record, and takes over the list's lone CR as its line end.
  EXPECT_NE(r->enzymeList.find("\rAatII,GACGTC,6,2,2900,300\r},0\r"), std::string::npos) << r->enzymeList;

  // A quote left open swallows what follows it: a new offer there would never be read.
  const std::string open = "{MAKER=\r\n\"Thermo Fisher Scientific\",1\r\n\"Nippon Gene Co. Ltd.\",1\r\n},0\r\n"
                           "{RESTRICTION ENZYMES=\r\nAatII,GACGTC,6,1,3000,300\r\nAarI,CACCTGC,\"12,-8\r\n,1,5000,50\r\n},0\r\n";
  // A maker section whose end the reader never sees takes every later line as makers.
  const std::string openMakers = "{MAKER=\r\n\"Thermo Fisher Scientific\",1,\"Nippon Gene Co. Ltd.\"\r\n},0\r\n"
                                 "{RESTRICTION ENZYMES=\r\nAatII,GACGTC,6,1,3000,300\r\n},0\r\n";
  // Both lists look editable line by line, but the reader would not find the new offer where it
  // was put, so the import must refuse them.
  for (const std::string& list : {open, openMakers}) {
    auto refused = BuildPriceImport(sheet, list, "", On("2027-01-02"));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("would not be read back as written"), std::string::npos) << refused.message();
  }
}

// The same import through real files. The order matters: first without a list, then a good sheet,
// then a bad one against the list the good one left.
TEST(PriceImport, FilesAreCheckedAndTheOldListKept) {
  hxtest::TempFolder folder("cb_prices_");
  const std::string list = folder.Path("Cutbase.INI"), sheet = folder.Path("prices.csv");
  hxtest::SpitFile(sheet, "maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,3100\n");
  auto none = ImportPrices(sheet, list);
  ASSERT_FALSE(none);
  EXPECT_NE(none.message().find("There is no enzyme list"), std::string::npos);

  hxtest::SpitFile(list, kList);
  auto r = ImportPrices(sheet, list);
  ASSERT_TRUE(r) << r.message();
  // Backup 1 holds the exact bytes from before the import.
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(list, 1)), kList);
  EXPECT_EQ(Offers(hxtest::SlurpFile(list)).at("AatII/Thermo Fisher Scientific"), "6 3100/300");

  // A bad sheet writes nothing.
  const std::string now = hxtest::SlurpFile(list);
  hxtest::SpitFile(sheet, "maker,enzyme,units,price\nThermo Fisher Scientific,AatII,300,abc\n");
  EXPECT_FALSE(ImportPrices(sheet, list));
  EXPECT_EQ(hxtest::SlurpFile(list), now);
  // The refused import must not shift the backups either. Had it made one, backup 1 would now hold
  // the list priced at 3100 instead of the original.
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(list, 1)), kList);
}

}  // namespace
}  // namespace cutbase
