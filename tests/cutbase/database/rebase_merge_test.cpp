// The REBASE import as a merge: no priced offer is lost to a narrower release or maker
// choice, Cutbase.new's priced lines survive, outside input is checked before anything is
// written, and each replaced file keeps numbered backups.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "cutbase/database/cutting_sites.h"
#include "cutbase/database/enzyme_fields.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
#include "cutbase/database/rebase_import.h"
#include "tests/support/plain_files.h"

namespace cutbase {
namespace {

// One entry of the details file. The supplier codes must be its sixth line, hence the three blank
// lines after the organism; each letter is one maker, so "BN" means two offers.
std::string Details(const std::string& name, const std::string& suppliers) {
  return name + "\norg\n\n\n\n" + suppliers + "\n0\n//\n";
}

// The release number 123 in the head line ends up in the comments that the import writes, and the
// tests look for it there. GoneI is left out on purpose.
const std::string kSites =
    "# REBASE version 123 emboss_e.123\n"
    "AatII\tGACGTC\t6\t2\t0\t5\t1\t0\t0\n"
    "EcoRI\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n";
// Three offers in all: AatII by both makers and EcoRI by New England Biolabs only.
const std::string kDetails = Details("AatII", "BN") + Details("EcoRI", "N");
// With both makers taken, B becomes maker 1 and N maker 2, the same numbers as in the old list.
const std::string kSuppliers = "B\tThermo Fisher Scientific\nN\tNew England Biolabs\n";

// Priced: AatII by both makers, EcoRI by NEB, and GoneI, which release 123 no longer holds.
const std::string kOld =
    "; Our list.\r\n"
    "ISOSCHIZOMER=YES\r\n"
    "{MAKER=\r\n\"Thermo Fisher Scientific\",0.80\r\n\"New England Biolabs\",1.00\r\n},0\r\n"
    "{MENU=\r\n\"by enzyme name\",\"by recognition sequence\",\"\",\"\",\"\",\"\"\r\n"
    "{RESTRICTION ENZYMES=\r\n"
    "AatII,GACGTC,6,1,3000,300\r\n"
    "AatII,GACGTC,6,2,2400,500\r\n"
    "EcoRI,GAATTC,2,2,1200,5000\r\n"
    "GoneI,GGGCCC,\"2,2\",2,900,100\r\n"
    "},0\r\n";

// "enzyme/maker" -> "price/units" of every record of a list.
std::map<std::string, std::string> Offers(const std::string& list) {
  const StartupSettings s = ReadStartupSettingsFromText(list);
  std::map<std::string, std::string> out;
  ScanEnzymeRecordsInText(list, [&](const EnzymeRecord& r) {
    // Maker numbers can change with each import, so offers are compared by maker name.
    out[r.name + "/" + s.makers.Entry(r.makerNumber).makerName] =
        NumberText(r.packagePrice) + "/" + NumberText(r.packageUnits);
    return true;
  });
  return out;
}

// An empty maker string sets no choice and lets the release's own makers in. The fixed date makes
// the written comments comparable.
RebaseImportOptions Options(const std::string& makers = "", bool drop = false) {
  RebaseImportOptions o;
  o.makerCodes = makers;
  o.dropUnlisted = drop;
  o.today = "2027-01-02";
  return o;
}

// Goes through each priced offer of the old list and checks three places for it: the new list, the
// report and the comments at the head of the list.
TEST(RebaseMerge, PricedOffersTheReleaseDoesNotHoldAreKeptAndNamedOrDroppedOnRequest) {
  const std::map<std::string, std::string> all = Offers(kOld);
  struct Case {
    const char* what;
    std::string sites, makers;
    bool drop;
    std::vector<std::string> notInRelease;  // offers the release leaves out
  };
  // The old list prices four offers. Taking only maker N also puts Thermo Fisher's AatII outside
  // the release, so two offers are unlisted in the second and third cases and one in the first.
  const Case cases[] = {
      {"enzyme gone from the release", kSites, "", false, {"GoneI/New England Biolabs"}},
      {"maker left out", kSites, "N", false, {"AatII/Thermo Fisher Scientific", "GoneI/New England Biolabs"}},
      {"both, dropped", kSites, "N", true, {"AatII/Thermo Fisher Scientific", "GoneI/New England Biolabs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = BuildRebaseImport(c.sites, kDetails, kSuppliers, kOld, Options(c.makers, c.drop));
    ASSERT_TRUE(r) << r.message();
    const std::map<std::string, std::string> got = Offers(r->enzymeList);
    const std::string said = DescribeImport(r->summary, "Cutbase.INI");
    for (const auto& [offer, price] : all) {
      const bool unlisted = std::find(c.notInRelease.begin(), c.notInRelease.end(), offer) != c.notInRelease.end();
      // Only an offer that is both unlisted and asked to be dropped may disappear; every other one
      // must keep its exact price and units.
      if (unlisted && c.drop) {
        EXPECT_FALSE(got.count(offer)) << offer;
      } else {
        ASSERT_TRUE(got.count(offer)) << offer << "\n" << r->enzymeList;
        EXPECT_EQ(got.at(offer), price) << offer;
      }
      if (unlisted) {
        // Turns the key "GoneI/New England Biolabs" into "GoneI by New England Biolabs", the form
        // used in the report and the comments.
        const std::string who = offer.substr(0, offer.find('/')) + " by " + offer.substr(offer.find('/') + 1);
        EXPECT_NE(said.find((c.drop ? "dropped: " : "kept: ") + who), std::string::npos) << said;
        // Marked in the list itself, at its head, where every reader passes comments over.
        EXPECT_EQ(r->enzymeList.find("; Not in REBASE release 123 and kept for its price: " + who) != std::string::npos,
                  !c.drop) << r->enzymeList;
      }
    }
    // Kept and dropped offers together must account for the unlisted ones and for no others.
    EXPECT_EQ(r->summary.keptUnlisted.size() + r->summary.dropped.size(), c.notInRelease.size());
    // Offers kept from outside the release count as priced: 4 in the first two cases, 2 when they
    // are dropped.
    EXPECT_EQ(r->summary.pricedOffers, static_cast<int>(got.size()));
  }
}

TEST(RebaseMerge, ANarrowImportThenAFullOneGivesBackEveryOfferAndFactor) {
  // With dropping on, Thermo Fisher loses its last offer and so its place in the maker table.
  auto narrow = BuildRebaseImport(kSites, kDetails, kSuppliers, kOld, Options("N", true));
  ASSERT_TRUE(narrow) << narrow.message();
  // AatII and EcoRI by New England Biolabs remain.
  EXPECT_EQ(Offers(narrow->enzymeList).size(), 2u);
  // Thermo Fisher left the table; its factor of 0.80 is the lab's and stays in a comment.
  EXPECT_NE(narrow->enzymeList.find("; Price factor of a maker not taken: Thermo Fisher Scientific = 0.80\r\n"),
            std::string::npos);
  // The narrow list is the only old input here, so the factor can come from nowhere but the
  // comment.
  auto full = BuildRebaseImport(kSites, kDetails, kSuppliers, narrow->enzymeList, Options());
  ASSERT_TRUE(full);
  const StartupSettings s = ReadStartupSettingsFromText(full->enzymeList);
  EXPECT_EQ(s.makers.Entry(1).makerName, "Thermo Fisher Scientific");
  EXPECT_DOUBLE_EQ(s.makers.Entry(1).priceFactor, 0.8);
  // Once the maker is back in the table its factor stands there, and the comment must go, or the
  // same factor would be recorded twice.
  EXPECT_EQ(full->enzymeList.find("Price factor of a maker not taken"), std::string::npos);
}

TEST(RebaseMerge, PricedLinesOfCutbaseNewAreKeptFirstWithTheNewMakerNumbers) {
  // The last import wrote AatII by Thermo (maker 1) to Cutbase.new; the user priced it there.
  const std::string old =
      "{MAKER=\r\n\"Thermo Fisher Scientific\",1.00\r\n\"New England Biolabs\",1.00\r\n},0\r\n"
      "{RESTRICTION ENZYMES=\r\nEcoRI,GAATTC,2,2,1200,5000\r\n},0\r\n";
  // The maker numbers in this text refer to the old list's table. The first record is Thermo
  // Fisher's, priced by the user; the second is New England Biolabs' and still open.
  const std::string unpriced =
      "; Offers without a price yet\r\nAatII,GACGTC,6,1,3100,300\r\nAatII,GACGTC,6,2,0,0\r\n";
  // Only NEB taken now: Thermo's priced line stays, under Thermo's new number 2.
  auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, old, Options("N"), unpriced);
  ASSERT_TRUE(r) << r.message();
  const std::string& t = r->unpriced;
  // The numbers have swapped: New England Biolabs is now 1 and Thermo Fisher 2. So "6,2,3100,300"
  // is the user's priced line renumbered, and "6,1,0,0" is the open offer.
  const size_t priced = t.find("AatII,GACGTC,6,2,3100,300\r\n"), open = t.find("AatII,GACGTC,6,1,0,0\r\n");
  // Both positions must be real before they are compared, since npos is the largest value and
  // would make the order check meaningless.
  ASSERT_NE(priced, std::string::npos) << t;
  ASSERT_NE(open, std::string::npos) << t;
  EXPECT_LT(priced, open);
  // The table has to keep Thermo Fisher although only N was chosen, because the priced line in
  // Cutbase.new still refers to it by number.
  EXPECT_EQ(ReadStartupSettingsFromText(r->enzymeList).makers.Entry(2).makerName, "Thermo Fisher Scientific");
  EXPECT_EQ(r->summary.pricedInNew, 1);
  EXPECT_NE(DescribeImport(r->summary, "L").find("kept: AatII by Thermo Fisher Scientific at 3100 in Cutbase.new"),
            std::string::npos);

  // A priced line whose maker number names no maker is refused, not guessed.
  auto bad = BuildRebaseImport(kSites, kDetails, kSuppliers, old, Options(), "AatII,GACGTC,6,9,3100,300\r\n");
  // The table has two makers, so number 9 points nowhere. The whole import is refused rather than
  // the line being left out, which would lose a price.
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.message().find("Cutbase.new, line 1: the maker number 9"), std::string::npos) << bad.message();
}

TEST(RebaseMerge, KeepingPricedOffersBeyondSixteenMakersIsRefused) {
  std::string makers, records;
  // Fills the table to its limit of 16, each maker with one priced offer, so that none can be left
  // out without losing a price.
  for (int i = 1; i <= 16; ++i) {
    makers += "\"Maker " + std::to_string(i) + "\",1\r\n";
    records += "EcoRI,GAATTC,2," + std::to_string(i) + ",100,10\r\n";
  }
  const std::string old = "{MAKER=\r\n" + makers + "},0\r\n{RESTRICTION ENZYMES=\r\n" + records + "},0\r\n";
  // The release's one maker plus the 16 old ones do not fit the table.
  auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, old, Options("B"));
  // Code B brings in Thermo Fisher, which is not among the 16, and the total would be 17.
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find("--drop-unlisted"), std::string::npos) << r.message();
  // Dropping the unlisted offers frees the 16 old places, and the same import goes through.
  EXPECT_TRUE(BuildRebaseImport(kSites, kDetails, kSuppliers, old, Options("B", true)));
}

