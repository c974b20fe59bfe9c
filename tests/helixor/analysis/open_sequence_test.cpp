#include "helixor/analysis/open_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helixor/analysis/digest.h"
#include "helixor/analysis/restriction_sites.h"
#include "helixor/analysis/origin_rotation.h"
#include "helixor/analysis/sequence_commands.h"
#include "helixor/core/genetic_codes.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// What the one reader makes of a TAB-separated list: the enzymes, the excepted rows passed
// over, and the line a list ends at.
TEST(ParseEnzymeList, TabbedListRules) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
    size_t excepted;
    std::optional<size_t> stoppedAt;
  } cases[] = {
      {"empty lines pass", "A\tGAATTC\t2\r\n\r\nB\tGGATCC\t2\r\n", {"A", "B"}, 0, {}},
      {"an excepted row is left out",
       "A\tGAATTC\t2\tM\tMk\t1.\texcepted\t\r\nB\tGGATCC\t2\tM\tMk\t2.\t\t\r\n", {"B"}, 1, {}},
      {"only the seventh cell marks", "A\tGAATTC\texcepted\t\r\nB\tGGATCC\t2\tM\tMk\t2.\texcepted2\t\r\n",
       {"A", "B"}, 0, {}},
      {"a line without two TABs ends the list", "A\tGAATTC\t2\nnot a line\nB\tGGATCC\t2\n", {"A"}, 0, 2},
      {"LF, CR and CR LF end lines alike", "A\tGAATTC\t2\rB\tGGATCC\t2\nC\tAAGCTT\t2\r\n", {"A", "B", "C"}, 0, {}},
      {"a line naming no site is kept", "A\t\t2\r\nB\tGGATCC\t2\r\n", {"A", "B"}, 0, {}},
      {"nothing at all", "", {}, 0, {}},
  };
  for (const auto& c : cases) {
    const EnzymeList list = ParseEnzymeList(c.bytes);
    std::vector<std::string> names;
    for (const DigestEnzyme& e : list.enzymes) names.push_back(e.name);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(list.excepted, c.excepted) << c.what;
    EXPECT_EQ(list.stoppedAt, c.stoppedAt) << c.what;
  }
}

// The site search and the cut counts take the same enzymes from the same list; a line that
// names no site is a result line of its own but cuts nowhere.
TEST(ParseEnzymeList, SiteSearchAndCutCountsTakeTheSameEnzymes) {
  const std::string list =
      "EcoRI\tGAATTC\t2\tH\tMk\t1.\t\t\r\n"
      "ApaI\tGGGCCC\t5\tA\tMk\t2.\texcepted\t\r\n"
      "Empty\t\t2\tH\tMk\t3.\t\t\r\n"
      "BamHI\tggatcc\t2\tK\tMk\t4.\t\t\r\n";
  const std::string text = "AAGAATTCAAGGGCCCAAGGATCCAA";
  const SiteSearchRun run = SearchSitesInText(text, list, false);
  EXPECT_FALSE(run.failed);
  EXPECT_EQ(run.output, "EcoRI\tGAATTC\t[1]\t 3\r\nEmpty\t\t[0]\r\nBamHI\tGGATCC\t[1]\t 19\r\n");
  const EnzymeList parsed = ParseEnzymeList(list);
  const std::vector<EnzymeCuts> cuts = CountCuts(text, parsed, false);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0].enzyme->name, "EcoRI");
  EXPECT_EQ(cuts[1].enzyme->name, "BamHI");
  EXPECT_EQ(cuts[1].positions, std::vector<size_t>{19});
}

// The site search keeps what came before a line that is no enzyme line, and says it failed;
// a site list is no list it can write result lines from.
TEST(ParseEnzymeList, SiteSearchStopsWhereTheListDoes) {
  SiteSearchRun run = SearchSitesInText("GAATTC", "EcoRI\tGAATTC\t2\r\njunk\r\nX\tGAATTC\t2\r\n", false);
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.output, "EcoRI\tGAATTC\t[1]\t 1\r\n");
  run = SearchSitesInText("GAATTC", "$$1\r\nEcoRI     GAATTC                         2   \r\n//\r\n", false);
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.output, "");
}

