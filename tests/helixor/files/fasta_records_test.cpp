// FASTA, files of several records, gzip and the refusal of what is not a sequence, through
// the same reader the window and the companion use.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "helixor/files/gzip_file.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

struct Read {
  FileResult result;
  Document document;
  std::string sequence;
  ReadReport report;
};

Read ReadBytes(std::string bytes, size_t record = 0) {
  Read r;
  r.result = ReadSequenceBytes(std::move(bytes), "in.fa", r.document, r.sequence, record, &r.report);
  return r;
}

TEST(Fasta, VariantsReadToTheirSequence) {
  const struct {
    const char* name;
    std::string bytes;
    std::string header, sequence;
  } cases[] = {
      {"LF", ">seq1 some description 123\nACGTACGTNN\nGGCC\n", ">seq1 some description 123\r\n", "ACGTACGTNNGGCC"},
      {"CR LF", ">s d\r\nACGT\r\nGG\r\n", ">s d\r\n", "ACGTGG"},
      {"no final line end", ">s\nACGT\nGG", ">s\r\n", "ACGTGG"},
      {"lower case kept", ">s\nacgtNn\n", ">s\r\n", "acgtNn"},
      {"one long line", ">s\n" + std::string(1000, 'g') + "\n", ">s\r\n", std::string(1000, 'g')},
      {"blank lines before and between", "\n  \n>s\nAC\n\nGT\n", ">s\r\n", "ACGT"},
      {"defline only", ">empty\n", ">empty\r\n", ""},
      {"a '>' inside a line is not a record", ">s\nAC>GT\n", ">s\r\n", "ACGT"},
  };
  for (const auto& c : cases) {
    Read r = ReadBytes(c.bytes);
    ASSERT_TRUE(r.result) << c.name << ": " << r.result.message;
    EXPECT_EQ(r.document.seqFormat, SeqFormat::Fasta) << c.name;
    EXPECT_EQ(r.document.seqHeader, c.header) << c.name;
    EXPECT_EQ(r.sequence, c.sequence) << c.name;
    EXPECT_EQ(r.report.droppedCharacters, 0u) << c.name;
  }
  // Wrapped at 70 and at 80: the same letters.
  std::string letters;
  for (int i = 0; i < 500; ++i) letters += "ACGT"[i * 7 % 4];
  for (size_t width : {60u, 70u, 80u}) {
    std::string file = ">w\n";
    for (size_t i = 0; i < letters.size(); i += width) file += letters.substr(i, width) + "\n";
    EXPECT_EQ(ReadBytes(file).sequence, letters) << width;
  }
}

TEST(Fasta, SeveralRecordsAreListedAndEachCanBeRead) {
  const std::string file = ">seq1 some description 123\nACGTACGTNN\nGGCC\n>seq2\nTTTT\n>seq3 third one\nGG\n";
  Read first = ReadBytes(file);
  ASSERT_TRUE(first.result);
  EXPECT_EQ(first.sequence, "ACGTACGTNNGGCC");
  ASSERT_EQ(first.document.records.size(), 3u);
  const RecordSummary& r1 = first.document.records[0];
  EXPECT_EQ(r1.name, "seq1");
  EXPECT_EQ(r1.description, "some description 123");
  EXPECT_EQ(r1.length, 14u);
  EXPECT_EQ(first.document.records[1].name, "seq2");
  EXPECT_EQ(first.document.records[1].description, "");
  EXPECT_EQ(first.document.records[2].length, 2u);

  Read second = ReadBytes(file, 1);
  ASSERT_TRUE(second.result);
  EXPECT_EQ(second.sequence, "TTTT");
  EXPECT_EQ(second.document.seqHeader, ">seq2\r\n");
  EXPECT_EQ(second.document.record, 1u);

  Read none = ReadBytes(file, 3);
  EXPECT_FALSE(none.result);
  EXPECT_NE(none.result.message.find("holds 3 records"), std::string::npos) << none.result.message;
}

