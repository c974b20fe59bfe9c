// Walking every record of a file at once gives what reading each record on its own gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helixor/files/sequence_file.h"

namespace helixor {
namespace {

struct Walked {
  RecordSummary summary;
  Document document;
  std::string sequence;
};

std::vector<Walked> Walk(const std::string& bytes, FileResult& result, size_t stopAfter = 1000) {
  std::vector<Walked> out;
  result = ReadEachRecord(bytes, "in", [&](const RecordSummary& s, Document& d, std::string& seq) {
    out.push_back({s, d, seq});
    return out.size() < stopAfter;
  });
  return out;
}

TEST(EachRecord, SameAsReadingEachRecordAlone) {
  const std::string genbank =
      "LOCUS       ONE                        8 bp    DNA     circular\r\nDEFINITION  first.\r\nORIGIN\r\n"
      "        1 acgtacgt\r\n//\r\n"
      "LOCUS       TWO                        4 bp    DNA     linear\r\nDEFINITION  second.\r\nORIGIN\r\n"
      "        1 ggcc\r\n//\r\n";
  const struct {
    const char* name;
    std::string bytes;
    size_t records;
  } cases[] = {
      {"FASTA", "\n>a first\nACGT\nAC\n>b\n\n>c third one\nggg\n", 3},
      {"GenBank entries", genbank, 2},
      {"bare text", "acgt 12 ttaa\n", 1},
      {"FASTA of one", ">only\nAC\n", 1},
  };
  for (const auto& c : cases) {
    FileResult result;
    const std::vector<Walked> walked = Walk(c.bytes, result);
    ASSERT_TRUE(result) << c.name << ": " << result.message;
    ASSERT_EQ(walked.size(), c.records) << c.name;
    for (size_t i = 0; i < walked.size(); ++i) {
      Document alone;
      std::string sequence;
      ASSERT_TRUE(ReadSequenceBytes(c.bytes, "in", alone, sequence, i)) << c.name << i;
      EXPECT_EQ(walked[i].sequence, sequence) << c.name << i;
      EXPECT_EQ(walked[i].document.seqHeader, alone.seqHeader) << c.name << i;
      EXPECT_EQ(walked[i].document.seqFormat, alone.seqFormat) << c.name << i;
      EXPECT_EQ(walked[i].document.topology, alone.topology) << c.name << i;
      EXPECT_EQ(walked[i].document.record, i) << c.name;
      EXPECT_EQ(walked[i].summary.name, alone.records[i].name) << c.name << i;
      EXPECT_EQ(walked[i].summary.length, sequence.size()) << c.name << i;
    }
  }
}

TEST(EachRecord, RefusesAsAReadDoesAndStopsWhenAsked) {
  FileResult result;
  EXPECT_TRUE(Walk(std::string("ac\0\0\0\0gt\0\0\0", 12), result).empty());
  EXPECT_FALSE(result);
  EXPECT_NE(result.message.find("\"in\""), std::string::npos) << result.message;

  EXPECT_EQ(Walk(">a\nA\n>b\nC\n>c\nG\n", result, 2).size(), 2u);
  EXPECT_TRUE(result);
}

}  // namespace
}  // namespace helixor