TEST(ReadEnzymeListFile, SaysWhatIsWrong) {
  hxtest::TempFolder dir("enzlist");
  const std::string missing = dir.Path("missing.dat");
  EnzymeListRead read = ReadEnzymeListFile(missing);
  EXPECT_FALSE(read.found);
  EXPECT_EQ(read.message, missing + " is not found");
  const std::string empty = dir.Put("empty.dat", "\r\n");
  read = ReadEnzymeListFile(empty);
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.message, empty + " holds no enzyme");
  const std::string early = dir.Put("early.dat", "A\tGAATTC\t2\r\n$$1\r\n");
  read = ReadEnzymeListFile(early);
  EXPECT_EQ(read.message, "");
  EXPECT_EQ(read.note, early + ": line 2 is no enzyme line; only the enzymes above it are used");
}

TEST(OpenSequence, AnswersFromTheSettingsAtTheTimeAsked) {
  hxtest::TempFolder dir("openseq");
  dir.Put("Cutbase.dat", "EcoRI\tGAATTC\t2\r\n");
  Settings settings;  // "cutbase.dat" by default: found in another letter case
  OpenSequence open(settings, dir.dir());
  EXPECT_EQ(open.EnzymeListFile(), dir.Path("Cutbase.dat"));
  ASSERT_EQ(open.Enzymes().list.enzymes.size(), 1u);
  settings.resenzFile = dir.Put("two.dat", "A\tGAATTC\t2\r\nB\tGGATCC\t2\r\n");
  EXPECT_EQ(open.Enzymes().list.enzymes.size(), 2u);
  settings.geneticCode = 11;
  EXPECT_EQ(open.Code().Table().id, 11);
  open.document().topology = Topology::Circular;
  EXPECT_TRUE(open.Circular());
}

TEST(OpenSequence, TheSequenceWhateverTheBoxShows) {
  Settings settings;
  OpenSequence open(settings, "");
  EditModel& model = open.model();
  model.ToggleView();  // the sequence shown
  model.LoadText("ACGTACGT");
  model.SetSelection(1, 2);
  model.ToggleView();  // the description shown
  EXPECT_EQ(open.Sequence(), "ACGTACGT");
  EXPECT_FALSE(open.Select({4, 2}));
  EXPECT_EQ(model.SelStart(), 1u);
  model.ToggleView();
  EXPECT_EQ(open.Sequence(), "ACGTACGT");
  EXPECT_TRUE(open.Select({4, 10}));  // cut back to the text
  EXPECT_EQ(model.SelStart(), 4u);
  EXPECT_EQ(model.SelLength(), 4u);
}

