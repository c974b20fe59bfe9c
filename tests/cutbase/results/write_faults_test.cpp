// Every file written from a result list, under each write fault: the write must fail with a
// message naming the file, and leave the previous file and its folder as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cutbase/results/list_files.h"
#include "tests/support/write_faults.h"

namespace cutbase {
namespace {

using hxtest::FaultScene;
using hxtest::WriteFault;
using hxtest::WriteOutcome;

ResultGrid BuiltList() {
  ResultGrid grid;
  for (const char* r : {"EcoRI\tGAATTC\t1\tH\tMakerA\t12.5", "BsaI\tGGTCTC\t1,5\tM\tMakerB\t3.",
                        "KpnI\tGGTACC\t6\tL\tMakerB\t.5\texcepted"})
    grid.AddRow(r, grid.Rows() - 1);
  return grid;
}

WriteOutcome Outcome(const platform::WriteResult& r) { return {r.ok, r.message}; }

struct Writer {
  const char* kind;
  const char* name;  // the file in the target folder
  std::function<WriteOutcome(const FaultScene&, const ResultGrid&)> write;
};

const Writer kWriters[] = {
    {"site list", "LIST.CBL",
     [](const FaultScene& s, const ResultGrid& g) { return Outcome(WriteSiteList(s.TargetDir() + "LIST.CBL", g)); }},
    {"text export", "LIST.TXT",
     [](const FaultScene& s, const ResultGrid& g) { return Outcome(WriteTextExport(s.TargetDir() + "LIST.TXT", g)); }},
    {"site list by type", "SITES",
     [](const FaultScene& s, const ResultGrid& g) {
       return Outcome(WriteResultList(SaveListPath(s.target.string(), "SITES", kAllFilesType), kSiteListType, g));
     }},
    {"text export by type", "LIST.TXT",
     [](const FaultScene& s, const ResultGrid& g) {
       return Outcome(WriteResultList(SaveListPath(s.target.string(), "LIST", kTextExportType), kTextExportType, g));
     }},
    {"pre-installed list", "Cutbase.dat",
     [](const FaultScene& s, const ResultGrid& g) { return Outcome(WritePreinstalledList(g, s.target.string())); }},
};

class ResultListWriteFaults : public testing::TestWithParam<WriteFault> {};

TEST_P(ResultListWriteFaults, EveryFileFailsCleanly) {
  const ResultGrid grid = BuiltList();
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(std::string(w.kind) + ", " + hxtest::WriteFaultName(GetParam()));
    FaultScene scene(GetParam());
    scene.PutPrevious(w.name, std::string("previous ") + w.name + "\r\n");
    WriteOutcome out = hxtest::WriteUnderFault(scene, [&] { return w.write(scene, grid); });
    EXPECT_FALSE(out.ok) << "the write was reported as done";
    EXPECT_NE(out.message.find(w.name), std::string::npos) << "the message does not name the file: " << out.message;
    EXPECT_EQ(scene.Damage(), "");
  }
}

// The same writers, unhindered: the scene is sound, so the failures above are the faults'.
TEST(ResultListWriteFaults, WithoutAFaultEveryFileIsWritten) {
  const ResultGrid grid = BuiltList();
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.kind);
    FaultScene scene(WriteFault::FillsPartWay);
    const std::string previous = scene.PutPrevious(w.name, "previous\r\n");
    WriteOutcome out = w.write(scene, grid);
    EXPECT_TRUE(out.ok) << out.message;
    std::string now;
    ASSERT_TRUE(platform::ReadWholeFile(previous, now));
    EXPECT_NE(now, "previous\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ResultListWriteFaults, testing::ValuesIn(hxtest::kWriteFaults),
                         hxtest::WriteFaultParamName());

}  // namespace
}  // namespace cutbase