TEST(Entries, GenBankAndEmblEntriesOneAfterAnother) {
  const std::string gb =
      "LOCUS       ONE   4 bp\r\nDEFINITION  the first.\r\nORIGIN\r\n        1 acgt\r\n//\r\n"
      "LOCUS       TWO   2 bp\r\nDEFINITION  the second.\r\nORIGIN\r\n        1 gg\r\n//\r\n"
      "\r\nLOCUS       THREE 3 bp\r\nORIGIN\r\n        1 ttt\r\n//\r\n";
  Read r = ReadBytes(gb);
  ASSERT_TRUE(r.result);
  EXPECT_EQ(r.sequence, "acgt");  // the first, as a file of one entry reads
  ASSERT_EQ(r.document.records.size(), 3u);
  EXPECT_EQ(r.document.records[0].name, "ONE");
  EXPECT_EQ(r.document.records[0].description, "the first.");
  EXPECT_EQ(r.document.records[2].name, "THREE");
  Read third = ReadBytes(gb, 2);
  EXPECT_EQ(third.sequence, "ttt");
  EXPECT_EQ(third.document.seqFormat, SeqFormat::GenBank);
  EXPECT_EQ(third.document.seqHeader.rfind("LOCUS       THREE", 0), 0u);

  const std::string embl = "ID   A; SV 1\r\nDE   first entry\r\nSQ   x\r\n     acgtacgtac        10\r\n//\r\n"
                           "ID   B;\r\nSQ   y\r\n     gggg\r\n//\r\n";
  Read e = ReadBytes(embl, 1);
  ASSERT_TRUE(e.result);
  EXPECT_EQ(e.sequence, "gggg");
  EXPECT_EQ(e.document.records[0].name, "A");
  EXPECT_EQ(e.document.records[0].description, "first entry");
  EXPECT_EQ(e.document.records[1].name, "B");
}

TEST(Gzip, ReadWhateverTheNameAndWrittenForDotGz) {
  hxtest::TempFolder dir;
  const std::string gb = "LOCUS       Z\r\nORIGIN\r\n        1 acgtacgt\r\n//\r\n";
  const std::string path = dir.Put("plain-name.seq", Gzip(gb));
  Document doc;
  std::string seq;
  ReadReport report;
  ASSERT_TRUE(ReadSequenceFile(path, doc, seq, 0, &report));
  EXPECT_TRUE(report.compressed);
  EXPECT_EQ(seq, "acgtacgt");
  EXPECT_EQ(doc.seqFormat, SeqFormat::GenBank);

  // Two members one after another, as `cat a.gz b.gz` makes.
  Read two = ReadBytes(Gzip(">a\nAC\n") + Gzip(">b\nGT\n"), 1);
  ASSERT_TRUE(two.result) << two.result.message;
  EXPECT_EQ(two.sequence, "GT");

  // Cut short or damaged: refused, naming the file.
  std::string whole = Gzip(std::string(5000, 'a'));
  for (std::string bad : {whole.substr(0, whole.size() / 2), std::string("\x1f\x8b garbage", 10)}) {
    Read r = ReadBytes(bad);
    EXPECT_FALSE(r.result);
    EXPECT_NE(r.result.message.find("in.fa"), std::string::npos) << r.result.message;
  }

  const std::string out = dir.Path("out.fa.gz");
  ASSERT_TRUE(WriteSequenceFile(SeqFormat::Fasta, ">z\r\n", "ACGT", out));
  const std::string written = hxtest::SlurpFile(out);
  ASSERT_TRUE(IsGzip(written));
  platform::Result<std::string> plain = Gunzip(written, out);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain.value(), ">z\r\nACGT\r\n");
  ASSERT_TRUE(WriteSequenceFile(SeqFormat::Fasta, ">z\r\n", "ACGT", dir.Path("out.fa")));
  EXPECT_EQ(hxtest::SlurpFile(dir.Path("out.fa")), ">z\r\nACGT\r\n");
}