// Every case must be refused as a whole, with a message that names the reason.
TEST(RebaseMerge, InputTheListCannotCarryIsRefusedWithFileLineAndReason) {
  struct Case {
    const char* what;
    std::string sites, suppliers;
    std::string said;  // part of the message
  };
  // Twice the limit of 1000 bytes for a line.
  const std::string longName = "B\t" + std::string(2000, 'x') + "\n";
  // For a site of 6 the allowed cuts run from -40 to 46. The two 64-bit extremes can still be read
  // as numbers and must fail on that range, where careless arithmetic would overflow; twenty nines
  // do not fit and fail earlier, as a number. The literal "Ab\x01" is split from "c" because \x01c
  // would be read as one escape. The binary file is built with an explicit length, since it holds
  // a zero byte that would otherwise end it.
  const Case cases[] = {
      {"largest cut", "Huge1\tGAATTC\t6\t2\t0\t9223372036854775807\t5\t0\t0\n", kSuppliers,
       "emboss_e, line 1: the cut 9223372036854775807 of Huge1 lies more than 40 bases outside its site of 6."},
      {"smallest cut", "Huge2\tGAATTC\t6\t2\t0\t1\t-9223372036854775808\t0\t0\n", kSuppliers,
       "the cut -9223372036854775808 of Huge2 lies more than 40"},
      {"overflowing number", "Huge3\tGAATTC\t6\t2\t0\t1\t99999999999999999999\t0\t0\n", kSuppliers,
       "emboss_e, line 1: the number 99999999999999999999 is out of range."},
      {"cut far outside the site", "AatII\tGACGTC\t6\t2\t0\t5\t1\t0\t0\nFar\tGGTCTC\t6\t2\t0\t1000\t1004\t0\t0\n", kSuppliers,
       "emboss_e, line 2: the cut 1000 of Far lies more than 40 bases outside its site of 6."},
      {"cut far before the site", "Far\tGGTCTC\t6\t2\t0\t5\t-41\t0\t0\n", kSuppliers, "the cut -41 of Far"},
      {"comment start", ";Semi\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n", kSuppliers, "the enzyme name \";Semi\" cannot go into the list: it starts with \";\""},
      {"section mark", "{MAKER=\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n", kSuppliers, "line 1: the enzyme name \"{MAKER=\" cannot go into the list: it holds a brace"},
      {"quote", "Quo\"te\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n", kSuppliers, "it holds a double quote"},
      {"section end", "\"},0\"\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n", kSuppliers, "cannot go into the list"},
      {"comma", "Ab,c\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n", kSuppliers, "it holds a comma"},
      {"control character", std::string("Ab\x01") + "c\tGAATTC\t6\t2\t0\t1\t5\t0\t0\n", kSuppliers,
       "the enzyme name \"Ab\\x01c\" cannot go into the list: it holds a control character"},
      {"long supplier line", kSites, longName, "emboss_s, line 1: the line is longer than 1000 bytes."},
      {"supplier with a brace", kSites, "B\tAcme {Labs}\n", "emboss_s, line 1: the supplier name \"Acme {Labs}\""},
      {"binary sites file", std::string("\x89PNG\r\n\x1a\n\x00\x01\xff", 12), kSuppliers,
       "emboss_e, line 1: not in the REBASE layout: \"\\x89PNG\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = BuildRebaseImport(c.sites, kDetails, c.suppliers, kOld, Options());
    ASSERT_FALSE(r);
    EXPECT_NE(r.message().find(c.said), std::string::npos) << r.message();
    // Messages quote foreign input, so each byte outside printable ASCII has to arrive escaped.
    // The unsigned type makes a byte such as 0x89 print as 137 and not as a negative number.
    for (unsigned char ch : r.message()) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte " << int(ch);
  }
  // Cuts up to the bound are the REBASE kind (BsbI cuts 21 bases past its site).
  EXPECT_TRUE(BuildRebaseImport("BsbI\tCAACAC\t6\t2\t0\t27\t25\t0\t0\n", Details("BsbI", "N"), kSuppliers, "", Options()));
  // Exactly on both limits: 46 is the site's 6 bases plus 40, and -40 is one base short of the -41
  // refused above.
  EXPECT_TRUE(BuildRebaseImport("EdgeI\tCAACAC\t6\t2\t0\t46\t-40\t0\t0\n", Details("EdgeI", "N"), kSuppliers, "", Options()));
}

TEST(RebaseMerge, EveryReaderOfTheListPassesTheNewCommentsOver) {
  auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, kOld, Options("N"));
  ASSERT_TRUE(r);
  const std::string& list = r->enzymeList;
  // These two checks make sure the comments are really there; without them the reader checks below
  // could pass on a list that has none.
  ASSERT_NE(list.find("; Not in REBASE release"), std::string::npos);
  ASSERT_NE(list.find("; REBASE release 123 imported 2027-01-02"), std::string::npos);
  // Thermo Fisher was not chosen, but its priced offer is kept, so all four offers must come back
  // unchanged.
  EXPECT_EQ(Offers(list), Offers(kOld));
  const StartupSettings s = ReadStartupSettingsFromText(list);
  EXPECT_TRUE(s.message.empty()) << s.message;
  // Only two of the six captions in the MENU section have text.
  EXPECT_EQ(s.modeListEntries.size(), 2u);
  KeyEnzyme key;
  // GoneI is no longer in the release and is found only because its priced record was kept. The
  // cut comes back without its quotes.
  ASSERT_EQ(FindKeyEnzymeInText(list, "GoneI", key), KeySearch::Found);  // the cutting-site reader
  EXPECT_EQ(key.cut, "2,2");
  const Provenance p = ReadProvenance(list);
  ASSERT_EQ(p.imports.size(), 1u);
  EXPECT_EQ(p.imports[0], "REBASE release 123 imported 2027-01-02");
}