TEST(OpenSequence, NoticesReachEveryListenerOnce) {
  Settings settings;
  auto open = std::make_unique<OpenSequence>(settings, "");
  std::vector<std::string> heard;
  size_t second = 0;
  open->Subscribe({[&](unsigned c) { heard.push_back("first " + std::to_string(c)); }, [&] { heard.push_back("first gone"); }});
  // A listener that leaves while it is told does not stop the others being told.
  second = open->Subscribe({[&](unsigned c) {
                              heard.push_back("second " + std::to_string(c));
                              open->Unsubscribe(second);
                            },
                            [&] { heard.push_back("second gone"); }});
  open->Subscribe({[&](unsigned c) { heard.push_back("third " + std::to_string(c)); }, {}});
  open->NoteChange(kTopologyChanged | kHeaderChanged);
  open->NoteChange(0);  // nothing changed: nobody is told
  open->NoteChange(kPathChanged);
  open.reset();
  EXPECT_EQ(heard, (std::vector<std::string>{"first 6", "second 6", "third 6", "first 1", "third 1", "first gone"}));
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

struct LacOpen {
  Settings settings;
  OpenSequence open{settings, ""};
  std::string sequence;
  LacOpen() {
    ParseSequenceFile(hxtest::SlurpFile(std::string(HX_SOURCE_DIR) + "/data/ECOLAC.gb"), open.document().seqFormat,
                      open.document().seqHeader, sequence);
    open.model().ToggleView();  // the box shows the sequence, as after a load
    open.model().LoadText(sequence);
    open.NoteChange(kRecordsChanged);
  }
  const Feature& At(const std::vector<Feature>& all, const char* key, const char* name) {
    for (const Feature& f : all)
      if (f.key == key && f.Name() == name) return f;
    ADD_FAILURE() << key << " " << name;
    return all.front();
  }
};

TEST(OpenSequenceFeatures, FollowTypingDeletingAndUndo) {
  LacOpen lac;
  ASSERT_EQ(lac.open.Features().size(), 22u);
  // Three letters typed inside lacZ: it grows, lacY after it moves and still codes its protein.
  lac.open.model().ApplyEdit({3222, 0, "ggg"});
  auto features = lac.open.Features();
  EXPECT_EQ(lac.At(features, "CDS", "lacZ").location, "1284..4361");
  const Feature& lacY = lac.At(features, "CDS", "lacY");
  EXPECT_EQ(lacY.location, "4413..5666");
  EXPECT_EQ(TranslateCodingSequence(FeatureSequence(lacY, lac.open.Sequence()), *FindGeneticCode(11)),
            *lacY.Qualifier("translation"));
  EXPECT_EQ(lac.At(features, "CDS", "lacI").location, "79..1161");  // before the change: as written
  // Every base of a feature deleted: it goes; Undo brings it back, Repeat takes it again.
  const size_t count = features.size();
  lac.open.model().ApplyEdit({1208, 4, ""});  // variation 1209..1211 and the base 1212
  EXPECT_EQ(lac.open.Features().size(), count - 2);
  lac.open.model().Undo();
  EXPECT_EQ(lac.open.Features().size(), count);
  EXPECT_EQ(lac.open.Features()[7].location, "1209..1211");
  lac.open.model().Undo();
  EXPECT_EQ(lac.open.Features().size(), count - 2);
  lac.open.model().Undo();
  // Undo of a change that took no base of a feature: everything moves back.
  lac.open.model().ApplyEdit({6500, 0, "aaaa"});
  lac.open.model().Undo();
  features = lac.open.Features();
  EXPECT_EQ(lac.At(features, "CDS", "lacY").location, "4413..5666");
  // The description view is another text: the features do not move with it.
  lac.open.model().ToggleView();
  lac.open.model().ToggleView();
  features = lac.open.Features();
  EXPECT_EQ(lac.At(features, "CDS", "lacY").location, "4413..5666");
}

TEST(OpenSequenceFeatures, SaveWritesThemAndTheLengthButAnUneditedHeaderStays) {
  LacOpen lac;
  const std::string header = lac.open.document().seqHeader;
  (void)lac.open.Features();
  lac.open.SyncHeader();
  EXPECT_EQ(lac.open.document().seqHeader, header);  // no edit: every byte as read
  lac.open.model().ApplyEdit({3222, 0, "ggg"});
  lac.open.SyncHeader();
  const std::string& now = lac.open.document().seqHeader;
  EXPECT_TRUE(now.starts_with("LOCUS       ECOLAC                  7480 bp    DNA     linear   BCT 05-MAY-1993"));
  const auto read = ReadFeatures(now, SeqFormat::GenBank);
  const auto live = lac.open.Features();
  ASSERT_EQ(read.size(), live.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].location, live[i].location);
    EXPECT_EQ(read[i].qualifiers, live[i].qualifiers);
  }
  // The lines around the table stay.
  EXPECT_EQ(now.substr(now.find("DEFINITION"), 200), header.substr(header.find("DEFINITION"), 200));
  EXPECT_EQ(now.substr(now.rfind("ORIGIN")), header.substr(header.rfind("ORIGIN")));
}

