// The layouts read but never written, and the refusal of what is not a sequence, through the
// reader the window and the companion share. The small files are as EMBOSS seqret writes
// them from a FASTA file of two sequences and an alignment of three rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helixor/files/features.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// What one call of the reader gives, kept together so that a test can check the outcome, the
// document, the letters and the report side by side.
struct Read {
  FileResult result;
  Document document;
  std::string sequence;
  ReadReport report;
};

// Starts from a fresh document and report, so nothing carries over from an earlier read. The
// record counts from 0. The name appears in the reader's messages, and a SnapGene record is named
// after it.
Read ReadBytes(std::string bytes, size_t record = 0, const std::string& name = "in.txt") {
  Read r;
  r.result = ReadSequenceBytes(std::move(bytes), name, r.document, r.sequence, record, &r.report);
  return r;
}

// 20 and 12 letters. The layouts below repeat these letters and lengths in their own text, so a
// change here means changing them too. These strings must also stay above the table, which is
// built from them at startup in order of definition.
const std::string kFirst = "ACGTTGCAAGGCTTAACGTA", kSecond = "GGGCCCAAATTT";
// The alignment's rows without their gaps.
const std::vector<std::string> kRows = {"ACGTTGCAAGG", "ACTTGCAAGG", "ACGTTTGCAG"};

// The small files with the format each must be recognised as. The alignment flag picks what is
// expected: the three gapless rows named r1 to r3, or the two sequences named s1 and s2. Other
// tests take the FASTQ entry by its index 0, so it has to stay first. The alignments are 12
// columns wide; r1 has one gap and so gives 11 letters, r2 and r3 have two and give 10.
const struct Layout {
  const char* name;
  SeqFormat format;
  std::string bytes;
  bool alignment;
} kLayouts[] = {
    {"FASTQ", SeqFormat::Fastq,
     "@s1 first read\n" + kFirst + "\n+\n" + std::string(20, '"') + "\n@s2\n" + kSecond + "\n+\n" +
         std::string(12, '@') + "\n",  // a quality line may begin with "@"
     false},
    {"GCG", SeqFormat::Gcg,
     "!!NA_SEQUENCE 1.0\n\nfirst read\n\ns1  Length: 20  Type: N  Check: 5059 ..\n\n  1 ACGTTGCAAG GCTTAACGTA\n\n"
     "!!NA_SEQUENCE 1.0\n\ns2  Length: 12  Type: N  Check: 5763 ..\n\n  1 GGGCCCAAAT TT\n\n",
     false},
    {"NBRF", SeqFormat::Nbrf,
     ">D1;s1\nfirst read, 20 bases\n ACGTTGCAAG GCTTAACGTA*\n\n>D1;s2\n, 12 bases\n GGGCCCAAAT TT*\n\n", false},
    {"IntelliGenetics", SeqFormat::IntelliGenetics,
     ";first read, 20 bases\ns1\nACGTTGCAAGGCTTAACGTA1\n;, 12 bases\ns2\nGGGCCCAAATTT1\n", false},
    {"CODATA", SeqFormat::Codata,
     "ENTRY           s1 \nTITLE           first read, 20 bases\nSEQUENCE        \n"
     "                 5        10        15        20        25        30\n"
     "      1 A C G T T G C A A G G C T T A A C G T A\n///\nENTRY           s2 \nSEQUENCE        \n"
     "                 5        10        15        20        25        30\n      1 G G G C C C A A A T T T\n///\n",
     false},
    {"Clustal", SeqFormat::Clustal,
     "CLUSTAL W (1.83) multiple sequence alignment\n\n\nr1              ACGT-TGCAA\nr2              AC--TTGCAA\n"
     "r3              ACGTTTGCA-\n                *** ***** \n\nr1              GG\nr2              GG\nr3              -G\n",
     true},
    {"MSF", SeqFormat::Msf,
     "!!NA_MULTIPLE_ALIGNMENT 1.0\n\n  a3.msf MSF: 12 Type: N 02/01/27 CompCheck: 5837 ..\n\n"
     "  Name: r1         Len: 12  Check: 5383 Weight: 1.00\n  Name: r2         Len: 12  Check: 5346 Weight: 1.00\n"
     "  Name: r3         Len: 12  Check: 5108 Weight: 1.00\n\n//\n\n           1         12\n"
     "r1         ACGT.TGCAAGG\nr2         AC..TTGCAAGG\nr3         ACGTTTGCA..G\n\n",
     true},
    {"PHYLIP interleaved", SeqFormat::Phylip,
     " 3 12\nr1        ACGT-TGCAA\nr2        AC--TTGCAA\nr3        ACGTTTGCA-\n\n          GG\n          GG\n          -G\n",
     true},
    {"PHYLIP sequential", SeqFormat::Phylip,
     "3 12\nr1        ACGT-TGC\nAAGG\nr2        AC--TTGC\nAAGG\nr3        ACGTTTGC\nA--G\n", true},
    {"PHYLIP relaxed names", SeqFormat::Phylip, "3 12\nr1 ACGT-TGCAAGG\nr2 AC--TTGCAAGG\nr3 ACGTTTGCA--G\n", true},
    {"Stockholm", SeqFormat::Stockholm,
     "# STOCKHOLM 1.0\n#=GF SQ 3\nr1 ACGT-TGCAA\n#=GS r1 DE r1\nr2 AC--TTGCAA\nr3 ACGTTTGCA-\n#=GC SS_cons ..........\n\n"
     "r1 GG\nr2 GG\nr3 -G\n//\n",
     true},
};

