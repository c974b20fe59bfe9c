#include "helixor/files/entry_header.h"

#include <gtest/gtest.h>

#include <string>

#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// Every line of `text` fits in `width` columns (CR LF not counted).
bool LinesFit(const std::string& text, size_t width) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end - start > width) return false;
    start = end + 2;
  }
  return true;
}

TEST(FeatureTable, WrittenInBothLayoutsAndReadBackEqual) {
  Feature f;
  f.key = "CDS";
  f.location = "join(complement(1000000..1000100),AB000001.2:1..20000,complement(2000000..2000300),"
               "3000000..3000400,<4000000..>4000500)";
  f.AddQualifier("note", "a \"quoted\" word in a note long enough to be wrapped over two lines of the table at "
                         "least, with a veryveryveryveryveryveryveryveryveryveryveryveryverylongword in it");
  f.AddQualifier("codon_start", "1", QualifierForm::Bare);
  f.AddQualifier("pseudo", "", QualifierForm::Flag);
  f.AddQualifier("translation", std::string(150, 'M'));
  f.AddQualifier("note", "");
  for (SeqFormat format : {SeqFormat::GenBank, SeqFormat::Embl}) {
    const std::string table = WriteFeatureTable({f}, format);
    EXPECT_TRUE(LinesFit(table, format == SeqFormat::GenBank ? 79 : 80)) << table;
    const std::string header = format == SeqFormat::GenBank
                                   ? "LOCUS       X 10 bp DNA linear\r\nFEATURES             Location/Qualifiers\r\n" +
                                         table + "ORIGIN\r\n"
                                   : "ID   X; SV 1; linear; DNA; STD; UNC; 10 BP.\r\nFH   Key\r\n" + table + "SQ\r\n";
    const auto back = ReadFeatures(header, format);
    ASSERT_EQ(back.size(), 1u) << table;
    EXPECT_EQ(back[0].key, f.key);
    EXPECT_EQ(back[0].location, f.location) << table;
    ASSERT_EQ(back[0].qualifiers.size(), f.qualifiers.size()) << table;
    for (size_t i = 0; i < f.qualifiers.size(); ++i) {
      // The one word longer than a line is broken hard; read back, a blank stands at the break.
      std::string want = f.qualifiers[i].second, got = back[0].qualifiers[i].second;
      if (i == 0) std::erase(want, ' '), std::erase(got, ' ');
      EXPECT_EQ(got, want) << table;
      EXPECT_EQ(back[0].FormOf(i), f.FormOf(i)) << i;
    }
  }
}

TEST(StateLength, RewritesOnlyWhatIsWrong) {
  const struct {
    SeqFormat format;
    const char* header;
    const char* sequence;
    const char* expected;
  } cases[] = {
      // GenBank: right-aligned, growing into the blanks before the number or giving them back.
      {SeqFormat::GenBank, "LOCUS       ECOLAC                  7477 bp    DNA     linear   BCT 05-MAY-1993\r\n",
       "acgtacgtac", "LOCUS       ECOLAC                    10 bp    DNA     linear   BCT 05-MAY-1993\r\n"},
      {SeqFormat::GenBank, "LOCUS       ECOLAC                     9 bp    DNA     linear\r\n", "acgtacgtac",
       "LOCUS       ECOLAC                    10 bp    DNA     linear\r\n"},
      {SeqFormat::GenBank,
       "LOCUS       X 10 bp DNA\r\nBASE COUNT        1 a      1 c      1 g      1 t\r\nORIGIN\r\n",
       "acgtacgtac", "LOCUS       X 10 bp DNA\r\nBASE COUNT        3 a      3 c      2 g      2 t\r\nORIGIN\r\n"},
      // EMBL: the ID line's length and the SQ line's counts.
      {SeqFormat::Embl, "ID   X; SV 1; linear; DNA; STD; UNC; 7 BP.\r\nSQ   Sequence 7 BP; 7 A;\r\n", "acgtacgtac",
       "ID   X; SV 1; linear; DNA; STD; UNC; 10 BP.\r\nSQ   Sequence 10 BP; 3 A; 3 C; 2 G; 2 T; 0 other;\r\n"},
      // True already: every byte stays, whatever the spacing.
      {SeqFormat::Embl, "ID   X; SV 1; linear; DNA; STD; UNC; 10 BP.\r\nSQ   Sequence 10 BP;\r\n", "acgtacgtac",
       "ID   X; SV 1; linear; DNA; STD; UNC; 10 BP.\r\nSQ   Sequence 10 BP;\r\n"},
      {SeqFormat::Fasta, ">x 7 bp\r\n", "acgtacgtac", ">x 7 bp\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(StateLength(c.header, c.format, c.sequence), c.expected) << c.header;
  const std::string lac = hxtest::SlurpFile(std::string(HX_SOURCE_DIR) + "/data/ECOLAC.gb");
  SeqFormat format;
  std::string header, sequence;
  ParseSequenceFile(lac, format, header, sequence);
  EXPECT_EQ(StateLength(header, format, sequence), header);
}

TEST(EntryHeader, GenBankAndEmblSayTheSame) {
  auto load = [](const char* name, EntryHeader& e) {
    SeqFormat format;
    std::string header, sequence;
    ParseSequenceFile(hxtest::SlurpFile(std::string(HX_SOURCE_DIR) + "/data/" + name), format, header, sequence);
    e = ReadEntryHeader(header, format);
  };
  EntryHeader gb, embl;
  load("ECOLAC.gb", gb);
  load("J01636.embl", embl);
  EXPECT_EQ(gb.name, "ECOLAC");
  EXPECT_EQ(embl.name, "J01636");
  for (const EntryHeader* e : {&gb, &embl}) {
    EXPECT_EQ(e->accessions, (std::vector<std::string>{"J01636", "J01637", "K01483", "K01793"}));
    EXPECT_EQ(e->version, "J01636.1");
    EXPECT_EQ(e->definition, "E.coli lactose operon with lacI, lacZ, lacY and lacA genes");
    EXPECT_EQ(e->organism, "Escherichia coli");
    EXPECT_EQ(e->taxonomy, "Bacteria; Proteobacteria; Gammaproteobacteria; Enterobacteriales; Enterobacteriaceae; "
                           "Escherichia");
    EXPECT_EQ(e->division, "BCT");
    EXPECT_EQ(e->molecule, "DNA");
    ASSERT_GE(e->references.size(), 2u);
    EXPECT_EQ(e->references[0].authors, "Gilbert,W. and Maxam,A.");
    EXPECT_EQ(e->references[0].from, 1243u);
    EXPECT_EQ(e->references[0].to, 1266u);
    EXPECT_EQ(e->references[0].pubmed, "4587255");
    EXPECT_EQ(e->references[1].title, "The nucleotide sequence of the lactose messenger ribonucleic acid transcribed "
                                      "from the UV5 promoter mutant of Escherichia coli");
  }
  EXPECT_TRUE(gb.keywords.starts_with("acetyltransferase; beta-D-galactosidase;"));
  EXPECT_EQ(gb.features.size(), 22u);
  EXPECT_EQ(embl.features.size(), 18u);
}

}  // namespace
}  // namespace helixor
