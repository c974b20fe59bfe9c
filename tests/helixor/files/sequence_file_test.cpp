#include "helixor/files/sequence_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_formats.h"
#include "tests/support/plain_files.h"
#include "tests/support/unprivileged.h"

namespace helixor {
namespace {

namespace fs = std::filesystem;

struct Parsed {
  SeqFormat format = SeqFormat::Staden;
  std::string header, sequence;
};

Parsed Parse(const std::string& bytes) {
  Parsed p;
  ParseSequenceFile(bytes, p.format, p.header, p.sequence);
  return p;
}

using hxtest::SlurpFile;
using hxtest::SpitFile;

const std::string kGenBank =
    "LOCUS       TEST   12 bp\r\n"
    "DEFINITION  two lines\r\n"
    "ORIGIN      \r\n"
    "        1 acgtacgtac gt\r\n"
    "//\r\n";

TEST(ParseSequenceFile, LayoutsAndHeaders) {
  const struct {
    const char* name;
    std::string bytes;
    SeqFormat format;
    std::string header, sequence;
  } cases[] = {
      {"bare lines", "acgt 1234 ACGT\r\nnn-nn\r\n", SeqFormat::Staden, "", "acgtACGTnn-nn"},
      {"empty file", "", SeqFormat::Staden, "", ""},
      {"genbank", kGenBank, SeqFormat::GenBank,
       "LOCUS       TEST   12 bp\r\nDEFINITION  two lines\r\nORIGIN      \r\n", "acgtacgtacgt"},
      {"lower-case locus is sequence", "locus x\r\nacg\r\n", SeqFormat::Staden, "", "locusxacg"},
      {"ID needs three blanks", "ID  x\r\nacg\r\n", SeqFormat::Staden, "", "IDxacg"},
      {"genbank without ORIGIN", "LOCUS a\r\nFEATURES b\r\n", SeqFormat::GenBank,
       "LOCUS a\r\nFEATURES b\r\n", ""},
      {"embl without SQ", "ID   a\r\nXX\r\n", SeqFormat::Embl, "ID   a\r\nXX\r\n", ""},
      {"embl numbered",
       "ID   E\r\nSQ   Sequence 70 BP;\r\n"
       "     aaaaaaaaaa cccccccccc gggggggggg tttttttttt aaaaaaaaaa cccccccccc        60\r\n"
       "     gggggggggg                                                         70\r\n//\r\n",
       SeqFormat::Embl, "ID   E\r\nSQ   Sequence 70 BP;\r\n",
       "aaaaaaaaaaccccccccccggggggggggttttttttttaaaaaaaaaaccccccccccgggggggggg"},
      // The full lines decide; the short last line may carry its number or not.
      {"embl short last line without 0",
       "ID   E\r\nSQ   x\r\n     acgtacgtac        60\r\n     acg        75\r\n//\r\n",
       SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acgtacgtacacg"},
      {"embl short last line unnumbered",
       "ID   E\r\nSQ   x\r\n     acgtacgtac        60\r\n     acg\r\n//\r\n",
       SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acgtacgtacacg"},
      {"embl full line unnumbered",
       "ID   E\r\nSQ   x\r\n     acgtacgtac        60\r\n     acgtacgtac\r\n     acg       127\r\n//\r\n",
       SeqFormat::OldEmbl, "ID   E\r\nSQ   x\r\n", "acgtacgtacacgtacgtacacg"},
      {"embl number inside a full line only",
       "ID   E\r\nSQ   x\r\n     acgt 60 acgtac\r\n     acg        63\r\n//\r\n",
       SeqFormat::OldEmbl, "ID   E\r\nSQ   x\r\n", "acgtacgtacacg"},
      {"embl only line numbered", "ID   E\r\nSQ   x\r\n     acg         3   \r\n//\r\n",
       SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acg"},
      {"embl only line unnumbered", "ID   E\r\nSQ   x\r\n     acg\r\n//\r\n",
       SeqFormat::OldEmbl, "ID   E\r\nSQ   x\r\n", "acg"},
      {"old embl", "ID     E\r\nSQ   Sequence;   \r\n     acgtacgtac gg\r\n//\r\n",
       SeqFormat::OldEmbl, "ID     E\r\nSQ   Sequence;   \r\n", "acgtacgtacgg"},
      {"LF line ends", "LOCUS a\nORIGIN\n        1 ac gt\n//\n", SeqFormat::GenBank,
       "LOCUS a\r\nORIGIN\r\n", "acgt"},
      {"lone CR line ends", "LOCUS a\rORIGIN\r        1 ac gt\r//\r", SeqFormat::GenBank,
       "LOCUS a\r\nORIGIN\r\n", "acgt"},
      {"mixed line ends and no final break", "LOCUS a\rB\nORIGIN\r\n1 ac\n\rgt", SeqFormat::GenBank,
       "LOCUS a\r\nB\r\nORIGIN\r\n", "acgt"},
      {"header bytes kept", "LOCUS \xe5\x9f\xba\t\x01\r\nORIGIN\r\nac\r\n", SeqFormat::GenBank,
       "LOCUS \xe5\x9f\xba\t\x01\r\nORIGIN\r\n", "ac"},
      {"only letters and hyphen kept", std::string("a*b?c.d/e-f[g]h\x80i\xe0z\0Z", 21), SeqFormat::Staden, "",
       "abcde-fghizZ"},
      // The entry ends at "//": the next entry of the file is not sequence.
      {"two genbank entries", kGenBank + "LOCUS       NEXT\r\nORIGIN\r\n        1 tttt\r\n//\r\n",
       SeqFormat::GenBank,
       "LOCUS       TEST   12 bp\r\nDEFINITION  two lines\r\nORIGIN      \r\n", "acgtacgtacgt"},
      {"embl entry followed by another",
       "ID   A\r\nSQ   x\r\n     acgtacgtac        10\r\n//\r\nID   B\r\nSQ   y\r\n     gggg\r\n",
       SeqFormat::Embl, "ID   A\r\nSQ   x\r\n", "acgtacgtac"},
      {"staden keeps going past //", "ac\r\n//\r\ngt\r\n", SeqFormat::Staden, "", "acgt"},
      {"embl last line unended, with 0", "ID   E\nSQ   x\n  acg 10\n  ac 20", SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acgac"},
      {"embl last line unended, no 0", "ID   E\nSQ   x\n  acg 10\n  ac 2", SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acgac"},
      {"embl empty line", "ID   E\nSQ   x\n  acg 10\n\n//\n", SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acg"},
      {"embl LF CR is two breaks", "ID   E\nSQ   x\n  acg 10\n\r  a 20\n//\n", SeqFormat::Embl, "ID   E\r\nSQ   x\r\n", "acga"},
      {"only a slash in a line", "LOCUS a\nORIGIN\n ac/gt\n /\n//\n", SeqFormat::GenBank, "LOCUS a\r\nORIGIN\r\n", "acgt"},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.bytes);
    EXPECT_EQ(p.format, c.format) << c.name;
    EXPECT_EQ(p.header, c.header) << c.name;
    EXPECT_EQ(p.sequence, c.sequence) << c.name;
  }
}

TEST(FormatSequenceFile, GenBankLines) {
  std::string s60(60, 'a'), s61 = s60 + "C";
  std::string out = FormatSequenceFile(SeqFormat::GenBank, "", s60);
  std::string line = "        1";
  for (int g = 0; g < 6; ++g) line += " aaaaaaaaaa";
  ASSERT_EQ(line.size(), 75u);
  EXPECT_EQ(out, line + "\r\n//\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::GenBank, "", s61), line + "\r\n       61 C\r\n//\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::GenBank, "", "acgtacgtacgtac"),
            "        1 acgtacgtac gtac\r\n//\r\n");
}

// Every line's number, across the widths from one digit to five.
TEST(FormatSequenceFile, LineNumbersOfALongSequence) {
  const std::string seq(60 * 1700 + 7, 'a');
  for (SeqFormat f : {SeqFormat::GenBank, SeqFormat::Embl}) {
    std::string out = FormatSequenceFile(f, "", seq);
    size_t pos = 0, line = 0;
    for (; line < 1700; ++line) {
      size_t eol = out.find("\r\n", pos);
      ASSERT_NE(eol, std::string::npos);
      char want[16];
      if (f == SeqFormat::GenBank) {
        std::snprintf(want, sizeof want, "%9zu", line * 60 + 1);
        ASSERT_EQ(out.substr(pos, 9), want) << "line " << line;
      } else {
        std::snprintf(want, sizeof want, "%9zu", line * 60 + 60);
        ASSERT_EQ(out.substr(eol - 9, 9), want) << "line " << line;
      }
      pos = eol + 2;
    }
    EXPECT_EQ(out.substr(pos), f == SeqFormat::GenBank ? "   102001 aaaaaaa\r\n//\r\n" : "     aaaaaaa\r\n//\r\n");
  }
}

TEST(FormatSequenceFile, EmblLines) {
  std::string s65(60, 'g');
  s65 += "ttttt";
  std::string full = "     ";
  for (int g = 0; g < 6; ++g) full += "gggggggggg ";
  full += "       60";
  ASSERT_EQ(full.size(), 80u);
  EXPECT_EQ(FormatSequenceFile(SeqFormat::Embl, "", s65), full + "\r\n     ttttt\r\n//\r\n");
  std::string old = full.substr(0, 71);
  EXPECT_EQ(FormatSequenceFile(SeqFormat::OldEmbl, "", s65), old + "\r\n     ttttt\r\n//\r\n");
  // A last line ending on a whole group keeps that group's blank and carries no number.
  EXPECT_EQ(FormatSequenceFile(SeqFormat::Embl, "", std::string(10, 'a')),
            "     aaaaaaaaaa \r\n//\r\n");
}

// The fast writer against the layout rules written out plainly, for every length up to a
// few lines and a long header, in each annotated layout.
TEST(FormatSequenceFile, EveryLengthMatchesTheLayoutRules) {
  const std::string header = "ID   x\r\n" + std::string(300, 'h') + "\r\nSQ   Sequence;   \r\n";
  std::string letters;
  for (size_t i = 0; i < 200; ++i) letters += "acgtn"[i * 7 % 5];
  for (SeqFormat f : {SeqFormat::GenBank, SeqFormat::Embl, SeqFormat::OldEmbl}) {
    const std::string empty = FormatSequenceFile(f, header, "");
    ASSERT_EQ(empty.substr(empty.size() - 4), "//\r\n");
    const std::string head = empty.substr(0, empty.size() - 4);
    for (size_t n = 0; n <= letters.size(); ++n) {
      std::string want = head;
      for (size_t start = 0; start < n; start += 60) {
        const size_t end = std::min(n, start + 60);
        char number[24];
        if (f == SeqFormat::GenBank) {
          std::snprintf(number, sizeof number, "%9zu", start + 1);
          want += number;
        } else {
          want += "     ";
        }
        for (size_t g = start; g < end; g += 10) {
          const std::string part = letters.substr(g, std::min(end, g + 10) - g);
          want += f == SeqFormat::GenBank ? " " + part : part + (part.size() == 10 ? " " : "");
        }
        if (f == SeqFormat::Embl && end - start == 60) {
          std::snprintf(number, sizeof number, "%9zu", end);
          want += number;
        }
        want += "\r\n";
      }
      want += "//\r\n";
      ASSERT_EQ(FormatSequenceFile(f, header, letters.substr(0, n)), want)
          << SeqFormatName(f) << ", " << n << " letters";
    }
  }
}

TEST(FormatSequenceFile, HeadersAndEmptyText) {
  EXPECT_EQ(FormatSequenceFile(SeqFormat::Staden, "LOCUS x\r\n", "acgt"), "acgt\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::Staden, "", ""), "\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::GenBank, "", ""), "//\r\n");
  EXPECT_EQ(FormatSequenceFile(SeqFormat::GenBank, "LOCUS x\r\nORIGIN\r\n", "ac"),
            "LOCUS x\r\nORIGIN\r\n        1 ac\r\n//\r\n");
  // Line ends of an edited description come out as CR LF, and the last line is ended, so
  // the header never swallows the first sequence line.
  EXPECT_EQ(FormatSequenceFile(SeqFormat::GenBank, "LOCUS x\nORIGIN", "ac"),
            "LOCUS x\r\nORIGIN\r\n        1 ac\r\n//\r\n");
}

TEST(FormatSequenceFile, RoundTripKeepsLettersHeaderAndLayout) {
  std::string seq;
  for (int i = 0; i < 7477; ++i) seq += "aCgT-n"[i % 6];
  // Every layout of the table, so that a new one is held to the same.
  for (const SequenceFormatInfo& layout : SequenceFormats()) {
    if (!layout.write) continue;  // read only
    const SeqFormat format = layout.code;
    for (size_t length : {size_t{1}, size_t{59}, size_t{60}, size_t{61}, size_t{119}, size_t{120}, size_t{121},
                          size_t{257}, size_t{7477}}) {
      const std::string name = std::string(SeqFormatName(format)) + " " + std::to_string(length);
      const std::string header = MinimalHeader(format, "x.nuc");
      const std::string bytes = FormatSequenceFile(format, header, seq.substr(0, length));
      Parsed p = Parse(bytes);
      EXPECT_EQ(p.sequence, seq.substr(0, length)) << name;
      EXPECT_EQ(p.header, header) << name;
      // Under 60 letters the EMBL layout has no full line, and its one short line is
      // written as the old layout writes it: the bytes cannot tell them apart.
      const bool noFullLine = length < 60;
      EXPECT_EQ(p.format, format == SeqFormat::Embl && noFullLine ? SeqFormat::OldEmbl : format) << name;
      EXPECT_EQ(FormatSequenceFile(p.format, p.header, p.sequence), bytes) << name;
    }
  }
}

TEST(MinimalHeader, Layouts) {
  EXPECT_EQ(MinimalHeader(SeqFormat::GenBank, "a.nuc"), "LOCUS       a.nuc\r\nORIGIN      \r\n");
  EXPECT_EQ(MinimalHeader(SeqFormat::Embl, "a.nuc"), "ID   a.nuc\r\nSQ   Sequence;   \r\n");
  EXPECT_EQ(MinimalHeader(SeqFormat::OldEmbl, "a.nuc"), "ID     a.nuc\r\nSQ   Sequence;   \r\n");
  EXPECT_EQ(MinimalHeader(SeqFormat::Staden, "a.nuc"), "");
  EXPECT_STREQ(SeqFormatName(SeqFormat::OldEmbl), "old EMBL");
  EXPECT_STREQ(SeqFormatName(SeqFormat::Embl), "EMBL");
}

TEST(DeriveOutputNames, CutsAtTheFirstDotOfTheFileName) {
  const struct {
    std::string path, base;
  } cases[] = {
      {"/home/j.doe/seqs/a.nuc", "/home/j.doe/seqs/a"},
      {"/data/x.y.gb", "/data/x"},
      {"/data/plain", "/data/plain"},
      {"/a.b/plain", "/a.b/plain"},
      {"rel.nuc", "rel"},
  };
  for (const auto& c : cases) {
    Document st;
    st.currentPath = c.path;
    DeriveOutputNames(st);
    EXPECT_EQ(st.resPath, c.base + ".res") << c.path;
    EXPECT_EQ(st.orfPath, c.base + ".orf");
    EXPECT_EQ(st.desPath, c.base + ".des");
    EXPECT_EQ(st.tmpPath, c.base + ".tmp");
    EXPECT_EQ(st.docPath, c.base + ".doc");
    EXPECT_EQ(st.prePath, c.base + ".pre");
  }
  Document none;
  none.resPath = "old.res";
  DeriveOutputNames(none);
  EXPECT_EQ(none.resPath, "");
  EXPECT_EQ(none.prePath, "");
}

class SequenceFileIo : public ::testing::Test {
 protected:
  hxtest::TempFolder folder_{"hx_seqfile_"};
  const fs::path dir_ = folder_.path();
};

TEST_F(SequenceFileIo, ReadFillsTheEditorCopies) {
  SpitFile(dir_ / "a.gb", kGenBank);
  Document st;
  EditModel model;
  model.SetTextRaw("0123456789");
  model.SetSelection(5, 2);
  std::string sequence;
  ASSERT_TRUE(ReadSequenceFile((dir_ / "a.gb").string(), st, sequence));
  model.LoadText(sequence);
  EXPECT_EQ(st.seqFormat, SeqFormat::GenBank);
  EXPECT_EQ(model.Text(), "acgtacgtacgt");
  EXPECT_EQ(model.UndoText(), model.Text());
  EXPECT_EQ(st.seqHeader.substr(0, 5), "LOCUS");
  EXPECT_EQ(model.SelStart(), 0u);
  EXPECT_EQ(model.SelLength(), 0u);
}

TEST_F(SequenceFileIo, FailedReadLeavesTheRecordAsItWas) {
  Document st;
  st.seqFormat = SeqFormat::Embl;
  st.seqHeader = "ID   keep\r\n";
  std::string sequence = "acgt";
  for (const fs::path& p : {dir_ / "missing.gb", dir_}) {
    FileResult r = ReadSequenceFile(p.string(), st, sequence);
    EXPECT_FALSE(r) << p;
    EXPECT_NE(r.message.find(p.string()), std::string::npos) << r.message;
    EXPECT_EQ(st.seqFormat, SeqFormat::Embl);
    EXPECT_EQ(st.seqHeader, "ID   keep\r\n");
    EXPECT_EQ(sequence, "acgt");
  }
}

TEST_F(SequenceFileIo, WriteThenReadGivesTheSameRecord) {
  Document st;
  st.seqFormat = SeqFormat::GenBank;
  st.seqHeader = "LOCUS       a\r\nORIGIN      \r\n";
  const std::string text = std::string(1234, 'g') + "aTTc";
  const std::string path = (dir_ / "out.gb").string();
  ASSERT_TRUE(WriteSequenceFile(st.seqFormat, st.seqHeader, text, path));
  Document back;
  std::string backText;
  ASSERT_TRUE(ReadSequenceFile(path, back, backText));
  EXPECT_EQ(backText, text);
  EXPECT_EQ(back.seqHeader, st.seqHeader);
  EXPECT_EQ(back.seqFormat, SeqFormat::GenBank);
  EXPECT_EQ(SlurpFile(path), FormatSequenceFile(st.seqFormat, st.seqHeader, text));
}

TEST_F(SequenceFileIo, DescriptionTextIsWrittenAsTheSequence) {
  const std::string path = (dir_ / "d.gb").string();
  ASSERT_TRUE(WriteSequenceFile(SeqFormat::GenBank, "LOCUS a\r\nORIGIN\r\n", "two words", path));
  EXPECT_EQ(SlurpFile(path), "LOCUS a\r\nORIGIN\r\n        1 two words\r\n//\r\n");
}

TEST_F(SequenceFileIo, FailedWriteIsReported) {
  const Document st;
  const std::string text = "acgt";
  FileResult missing = WriteSequenceFile(st.seqFormat, st.seqHeader, text, (dir_ / "no" / "such" / "x.nuc").string());
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.message.empty());
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(WriteSequenceFile(st.seqFormat, st.seqHeader, text, "/dev/full")) << "disk full";
  }
}

TEST_F(SequenceFileIo, FailedWriteKeepsTheOldFile) {
  const Document st;
  const std::string text = "acgt";
  const fs::path old = dir_ / "old.nuc";
  SpitFile(old, "precious\r\n");
  fs::permissions(old, fs::perms(0644));
  // Read-only for everyone; the write runs without root, which would ignore that.
  fs::permissions(dir_, fs::perms(0555));
  const bool denied = hxtest::RunUnprivileged([&] { return !WriteSequenceFile(st.seqFormat, st.seqHeader, text, old.string()); });
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_TRUE(denied);
  EXPECT_EQ(SlurpFile(old), "precious\r\n");
}

TEST(ReadSequenceFile, BundledSamples) {
  const struct {
    const char* file;
    SeqFormat format;
  } cases[] = {{"ECOLAC.gb", SeqFormat::GenBank},
               {"J01636.embl", SeqFormat::Embl},
               {"AB031077.embl", SeqFormat::Embl}};
  for (const auto& c : cases) {
    const std::string path = std::string(HX_SOURCE_DIR) + "/data/" + c.file;
    Document st;
    std::string sequence;
    ASSERT_TRUE(ReadSequenceFile(path, st, sequence)) << c.file;
    EXPECT_EQ(st.seqFormat, c.format) << c.file;
    EXPECT_FALSE(sequence.empty()) << c.file;
    // The header ends at the line that starts the sequence.
    std::string lastLine = st.seqHeader.substr(st.seqHeader.rfind("\r\n", st.seqHeader.size() - 3) + 2);
    EXPECT_TRUE(lastLine.rfind(c.format == SeqFormat::GenBank ? "ORIGIN" : "SQ", 0) == 0) << lastLine;
  }
}

}  // namespace
}  // namespace helixor