// Expects text with bare LF ends. Each LF is replaced by the whole of end, which may be two
// characters, and other characters are copied as they are.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (char ch : text) ch == '\n' ? out += end : out += ch;
  return out;
}

// Goes through the layouts, three kinds of line end for each, and the records of each file in
// turn.
TEST(ReadOnlyLayouts, EachIsToldFromItsContentAndGivesEveryRecord) {
  for (const Layout& layout : kLayouts)
  for (const char* end : {"\n", "\r\n", "\r"}) {
    // A copy, because the table's text with its LF ends is needed again for the next kind of line
    // end.
    Layout c = layout;
    c.bytes = WithLineEnds(layout.bytes, end);
    // The second character tells the two CR cases apart: it is LF in "\r\n" and the closing NUL in
    // "\r".
    SCOPED_TRACE(std::string(c.name) + (end[0] == '\n' ? ", LF" : end[1] ? ", CR LF" : ", CR"));
    EXPECT_EQ(RecogniseFormat(c.bytes).code, c.format);
    const std::vector<std::string> want = c.alignment ? kRows : std::vector<std::string>{kFirst, kSecond};
    for (size_t i = 0; i < want.size(); ++i) {
      // Under a name that says nothing: the content decides.
      Read r = ReadBytes(c.bytes, i, "sample.txt");
      ASSERT_TRUE(r.result) << r.result.message;
      EXPECT_EQ(r.document.seqFormat, c.format);
      EXPECT_EQ(r.sequence, want[i]) << "record " << i + 1;
      // An ASSERT, since the lines below index the list. The full list must be there whichever
      // record was asked for.
      ASSERT_EQ(r.document.records.size(), want.size());
      EXPECT_EQ(r.document.records[i].name, (c.alignment ? "r" : "s") + std::to_string(i + 1));
      EXPECT_EQ(r.document.records[i].length, want[i].size());
      // The gaps' note goes with the alignments only.
      EXPECT_EQ(r.report.note.find("gap characters") != std::string::npos, c.alignment) << r.report.note;
    }
    // Records count from 0, so for a file of two this asks for index 2, which must fail and not
    // fall back to the last record.
    EXPECT_FALSE(ReadBytes(c.bytes, want.size()).result);  // one record past the last
  }
  EXPECT_EQ(ReadBytes(kLayouts[0].bytes).document.records[0].description, "first read");
}

TEST(ReadOnlyLayouts, DamagedFilesAreRefusedNamingTheLayout) {
  // Each file has enough of its layout to be recognised and then breaks one of its rules: four
  // quality marks for eight letters, rows of 8 where 10 were announced, a missing end mark. The
  // PHYLIP counts come from the file itself, so one of 999999999999 rows must end in a message
  // like the others.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"FASTQ without its + line", "@r1\nACGT\n+\nIIII\n@r2\nACGT\n", "\"+\""},
      {"FASTQ quality too short", "@r1\nACGTACGT\n+\nIIII\n", "not as long"},
      {"PHYLIP rows shorter than said", " 2 10\nr1        ACGTACGT\nr2        ACGTACGT\n", "2 rows of 10"},
      {"PHYLIP with more rows than lines", " 999999999999 5\nr1        ACGTA\n", "999999999999 rows"},
      {"IntelliGenetics without its end mark", "; note\nname\nACGT\n;next\nn2\nACGT1\n", "end mark"},
      {"CODATA without ///", "ENTRY   a\nSEQUENCE\n      1 A C G T\n", "\"///\""},
      {"MSF without //", "x MSF: 4 Type: N Check: 1 ..\n Name: a Len: 4\na ACGT\n", "\"//\""},
  };
  for (const auto& c : cases) {
    Read r = ReadBytes(c.bytes, 0, "bad.txt");
    EXPECT_FALSE(r.result) << c.name;
    // The message names the file and says what it could not be read as, so a damaged file is not
    // quietly taken as bare text.
    EXPECT_NE(r.result.message.find("\"bad.txt\" cannot be read as"), std::string::npos) << r.result.message;
    EXPECT_NE(r.result.message.find(c.says), std::string::npos) << c.name << ": " << r.result.message;
  }
}