TEST(NotASequence, BinaryFilesAreRefusedAndNothingChanges) {
  std::mt19937 random(16);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // Binary whatever the seed: a line that began with ">", or a LOCUS, ID or gzip front,
  // would make the noise a sequence layout.
  for (size_t i = 0; i < noise.size(); ++i)
    if (noise[i] == '>' && (i == 0 || noise[i - 1] == '\n' || noise[i - 1] == '\r')) noise[i] = '?';
  if (noise.starts_with("\x1f\x8b") || noise.starts_with("LOCUS") || noise.starts_with("ID   ")) noise[0] = '\0';
  std::string controls(400, 'A');
  for (size_t i = 0; i < controls.size(); i += 50) controls[i] = '\x1b';  // 2 in a hundred
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"WAV", std::string("RIFF\x24\x08\0\0WAVEfmt ", 16)},
      {"ELF", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)},
      {"random bytes", noise},
      {"control bytes", controls},
      {"gzipped binary", Gzip(std::string("\x7f" "ELF\0\0", 6))},
  };
  for (const auto& c : cases) {
    Document doc;
    doc.seqHeader = "kept";
    std::string seq = "unchanged";
    FileResult r = ReadSequenceBytes(c.bytes, "/data/thing.bin", doc, seq);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.message.find("/data/thing.bin"), std::string::npos) << c.name;
    EXPECT_NE(r.message.find("not a sequence file"), std::string::npos) << c.name << ": " << r.message;
    EXPECT_EQ(seq, "unchanged") << c.name;
    EXPECT_EQ(doc.seqHeader, "kept") << c.name;
  }
  // A stray escape in a text, and tabs, form feeds and line ends, are text.
  std::string text(300, 'a');
  text[7] = '\x1b';
  text[8] = '\t';
  text[9] = '\f';
  EXPECT_TRUE(ReadBytes(text).result);
}

TEST(DroppedCharacters, CountsWhatIsNeitherSequenceNorLayout) {
  const struct {
    const char* name;
    std::string bytes;
    size_t dropped;
  } cases[] = {
      {"numbered bare lines", "acgt 1234 ACGT\r\nnn-nn\r\n", 0},
      {"stars, slashes, tabs", "ac*gt/\tAC\f\r\n", 0},
      {"punctuation", "Primer: acgtacgt, then ggcc.\n", 3},  // the colon, the comma and the full stop
      {"UTF-8 counts characters", "ac\xc3\xa9gt", 1},   // one e with acute
      {"a pasted defline's sign", "x>seq1 desc\nACGT\n", 1},
  };
  for (const auto& c : cases) {
    Read r = ReadBytes(c.bytes);
    ASSERT_TRUE(r.result) << c.name;
    EXPECT_EQ(r.document.seqFormat, SeqFormat::Staden) << c.name;
    EXPECT_EQ(r.report.droppedCharacters, c.dropped) << c.name;
  }
  // The annotated layouts drop their numbers and blanks by design: nothing is counted.
  EXPECT_EQ(ReadBytes("LOCUS a\nORIGIN\n        1 ac, gt\n//\n").report.droppedCharacters, 0u);
}

TEST(Fasta, WriterLinesOf60AndTheDefline) {
  const std::string letters(125, 'c');
  const std::string out = FormatSequenceFile(SeqFormat::Fasta, ">seq1 some description\r\n", letters);
  EXPECT_EQ(out, ">seq1 some description\r\n" + std::string(60, 'c') + "\r\n" + std::string(60, 'c') + "\r\n" +
                     std::string(5, 'c') + "\r\n");
  // A new file's header is ">" and the short name; a header without ">" gets one.
  EXPECT_EQ(MinimalHeader(SeqFormat::Fasta, "SEQ1.FA"), ">SEQ1.FA\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::Fasta, "plain words\r\n", "AC"), ">plain words\r\nAC\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::Fasta, "", ""), ">\r\n");
  EXPECT_STREQ(SeqFormatName(SeqFormat::Fasta), "FASTA");
  // Round trip: the same letters and header, the same layout.
  for (size_t n : {0u, 1u, 59u, 60u, 61u, 1000u}) {
    std::string seq;
    for (size_t i = 0; i < n; ++i) seq += "acgtN-"[i % 6];
    Read back = ReadBytes(FormatSequenceFile(SeqFormat::Fasta, ">r x\r\n", seq));
    EXPECT_EQ(back.document.seqFormat, SeqFormat::Fasta) << n;
    EXPECT_EQ(back.document.seqHeader, ">r x\r\n") << n;
    EXPECT_EQ(back.sequence, seq) << n;
  }
}

}  // namespace
}  // namespace helixor