TEST(RebaseMerge, OldTextThatWouldBreakTheListIsRefusedAndLoneCrListsAreRead) {
  // A quoted maker name may run over a line end; written back into a comment or the table
  // it would start a line of its own.
  const std::string brokenMaker =
      "{MAKER=\r\n\"Acme\r\nLabs\",1\r\n},0\r\n{RESTRICTION ENZYMES=\r\nGoneI,GGGCCC,2,1,900,100\r\n},0\r\n";
  // The old head and maker table are replaced by a menu whose caption holds braces, the characters
  // that open and close sections.
  const std::string brokenCaption =
      "{MENU=\r\n\"by {name}\",\"by site\",\"\",\"\",\"\",\"\"\r\n" + kOld.substr(kOld.find("{RESTRICTION"));
  for (const std::string& old : {brokenMaker, brokenCaption}) {
    auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, old, Options());
    ASSERT_FALSE(r);
    EXPECT_NE(r.message().find("cannot be written back safely"), std::string::npos) << r.message();
  }
  // Line ends of a lone CR are line ends to the list reader, so to the import too.
  std::string crOnly = kOld;
  // Each pass shortens one CR LF to a CR and starts over, until none is left.
  for (size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.replace(at, 2, "\r");
  auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, crOnly, Options());
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(Offers(r->enzymeList), Offers(kOld));
  // The result is written with CR LF although the input had lone CRs, and the old comment still
  // comes before the import's own line.
  EXPECT_EQ(r->enzymeList.rfind("; Our list.\r\n; REBASE release 123", 0), 0u) << r->enzymeList;
}