// What begins as one of the new layouts only in part stays what it was read as before.
TEST(ReadOnlyLayouts, OlderLayoutsKeepTheirFiles) {
  // Near misses, which are put to the recogniser alone and not read. The LOCUS and ">" cases show
  // that the first line wins over "Check:" and ".." found in the text. The numbered line starts
  // with a number as a PHYLIP count line does, but has letters where the second number would be.
  const struct {
    const char* bytes;
    SeqFormat want;
  } cases[] = {
      {"; a note\nACGTACGT\n", SeqFormat::Staden},  // no name line and end mark
      {"@ home\nACGT\n", SeqFormat::Staden},         // no "+" line
      {">P1 a FASTA name\nACGT\n", SeqFormat::Fasta},
      {"1 acgtacgtac\n61 acgt\n", SeqFormat::Staden},
      {"acgt ..\n", SeqFormat::Staden},  // ".." without "Check:"
      {"CLUSTALACGT-ACGT\n", SeqFormat::Staden},  // letters and hyphens alone
      {"LOCUS       x\nCOMMENT     Check: 12 ..\nORIGIN\n", SeqFormat::GenBank},
      {">x MSF: 4 Check: 1 ..\nACGT\n", SeqFormat::Fasta},
  };
  for (const auto& c : cases) EXPECT_EQ(RecogniseFormat(c.bytes).code, c.want) << c.bytes;
}

// A SnapGene file made packet by packet: the cookie, the DNA with its topology flag, the
// features in their XML.
std::string Packet(char type, const std::string& data) {
  // One type byte, the length of the data in four bytes with the highest first, then the data. 300
  // bytes of data would give the length bytes 00 00 01 2C.
  std::string p(1, type);
  for (int shift : {24, 16, 8, 0}) p += static_cast<char>((data.size() >> shift) & 0xff);
  return p + data;
}

// The cookie's tail is built with an explicit length of 6 because it contains NULs, at which a
// plain literal would end. The DNA packet's first byte is the topology flag, so its length is one
// more than the number of letters.
std::string SnapGeneFile(bool circular, const std::string& dna, const std::string& features) {
  return Packet(0x09, std::string("SnapGene") + std::string("\0\x01\0\x0f\0\x13", 6)) +
         Packet(0x00, std::string(1, circular ? '\x03' : '\x02') + dna) + Packet(0x0A, features) +
         Packet(0x06, "<Notes/>");
}

