#include "helixor/files/file_dialog_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/plain_files.h"

namespace fs = std::filesystem;
using namespace helixor;

using hxtest::SlurpFile;

TEST(SplitFilter, BlanksAfterTheSemicolonBelongToTheSeparator) {
  struct Case {
    std::string filter;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"*.nuc; *.seq; *.ptn", {"*.nuc", "*.seq", "*.ptn"}},
      {"*.nuc;*.seq;*.ptn", {"*.nuc", "*.seq", "*.ptn"}},
      {"*.a;   *.b", {"*.a", "*.b"}},
      {"*.a ;*.b", {"*.a ", "*.b"}},  // a blank before ";" is part of the pattern
      {"*.*", {"*.*"}},
      {"*.a;;*.b;", {"*.a", "*.b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFilter(c.filter), c.patterns) << "filter \"" << c.filter << "\"";
}

TEST(MatchesFilter, AnyPatternMatchesIgnoringLetterCase) {
  struct Case {
    const char* filter;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.NUC; *.PTN; *.SEQ", "seq1.nuc", true},
      {"*.NUC; *.PTN; *.SEQ", "Gene.Seq", true},
      {"*.NUC; *.PTN; *.SEQ", "gene.gb", false},
      {"*.nuc; *.seq; *.ptn", "A.PTN", true},
      {"*.*", "SEQ1", true},
      {"a?.nuc", "ab.nuc", true},
      {"a?.nuc", "abc.nuc", false},
      {"a?.nuc", "a.nuc", false},
      {"*.a ;*.b", "x.a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesFilter(c.filter, c.name), c.match) << c.filter << " / " << c.name;
}

TEST(HasWildcard, StarOrQuestionMark) {
  EXPECT_TRUE(HasWildcard("*.nuc"));
  EXPECT_TRUE(HasWildcard("seq?.nuc"));
  EXPECT_FALSE(HasWildcard("seq1.nuc"));
  EXPECT_FALSE(HasWildcard(""));
}

TEST(ApplyNucRule, OnlyANameWithoutDotUnderTheNucTypeGetsNuc) {
  const std::string nuc = "*.NUC; *.PTN; *.SEQ";
  EXPECT_EQ(ApplyNucRule("SEQ1", nuc), "SEQ1.NUC");
  EXPECT_EQ(ApplyNucRule("SEQ1", "*.*"), "SEQ1");
  EXPECT_EQ(ApplyNucRule("SEQ1.GB", nuc), "SEQ1.GB");
  EXPECT_EQ(ApplyNucRule("SEQ1.", nuc), "SEQ1.");
  EXPECT_EQ(ApplyNucRule("SEQ1", "*.fa; *.fasta; *.fna; *.ffn"), "SEQ1.fa");
  EXPECT_EQ(ApplyNucRule("SEQ1.gb", "*.fa; *.fasta; *.fna; *.ffn"), "SEQ1.gb");
  // A typed filter that is no layout's file type keeps the old default.
  EXPECT_EQ(ApplyNucRule("SEQ1", "*.gb"), "SEQ1.NUC");
}

TEST(JoinDirAndName, ExactlyOneSeparator) {
  EXPECT_EQ(JoinDirAndName("/data", "a.nuc"), "/data/a.nuc");
  EXPECT_EQ(JoinDirAndName("/data/", "a.nuc"), "/data/a.nuc");
  EXPECT_EQ(JoinDirAndName("/", "a.nuc"), "/a.nuc");
  EXPECT_EQ(JoinDirAndName("", "a.nuc"), "a.nuc");
  EXPECT_EQ(WithTrailingSeparator("/data"), "/data/");
  EXPECT_EQ(WithTrailingSeparator("/data/"), "/data/");
  EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(FolderListing, FilesMatchingTheFilterAndVisibleSubfolders) {
  hxtest::TempFolder d{"hxrules"};
  for (const char* name : {"b.nuc", "A.SEQ", "c.gb", ".hidden.nuc"}) d.Put(name, "acgt\r\n");
  fs::create_directory(d.path() / "folder.nuc");
  fs::create_directory(d.path() / "Zeta");
  fs::create_directory(d.path() / "alpha");
  fs::create_directory(d.path() / ".git");

  EXPECT_EQ(ListMatchingFiles(d.path().string(), "*.nuc; *.seq"), (std::vector<std::string>{"A.SEQ", "b.nuc"}));
  EXPECT_EQ(ListMatchingFiles(d.path().string(), "*.*"), (std::vector<std::string>{"A.SEQ", "b.nuc", "c.gb"}));
  EXPECT_EQ(ListSubfolders(d.path().string()), (std::vector<std::string>{"alpha", "folder.nuc", "Zeta"}));
  EXPECT_TRUE(ListMatchingFiles((d.path() / "missing").string(), "*.*").empty());
}

TEST(FolderChain, FromTheRootDown) {
  EXPECT_EQ(FolderChain("/home/u"), (std::vector<std::string>{"/", "/home", "/home/u"}));
  EXPECT_EQ(FolderChain("/home/u/"), (std::vector<std::string>{"/", "/home", "/home/u"}));
  EXPECT_EQ(FolderChain("/"), (std::vector<std::string>{"/"}));
}

TEST(VolumeOf, LongestWholeComponentRoot) {
  const std::vector<std::string> roots = {"/", "/home", "/home2", "/media/usb"};
  EXPECT_EQ(VolumeOf("/home/u/a.nuc", roots), "/home");
  EXPECT_EQ(VolumeOf("/home", roots), "/home");
  EXPECT_EQ(VolumeOf("/home2/x", roots), "/home2");
  EXPECT_EQ(VolumeOf("/homework/x", roots), "/");
  EXPECT_EQ(VolumeOf("/media/usb/seq", roots), "/media/usb");
  EXPECT_EQ(VolumeOf("relative", roots), "");
}

TEST(ChangeSeqFormat, KeepsTheOldHeaderAndTranslatesIt) {
  hxtest::TempFolder d{"hxrules"};
  Document s;
  s.shortName = "SEQ1.NUC";
  s.desPath = (d.path() / "SEQ1.des").string();
  s.seqFormat = SeqFormat::GenBank;
  s.seqHeader =
      "LOCUS       ECOLAC                    10 bp    DNA     linear   BCT 05-MAY-1993\r\n"
      "DEFINITION  lac.\r\nACCESSION   J01636\r\n"
      "FEATURES             Location/Qualifiers\r\n     gene            2..5\r\n"
      "                     /gene=\"lacI\"\r\nORIGIN\r\n";
  const std::string old = s.seqHeader;

  ASSERT_TRUE(ChangeSeqFormat(s, SeqFormat::Embl));
  EXPECT_EQ(SlurpFile(s.desPath), old);
  EXPECT_EQ(s.seqFormat, SeqFormat::Embl);
  // Named by the entry, not the file; the features come along.
  EXPECT_TRUE(s.seqHeader.starts_with("ID   J01636; SV 1; linear; genomic DNA; STD; PRO; 0 BP.\r\n")) << s.seqHeader;
  EXPECT_NE(s.seqHeader.find("FT   gene            2..5\r\nFT                   /gene=\"lacI\"\r\n"), std::string::npos);
  EXPECT_TRUE(s.seqHeader.ends_with("SQ   Sequence 0 BP;\r\n"));

  ASSERT_TRUE(ChangeSeqFormat(s, SeqFormat::GenBank));
  EXPECT_TRUE(s.seqHeader.starts_with("LOCUS       J01636                     0 bp    DNA     linear   BCT")) << s.seqHeader;
  EXPECT_NE(s.seqHeader.find("     gene            2..5\r\n"), std::string::npos);

  // Staden writes no header, so the one there is left alone.
  const std::string genBank = s.seqHeader;
  ASSERT_TRUE(ChangeSeqFormat(s, SeqFormat::Staden));
  EXPECT_EQ(s.seqFormat, SeqFormat::Staden);
  EXPECT_EQ(s.seqHeader, genBank);
  // From bare letters the file's name names the entry; from an entry, the entry.
  ASSERT_TRUE(ChangeSeqFormat(s, SeqFormat::Fasta));
  EXPECT_EQ(s.seqHeader, ">SEQ1\r\n");
  s.seqHeader = genBank;
  s.seqFormat = SeqFormat::GenBank;
  ASSERT_TRUE(ChangeSeqFormat(s, SeqFormat::Fasta));
  EXPECT_EQ(s.seqHeader, ">J01636 lac\r\n");
}

TEST(ChangeSeqFormat, TheSameFormatTouchesNothing) {
  hxtest::TempFolder d{"hxrules"};
  Document s;
  s.shortName = "x.nuc";
  s.desPath = (d.path() / "x.des").string();
  s.seqFormat = SeqFormat::Embl;
  s.seqHeader = "ID   x\r\nSQ\r\n";
  ASSERT_TRUE(ChangeSeqFormat(s, SeqFormat::Embl));
  EXPECT_FALSE(fs::exists(s.desPath));
  EXPECT_EQ(s.seqHeader, "ID   x\r\nSQ\r\n");
}

TEST(ChangeSeqFormat, AHeaderThatCannotBeKeptIsNotReplaced) {
  hxtest::TempFolder d{"hxrules"};
  Document s;
  s.shortName = "x.nuc";
  s.desPath = (d.path() / "gone" / "x.des").string();
  s.seqFormat = SeqFormat::GenBank;
  s.seqHeader = "LOCUS       edited by hand\r\nORIGIN\r\n";
  auto r = ChangeSeqFormat(s, SeqFormat::Embl);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("x.des"), std::string::npos);
  EXPECT_EQ(s.seqFormat, SeqFormat::GenBank);
  EXPECT_EQ(s.seqHeader, "LOCUS       edited by hand\r\nORIGIN\r\n");
}