// A feature edited by hand is the last change: Undo takes it back, header bytes and all,
// Repeat does it again, and a letter typed after it makes Undo the letter's again.
TEST(OpenSequenceFeatures, HandEditsAreUndoneLikeText) {
  LacOpen lac;
  const std::string header = lac.open.document().seqHeader;
  const std::string text = lac.open.Sequence();
  lac.open.model().ApplyEdit({10, 0, "a"});  // typing first: its Undo is given up for the edit
  Feature added;
  added.key = "misc_feature";
  added.parts = {{99, 120, Strand::Reverse}};
  added.PartsChanged();
  added.AddQualifier("label", "site one");
  ASSERT_TRUE(lac.open.AddFeature(added));
  ASSERT_EQ(lac.open.Features().size(), 23u);
  EXPECT_EQ(lac.open.Features().back().location, "complement(100..120)");
  // Already in the header, so the file counts as changed and Save writes it.
  const auto read = ReadFeatures(lac.open.document().seqHeader, SeqFormat::GenBank);
  ASSERT_EQ(read.size(), 23u);
  EXPECT_EQ(read.back().location, "complement(100..120)");
  EXPECT_EQ(*read.back().Qualifier("label"), "site one");
  const std::string withFeature = lac.open.document().seqHeader;

  lac.open.model().Undo();
  EXPECT_EQ(lac.open.Features().size(), 22u);
  EXPECT_EQ(lac.open.Sequence().size(), text.size() + 1);  // the letter typed stays
  EXPECT_EQ(lac.open.document().seqHeader, header);       // every byte as before
  lac.open.model().Undo();  // Repeat
  EXPECT_EQ(lac.open.Features().size(), 23u);
  EXPECT_EQ(lac.open.document().seqHeader, withFeature);

  const std::string second = lac.open.Features()[1].location;
  ASSERT_TRUE(lac.open.RemoveFeature(0));
  EXPECT_EQ(lac.open.Features().size(), 22u);
  EXPECT_EQ(lac.open.Features().front().location, second);
  lac.open.model().Undo();
  EXPECT_EQ(lac.open.Features().front().key, "source");
  Feature renamed = lac.open.Features()[1];
  renamed.AddQualifier("experiment", "checked");
  ASSERT_TRUE(lac.open.ReplaceFeature(1, renamed));
  EXPECT_EQ(*lac.open.Features()[1].Qualifier("experiment"), "checked");
  EXPECT_FALSE(lac.open.ReplaceFeature(99, renamed));
  EXPECT_FALSE(lac.open.RemoveFeature(99));

  // A letter typed after the edit: Undo takes the letter, the edit stays.
  lac.open.model().ApplyEdit({0, 0, "c"});
  lac.open.model().Undo();
  EXPECT_EQ(*lac.open.Features()[1].Qualifier("experiment"), "checked");
  EXPECT_EQ(lac.open.Features().size(), 23u);
  EXPECT_NE(lac.open.document().seqHeader, header);
}

// A layout without a feature table takes no feature: it would be lost on Save.
TEST(OpenSequenceFeatures, NoHandEditWithoutAFeatureTable) {
  Settings settings;
  OpenSequence open(settings, "");
  open.document().seqFormat = SeqFormat::Fasta;
  open.document().seqHeader = ">x\n";
  open.model().ToggleView();
  open.model().LoadText("ACGTACGT");
  Feature f;
  f.key = "misc_feature";
  f.parts = {{0, 4, Strand::Forward}};
  f.PartsChanged();
  EXPECT_FALSE(open.HoldsFeatures());
  EXPECT_FALSE(open.AddFeature(f));
  EXPECT_TRUE(open.Features().empty());
  EXPECT_EQ(open.document().seqHeader, ">x\n");
}

TEST(OpenSequenceFeatures, NewOriginAndTheOtherStrand) {
  LacOpen lac;
  const size_t n = lac.sequence.size();
  lac.open.ExpectRotation(100);
  lac.open.model().ApplyCommandResult(SetOriginCommand(lac.open.Sequence(), {100, 0}).text, {0, 0});
  lac.open.ExpectNothing();
  auto features = lac.open.Features();
  EXPECT_EQ(features[0].location, "1..7477");  // the whole molecule stays whole
  EXPECT_EQ(lac.At(features, "CDS", "lacI").location, "join(7456..7477,1..1061)");
  EXPECT_EQ(FeatureSequence(lac.At(features, "CDS", "lacI"), lac.open.Sequence()), lac.sequence.substr(78, 1083));
  lac.open.model().Undo();
  features = lac.open.Features();
  EXPECT_EQ(lac.At(features, "CDS", "lacI").location, "79..1161");

  lac.open.ExpectReverse();
  lac.open.model().ApplyCommandResult(ComplementCommand(lac.open.Sequence(), {0, 0}).text, {0, 0});
  lac.open.ExpectNothing();
  features = lac.open.Features();
  const Feature& lacZ = lac.At(features, "CDS", "lacZ");
  EXPECT_EQ(lacZ.location, "complement(" + std::to_string(n - 4358 + 1) + ".." + std::to_string(n - 1284 + 1) + ")");
  EXPECT_EQ(TranslateCodingSequence(FeatureSequence(lacZ, lac.open.Sequence()), *FindGeneticCode(11)),
            *lacZ.Qualifier("translation"));
}

}  // namespace
}  // namespace helixor
