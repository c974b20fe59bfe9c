#include "helixor/files/assembled_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace helixor {
namespace {

using Entries = std::vector<std::string>;

TEST(AssembledEntry, NamesTheEntriesOfTheRecipe) {
  const struct {
    SeqFormat format;
    const char* header;
    Entries entries;
  } cases[] = {
      // GenBank: CONTIG and its continuation lines, gaps and complements; each entry once.
      {SeqFormat::GenBank,
       "LOCUS       NT_1     700 bp    DNA     linear   CON 01-JAN-2000\r\n"
       "CONTIG      join(AL391218.9:105173..108462,gap(100),\r\n"
       "            complement(AL512330.12:1..182490),AL391218.9:1..10,\r\n"
       "            gap(unk100))\r\n",
       {"AL391218.9", "AL512330.12"}},
      // The feature table's remote locations are no recipe.
      {SeqFormat::GenBank,
       "LOCUS       X\nFEATURES             Location/Qualifiers\n     CDS             join(AB1.1:1..9,1..9)\n", {}},
      // EMBL: every CO line.
      {SeqFormat::Embl,
       "ID   AJ229040; SV 1; linear; genomic DNA; CON; HUM; 958952 BP.\nXX\n"
       "CO   join(AJ229041.1:1..323000,\nCO   complement(AJ229042.1:51..348050),AJ229043.1:51..288002)\nXX\n",
       {"AJ229041.1", "AJ229042.1", "AJ229043.1"}},
      // A CO line that names no pieces, and a FASTA defline, are nothing of the kind.
      {SeqFormat::Embl, "ID   Tester\nCO   This will break\n", {}},
      {SeqFormat::Fasta, ">CO   join(A1.1:1..5)", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AssembledFrom(c.header, c.format), c.entries) << c.header;
}

TEST(AssembledEntry, RefusesOnlyAnEntryWithoutLetters) {
  Document d;
  d.seqFormat = SeqFormat::Embl;
  d.seqHeader = "ID   CONTEST\nCO   join(AB000001.1:1..300,gap(100),AB000002.2:1..300)\n";
  d.records = {RecordSummary{"CONTEST", "", 0, SeqFormat::Embl}};
  EXPECT_EQ(AssembledEntryRefusal(d, "", "c.embl"),
            "The entry CONTEST in \"c.embl\" holds no sequence: it is assembled from other entries "
            "(AB000001.1, AB000002.2). Read those entries instead.");
  // With letters of its own (an entry that carries both) it is read as it is.
  EXPECT_EQ(AssembledEntryRefusal(d, "ACGT", "c.embl"), "");
  // An empty entry that names nothing is left to the reader, as before.
  d.seqHeader = "ID   EMPTY\n";
  EXPECT_EQ(AssembledEntryRefusal(d, "", "c.embl"), "");
}

}  // namespace
}  // namespace helixor