// Follows one circular file from its packets to letters and features, then through a save as
// GenBank and back.
TEST(SnapGene, SequenceTopologyAndFeaturesWithTheirDirections) {
  const std::string dna = "ATGAAACCCGGGTTTTAGCATGCATGC";  // 27 letters
  // Ranges here count from 1 and include their end, so "1-18" becomes start 0 and end 18. The
  // ampersand entity and the name in single quotes check that the XML is really parsed. The range
  // "25-3" runs backwards, which on a circle means passing the origin.
  const std::string xml =
      "<Features nextValidID=\"3\">"
      "<Feature recentID=\"0\" name=\"lacZ &amp; co\" directionality=\"1\" type=\"CDS\">"
      "<Segment range=\"1-18\" color=\"#993366\" type=\"standard\"/></Feature>"
      "<Feature name='ori' directionality=\"2\" type=\"rep_origin\"><Segment range=\"20-27\"/></Feature>"
      "<Feature name=\"across\" type=\"misc_feature\"><Segment range=\"25-3\"/></Feature>"
      "<Feature name=\"split\" directionality=\"1\" type=\"gene\"><Segment range=\"2-4\"/><Segment range=\"6-9\"/>"
      "</Feature></Features>";
  Read r = ReadBytes(SnapGeneFile(true, dna, xml), 0, "/tmp/pUC test.dna");
  ASSERT_TRUE(r.result) << r.result.message;
  EXPECT_EQ(r.document.seqFormat, SeqFormat::SnapGene);
  EXPECT_EQ(r.sequence, dna);
  EXPECT_EQ(r.document.topology, Topology::Circular);
  // The record's name comes from the file's: the folder and the extension are dropped and the
  // space becomes an underscore.
  EXPECT_EQ(r.document.records.at(0).name, "pUC_test");
  const std::vector<Feature> features = ReadFeatures(r.document.seqHeader, r.document.seqFormat);
  ASSERT_EQ(features.size(), 4u) << r.document.seqHeader;
  EXPECT_EQ(features[0].Name(), "lacZ & co");
  EXPECT_EQ(features[0].key, "CDS");
  ASSERT_EQ(features[0].ranges.size(), 1u);
  EXPECT_EQ(features[0].ranges[0].start, 0u);  // 0-based, end exclusive
  EXPECT_EQ(features[0].ranges[0].end, 18u);
  EXPECT_EQ(features[0].ranges[0].strand, Strand::Forward);
  // Directionality 2 in the XML is the reverse strand, as 1 above is the forward one.
  EXPECT_EQ(features[1].ranges.at(0).strand, Strand::Reverse);
  EXPECT_EQ(FeatureSequence(features[1], r.sequence), "GCATGCAT");  // the reverse complement of 20-27
  ASSERT_EQ(features[2].ranges.size(), 2u);                          // across the origin
  // Letters 25 to 27 are TGC and 1 to 3 are ATG, joined in that order.
  EXPECT_EQ(FeatureSequence(features[2], r.sequence), "TGCATG");
  // Letters 2 to 4 are TGA and 6 to 9 are ACCC; letter 5 lies between the segments and is left
  // out.
  EXPECT_EQ(FeatureSequence(features[3], r.sequence), "TGAACCC");

  // Saved, it becomes GenBank with its features; its own layout is never written.
  EXPECT_EQ(SaveFormatFor(SeqFormat::SnapGene), SeqFormat::GenBank);
  // A copy, because the change of format rewrites the header and the read one should stay as it
  // was.
  Document saved = r.document;
  ASSERT_TRUE(ChangeSeqFormat(saved, SeqFormat::GenBank));
  EXPECT_EQ(ReadFeatures(saved.seqHeader, SeqFormat::GenBank).size(), 4u);
  // Goes through the bytes of a whole GenBank file, so the topology has to survive in the written
  // text and not merely in the document.
  Read back = ReadBytes(FormatSequenceFile(SeqFormat::GenBank, saved.seqHeader, r.sequence));
  EXPECT_EQ(back.sequence, dna);
  EXPECT_EQ(back.document.topology, Topology::Circular);

  // The other value of the flag, with small letters that must come back unchanged and an empty
  // feature list.
  Read linear = ReadBytes(SnapGeneFile(false, "acgt", "<Features/>"));
  ASSERT_TRUE(linear.result) << linear.result.message;
  EXPECT_EQ(linear.document.topology, Topology::Linear);
  EXPECT_EQ(linear.sequence, "acgt");
}

TEST(SnapGene, DamagedFilesAreRefused) {
  // The last packet holds the 8 bytes of "<Notes/>". Cutting 3 off leaves 5 where its length says
  // 8, so the file is refused although its DNA packet is complete.
  const std::string whole = SnapGeneFile(false, "ACGTACGT", "<Features/>");
  // The range "3-1" would pass the origin of a circular sequence, as "25-3" does above; in a
  // linear one it has no meaning. "2-9" runs past the end of four letters.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() - 3), "cut short"},
      {"no DNA", Packet(0x09, std::string("SnapGene\0\x01\0\x0f\0\x13", 14)), "no DNA"},
      {"a feature past the end",
       SnapGeneFile(false, "ACGT", "<Features><Feature name=\"x\"><Segment range=\"2-9\"/></Feature></Features>"),
       "outside the sequence"},
      {"across the origin of a linear one",
       SnapGeneFile(false, "ACGT", "<Features><Feature name=\"x\"><Segment range=\"3-1\"/></Feature></Features>"),
       "linear"},
  };
  for (const auto& c : cases) {
    Read r = ReadBytes(c.bytes, 0, "p.dna");
    EXPECT_FALSE(r.result) << c.name;
    EXPECT_NE(r.result.message.find(c.says), std::string::npos) << c.name << ": " << r.result.message;
  }
}