TEST(RebaseMerge, ImportLinesAreKeptForTheLastTenImports) {
  std::string list = kOld;
  for (int day = 1; day <= 12; ++day) {
    // Alternating the maker choice changes the maker table every time. An import that leaves the
    // list as it was would not add a line, and the count below would fall short.
    RebaseImportOptions o = Options(day % 2 ? "N" : "");
    // Days below 10 get a leading zero to keep the YYYY-MM-DD form.
    o.today = "2027-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    auto r = BuildRebaseImport(kSites, kDetails, kSuppliers, list, o);
    ASSERT_TRUE(r);
    // Each import works on the result of the one before, so the lines pile up as they would in
    // use.
    list = r->enzymeList;
  }
  const Provenance p = ReadProvenance(list);
  ASSERT_EQ(p.imports.size(), kImportLinesKept);
  // Twelve imports with ten lines kept: days 1 and 2 have fallen off, and the rest run from oldest
  // to newest.
  EXPECT_EQ(p.imports.front(), "REBASE release 123 imported 2027-01-03");
  EXPECT_EQ(p.imports.back(), "REBASE release 123 imported 2027-01-12");
}

// Files: read failures other than absence refuse, backups are numbered and kept five deep.
class RebaseFiles : public ::testing::Test {
 protected:
  // Declared before the paths, because members are initialised in order of declaration and the
  // paths are built from the folder.
  hxtest::TempFolder folder_{"cb_merge_"};
  std::string e_ = folder_.Path("emboss_e.123"), r_ = folder_.Path("emboss_r.123"), s_ = folder_.Path("emboss_s.123"),
              list_ = folder_.Path("Cutbase.INI");
  // Writes the three release files but neither the list nor Cutbase.new, since each test needs its
  // own state of those.
  void SetUp() override {
    hxtest::SpitFile(e_, kSites);
    hxtest::SpitFile(r_, kDetails);
    hxtest::SpitFile(s_, kSuppliers);
  }
};

