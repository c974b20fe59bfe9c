// Every file the workbench replaces, written under each write fault: the write must fail
// with a message naming the file, and leave the previous file and its folder as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "helixor/analysis/presentation.h"
#include "helixor/analysis/restriction_sites.h"
#include "helixor/analysis/site_search_workflow.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/sequence_file.h"
#include "helixor/workbench/startup.h"
#include "tests/support/write_faults.h"

namespace helixor {
namespace {

using hxtest::FaultScene;
using hxtest::WriteFault;
using hxtest::WriteOutcome;

// Long enough that each file outgrows the part-way limit, with EcoRI and KpnI sites in it.
std::string Sequence() {
  std::string s;
  while (s.size() < 2000) s += "ACGTGAATTCGGTACCTTAGCA";
  s.resize(2000);
  return s;
}

const std::string kGenBankHeader = "LOCUS       seq\r\nORIGIN\r\n";

// Presentation settings: numbers along, width 10, so the ".tmp" is one 2,002-byte line and
// the ".doc" (201 blocks of at least 14 bytes) is larger; a limit between the two hits the
// ".doc" alone.
Settings PresentationSettings(bool withEnzymeRows) {
  Settings s;
  s.outputLine = "10";
  s.outputNum = 1;
  s.outputComp = false;
  s.outputOrfOn = false;
  s.outputRes = withEnzymeRows;
  s.openEditor = false;
  return s;
}

WriteOutcome Presentation(const Document& doc, const Settings& settings, bool layout) {
  PresentationOutcome out = MakePresentation(Sequence(), Selection{}, doc, settings, ResultHooks{});
  return {layout ? out.layoutWritten : out.written, out.message};
}

struct Writer {
  const char* kind;
  const char* name;            // the file in the target folder
  const char* also = nullptr;  // another file the same step writes into that folder
  rlim_t partWayLimit = 16;
  std::function<WriteOutcome(const FaultScene&)> write;
};

const Writer kWriters[] = {
    {"sequence file", "seq.gb", nullptr, 16,
     [](const FaultScene& s) {
       FileResult r = WriteSequenceFile(SeqFormat::GenBank, kGenBankHeader, Sequence(), s.TargetDir() + "seq.gb");
       return WriteOutcome{r.ok, r.message};
     }},
    {".des (layout change)", "seq.des", nullptr, 16,
     [](const FaultScene& s) {
       Document st;
       st.seqFormat = SeqFormat::GenBank;
       st.seqHeader = kGenBankHeader;
       st.shortName = "seq.gb";
       st.desPath = s.TargetDir() + "seq.des";
       FileResult r = ChangeSeqFormat(st, SeqFormat::Embl);
       // A refused change must leave the layout and header the user had.
       bool kept = st.seqFormat == SeqFormat::GenBank && st.seqHeader == kGenBankHeader;
       return WriteOutcome{r.ok || !kept, r.message};
     }},
    {"helixor.nuc (shutdown)", "helixor.nuc", "Helixor.dat", 16,
     [](const FaultScene& s) {
       ShutdownResult r = WriteShutdownFiles(s.target.string(), Sequence(), Settings{});
       return WriteOutcome{r.backupWritten, r.message};
     }},
    {"Helixor.dat (shutdown)", "Helixor.dat", "helixor.nuc", 16,
     [](const FaultScene& s) {
       ShutdownResult r = WriteShutdownFiles(s.target.string(), Sequence(), Settings{});
       return WriteOutcome{r.settingsWritten, r.message};
     }},
    {".res (site search)", "seq.res", nullptr, 16,
     [](const FaultScene& s) {
       Document doc;
       doc.resPath = s.TargetDir() + "seq.res";
       Settings settings;
       settings.resenzFile = "enzymes.txt";
       settings.openEditor = false;
       SiteSearchOutcome out = SearchRestrictionSites(Sequence(), doc, s.WorkDir(), settings, ResultHooks{});
       return WriteOutcome{out.written, out.message};
     }},
    {".tmp (presentation)", "seq.tmp", nullptr, 16,
     [](const FaultScene& s) {
       Document st;
       st.tmpPath = s.TargetDir() + "seq.tmp";
       st.docPath = s.WorkDir() + "seq.doc";
       st.resPath = s.WorkDir() + "seq.res";
       return Presentation(st, PresentationSettings(false), true);
     }},
    {".tmp (presentation with enzyme rows)", "seq.tmp", nullptr, 16,
     [](const FaultScene& s) {
       Document st;
       st.tmpPath = s.TargetDir() + "seq.tmp";
       st.docPath = s.WorkDir() + "seq.doc";
       st.resPath = s.WorkDir() + "sites.res";
       return Presentation(st, PresentationSettings(true), true);
     }},
    {".tmp (presentation, no sites searched yet)", "seq.tmp", nullptr, 16,
     [](const FaultScene& s) {
       Document st;
       st.tmpPath = s.TargetDir() + "seq.tmp";
       st.docPath = s.WorkDir() + "seq.doc";
       st.resPath = s.WorkDir() + "empty.res";
       return Presentation(st, PresentationSettings(true), true);
     }},
    {".doc (presentation)", "seq.doc", nullptr, 2400,
     [](const FaultScene& s) {
       Document st;
       st.tmpPath = s.WorkDir() + "seq.tmp";
       st.docPath = s.TargetDir() + "seq.doc";
       st.resPath = s.WorkDir() + "seq.res";
       return Presentation(st, PresentationSettings(false), false);
     }},
};

class WorkbenchWriteFaults : public testing::TestWithParam<WriteFault> {};

TEST_P(WorkbenchWriteFaults, EveryFileFailsCleanly) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(std::string(w.kind) + ", " + hxtest::WriteFaultName(GetParam()));
    FaultScene scene(GetParam());
    FaultScene::Put(scene.work / "enzymes.txt", "EcoRI\tGAATTC\t\r\nKpnI\tGGTACC\t\r\n");
    FaultScene::Put(scene.work / "sites.res", "EcoRI\tGAATTC\t[2]\t 5\t 27\r\n");
    FaultScene::Put(scene.work / "empty.res", "");
    scene.PutPrevious(w.name, std::string("previous ") + w.name + "\r\n");
    if (w.also) scene.AllowAlso(w.also);