// Takes the formats from the program's own table, so a read-only layout added there later is
// tested without a change here.
TEST(ReadOnlyLayouts, NeverWrittenAndSavedAsAWritableOne) {
  hxtest::TempFolder dir;
  for (const SequenceFormatInfo& f : SequenceFormats()) {
    if (f.write) continue;
    const std::string path = dir.Path("out." + std::string(f.option));
    const FileResult r = WriteSequenceFile(f.code, "", "ACGT", path);
    EXPECT_FALSE(r) << f.name;
    EXPECT_NE(r.message.find("Save As"), std::string::npos) << r.message;
    // The refusal must come before the file is opened for writing, or an empty file would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(path)) << f.name;
    // Each read-only format must lead to one that can be written, so that saving has a format to
    // turn to.
    EXPECT_TRUE(IsWritable(SaveFormatFor(f.code))) << f.name;
  }
  // A FASTQ read, saved as FASTA, gets a FASTA defline, not its "@" line.
  Read fastq = ReadBytes(kLayouts[0].bytes);
  fastq.document.shortName = "reads.fa";
  ASSERT_TRUE(ChangeSeqFormat(fastq.document, SaveFormatFor(SeqFormat::Fastq)));
  EXPECT_EQ(fastq.document.seqFormat, SeqFormat::Fasta);
  // rfind() with position 0 looks at the start of the string alone, so this asks whether the
  // header begins with ">".
  EXPECT_EQ(fastq.document.seqHeader.rfind(">", 0), 0u) << fastq.document.seqHeader;
}

// Binary bytes are refused in every text layout, not only in a bare text; a stray control
// byte in a text stays allowed.
TEST(Refusal, BinaryAfterADeflineOrAnEntryLine) {
  // A repeatable mix of bytes. 7919 is odd, so 256 steps in a row pass through all 256 byte
  // values, NUL and the other control bytes among them, and 4000 steps do so more than 15 times.
  std::string binary;
  for (int i = 0; i < 4000; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
  // The line before the binary bytes is a proper start of its layout, so recognising the layout
  // must not skip the check. One NUL is enough for a refusal, while one escape byte after 300
  // letters is let through. The NUL is added as a character because a literal would end at it.
  const struct {
    const char* name;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"after a defline", ">x\n" + binary, true},
      {"after a LOCUS line", "LOCUS       x\n" + binary, true},
      {"after an ID line", "ID   x\n" + binary, true},
      {"after the // of an entry", "LOCUS       x\nORIGIN\n        1 acgt\n//\n" + binary, true},
      {"NUL in a FASTQ", std::string("@r\nAC") + '\0' + "T\n+\nIIII\n", true},
      {"one escape in a FASTA", ">x\n" + std::string(300, 'a') + "\x1b\n", false},
  };
  for (const auto& c : cases) {
    Read r = ReadBytes(c.bytes, 0, "f");
    // Compares both ways: a refused file must fail and an allowed one must be read.
    EXPECT_EQ(!r.result, c.refused) << c.name << ": " << r.result.message;
    if (c.refused) {
      EXPECT_NE(r.result.message.find("\"f\" is not a sequence file: it holds binary data"), std::string::npos)
          << c.name << ": " << r.result.message;
    }
  }
}

TEST(Refusal, ProseButNotSequenceWithNumbersAndPunctuation) {
  // Digits, spaces and punctuation do not count, just letters. In the primer note 8 of 34 letters
  // fall outside A, C, G, T, U and N (the six of "Primer" and two of "then"), which still passes.
  // The protein passes too, although most of its letters are outside that set. In "hello" five of
  // five are outside, which gives the 100% checked at the end.
  const struct {
    const char* name;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"a letter", "Dear colleague,\nhere is the sequence you asked for. Yours, Jo\n", true},
      {"a web page", "<html><body><p>Not found</p></body></html>\n", true},
      {"numbered lines", "1 acgtacgtac gtacgtacgt\n21 ACGTNNACGT, acgu.\n", false},
      {"a protein", "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQAPILSRVGDGTQDNLSGAEKAVQVKVKALPDAQ\n", false},
      {"a note before the letters", "Primer: acgtacgtacgtacgt, then ggccaatt.\n", false},
  };
  for (const auto& c : cases) {
    Read r = ReadBytes(c.bytes, 0, "note.txt");
    EXPECT_EQ(!r.result, c.refused) << c.name << ": " << r.result.message;
    // A file that was read has no refusal message to look at.
    if (!c.refused) continue;
    EXPECT_NE(r.result.message.find("% of its letters are not A, C, G, T, U or N"), std::string::npos)
        << r.result.message;
    EXPECT_NE(r.result.message.find("FASTA"), std::string::npos) << r.result.message;
  }
  // The share is the letters', counted.
  EXPECT_NE(ReadBytes("hello\n", 0, "h").result.message.find("100% of its letters"), std::string::npos);
}

}  // namespace
}  // namespace helixor