TEST_F(RebaseFiles, AListThatCannotBeReadIsNotTakenForAMissingOne) {
  // A directory under the list's name exists but cannot be read as a file. Taking it for an absent
  // list would start a fresh one and lose the prices.
  std::filesystem::create_directory(list_);  // readable by no one, root included
  auto r = ImportRebase(e_, r_, s_, list_, Options());
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find("nothing was written"), std::string::npos) << r.message();
  // The refusal must come before the first write, so the companion file may not appear either.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("Cutbase.new")));
  EXPECT_TRUE(std::filesystem::is_directory(list_));
}

TEST_F(RebaseFiles, BackupsAreNumberedNewestFirstAndKeptFiveDeep) {
  // Each import over a different list: seven lists, so the two oldest fall off.
  std::vector<std::string> lists;
  for (int i = 0; i < 7; ++i) {
    // The leading comment makes each list different, so that a backup can be traced to the import
    // that made it.
    lists.push_back("; list " + std::to_string(i) + "\r\n" + kOld);
    hxtest::SpitFile(list_, lists.back());
    ASSERT_TRUE(ImportRebase(e_, r_, s_, list_, Options()));
  }
  // Backup 1 holds list 6 and backup 5 holds list 2; lists 0 and 1 are gone.
  for (int n = 1; n <= kBackupsKept; ++n)
    EXPECT_EQ(hxtest::SlurpFile(BackupPath(list_, n)), lists[static_cast<size_t>(7 - n)]) << n;
  EXPECT_FALSE(std::filesystem::exists(BackupPath(list_, kBackupsKept + 1)));

  // A backup that already holds the list is not made again, so the older ones stay.
  const std::string current = hxtest::SlurpFile(list_);
  // This import moves the current list into backup 1 and list 6 into backup 2.
  ASSERT_TRUE(ImportRebase(e_, r_, s_, list_, Options("N")));
  // Puts the same bytes back, so the next import finds its list already held by backup 1.
  hxtest::SpitFile(list_, current);
  ASSERT_TRUE(ImportRebase(e_, r_, s_, list_, Options("N")));
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(list_, 1)), current);
  // A needless second copy would have pushed the current list into this place and list 6 down to
  // backup 3.
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(list_, 2)), lists[6]);
}