    WriteOutcome out = hxtest::WriteUnderFault(scene, [&] { return w.write(scene); }, w.partWayLimit);
    EXPECT_FALSE(out.ok) << "the write was reported as done";
    EXPECT_NE(out.message.find(w.name), std::string::npos) << "the message does not name the file: " << out.message;
    EXPECT_EQ(scene.Damage(), "");
  }
}

// The same writers, unhindered: the scene is sound, so the failures above are the faults'.
TEST(WorkbenchWriteFaults, WithoutAFaultEveryFileIsWritten) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.kind);
    FaultScene scene(WriteFault::FillsPartWay);
    FaultScene::Put(scene.work / "enzymes.txt", "EcoRI\tGAATTC\t\r\nKpnI\tGGTACC\t\r\n");
    FaultScene::Put(scene.work / "sites.res", "EcoRI\tGAATTC\t[2]\t 5\t 27\r\n");
    FaultScene::Put(scene.work / "empty.res", "");
    const std::string previous = scene.PutPrevious(w.name, "previous\r\n");
    WriteOutcome out = w.write(scene);
    // With no sites searched yet the layout is written and the user is told to search.
    EXPECT_TRUE(out.ok) << out.message;
    std::string now;
    ASSERT_TRUE(platform::ReadWholeFile(previous, now));
    EXPECT_NE(now, "previous\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, WorkbenchWriteFaults, testing::ValuesIn(hxtest::kWriteFaults),
                         hxtest::WriteFaultParamName());

}  // namespace
}  // namespace helixor