TEST_F(RebaseFiles, CutbaseNewIsMergedAndBackedUp) {
  hxtest::SpitFile(list_, kOld);
  // The old list has no price for this offer, so Cutbase.new is the only place where it is known.
  const std::string priced = "; mine\r\nEcoRI,GAATTC,2,1,700,100\r\n";  // EcoRI by Thermo, maker 1
  hxtest::SpitFile(folder_.Path("Cutbase.new"), priced);
  // Thermo sells EcoRI in this release.
  hxtest::SpitFile(r_, Details("AatII", "BN") + Details("EcoRI", "BN"));
  auto r = ImportRebase(e_, r_, s_, list_, Options());
  ASSERT_TRUE(r) << r.message();
  // The user's file is saved byte for byte, with its own comment, before the merged one takes its
  // place.
  EXPECT_EQ(hxtest::SlurpFile(BackupPath(folder_.Path("Cutbase.new"), 1)), priced);
  // Both makers are taken in the same order as before, so the line keeps maker number 1.
  EXPECT_NE(hxtest::SlurpFile(folder_.Path("Cutbase.new")).find("EcoRI,GAATTC,2,1,700,100\r\n"), std::string::npos);
  EXPECT_NE(DescribeImport(r.value(), list_).find("1 priced offers kept at the head of Cutbase.new"), std::string::npos);
}

}  // namespace
}  // namespace cutbase
