#include "helixor/analysis/presentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "helixor/core/sequence_tables.h"
#include "platform/atomic_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

namespace fs = std::filesystem;

TEST(WholeNumberValue, Cases) {
  const struct {
    std::string text;
    int64_t value;
  } cases[] = {{"100", 100}, {" 12 ", 12}, {"12.7", 12}, {"abc", 0}, {"", 0}, {"-5", -5}, {"7x", 7}};
  for (const auto& c : cases) EXPECT_EQ(WholeNumberValue(c.text), c.value) << c.text;
}

class PresentationTest : public testing::Test {
 protected:
  void SetUp() override {
    document_.currentPath = (dir_ / "seq.nuc").string();
    document_.resPath = (dir_ / "seq.res").string();
    document_.tmpPath = (dir_ / "seq.tmp").string();
    document_.docPath = (dir_ / "seq.doc").string();
    text_ = "ATGGCCTAAGGC";
    settings_.outputLine = "10";
    settings_.outputNum = 0;
    settings_.outputComp = false;
    settings_.outputOrfOn = false;
    settings_.outputRes = false;
    settings_.openEditor = false;
    settings_.editor = "/usr/bin/viewer";
    hooks_.showMessage = [this](const std::string& m) { messages_.push_back(m); };
    hooks_.startViewer = [this](const std::string& p, const std::string& f) { viewer_.push_back(p + "|" + f); };
  }

  std::string Read(const std::string& path) {
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    return hxtest::SlurpFile(path);
  }
  // As the window does: the outcome's setting and undo text are taken over.
  PresentationOutcome Run() {
    PresentationOutcome out = MakePresentation(text_, selection_, document_, settings_, hooks_);
    if (out.outputOrf) settings_.outputOrf = *out.outputOrf;
    if (out.undoTextIsText) undoText_ = text_;
    return out;
  }

  hxtest::TempFolder folder_{"present_"};
  const fs::path dir_ = folder_.path();
  Document document_;
  std::string text_;
  Selection selection_;
  std::string undoText_;
  Settings settings_;
  ResultHooks hooks_;
  std::vector<std::string> messages_, viewer_;
};

TEST_F(PresentationTest, RulerAbove) {
  ASSERT_TRUE(Run().written);
  EXPECT_EQ(Read(document_.tmpPath), "        10\r\nATGGCCTAAGGC\r\n");
  EXPECT_EQ(Read(document_.docPath), "        10\r\nATGGCCTAAG\r\nGC\r\n");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PresentationTest, RunningNumberAlong) {
  settings_.outputNum = 1;
  ASSERT_TRUE(Run().written);
  EXPECT_EQ(Read(document_.tmpPath), "ATGGCCTAAGGC\r\n");
  EXPECT_EQ(Read(document_.docPath), "ATGGCCTAAG 10\r\nGC         12\r\n           12\r\n");
}

TEST_F(PresentationTest, ComplementAndAminoAcidLines) {
  const struct {
    int comp, orf;
    std::string tmp;
  } cases[] = {
      {1, -1, "        10\r\nATGGCCTAAGGC\r\nTACCGGATTCCG\r\n"},
      {0, 3, "        10\r\nATGGCCTAAGGC\r\nM  A  *  G  \r\n"},
      {0, 6, "        10\r\nATGGCCTAAGGC\r\nH  G  L  A  \r\n"},
      // Later frames: the codons cut short by the end read "?".
      {0, 4, "        10\r\nATGGCCTAAGGC\r\n W  P  K  ?  \r\n"},
      {0, 5, "        10\r\nATGGCCTAAGGC\r\n  G  L  R  ?  \r\n"},
      {0, 2, "        10\r\nATGGCCTAAGGC\r\nH  G  L  A  \r\n P  R  L  ?  \r\n  A  *  P  ?  \r\n"},
  };
  for (const auto& c : cases) {
    settings_.outputComp = c.comp != 0;
    settings_.outputOrfOn = c.orf >= 0;
    settings_.outputOrf = c.orf;
    ASSERT_TRUE(Run().written);
    EXPECT_EQ(Read(document_.tmpPath), c.tmp) << c.orf;
  }
}

TEST_F(PresentationTest, AminoLinesUseTheChosenGeneticCode) {
  // AGA, TGA, ATA and TCT: table 2 (vertebrate mitochondria) reads AGA as a stop, TGA as W
  // and ATA as M; the reverse frame ends in the complement of TCT, AGA again.
  text_ = "AGATGAATATCT";
  const struct {
    int code, orf;
    std::string aminoLine;
  } cases[] = {
      {1, 3, "R  *  I  S  "}, {2, 3, "*  W  M  S  "}, {1, 6, "S  S  Y  R  "}, {2, 6, "S  S  Y  *  "},
      // A number that names no table reads as table 1.
      {7, 3, "R  *  I  S  "},
  };
  for (const auto& c : cases) {
    settings_.geneticCode = c.code;
    settings_.outputOrfOn = true;
    settings_.outputOrf = c.orf;
    ASSERT_TRUE(Run().written);
    EXPECT_EQ(Read(document_.tmpPath), "        10\r\n" + text_ + "\r\n" + c.aminoLine + "\r\n")
        << "table " << c.code << ", frames " << c.orf;
    // The document is cut from the same lines: its first block holds the line's first ten places.
    const std::string doc = Read(document_.docPath);
    EXPECT_NE(doc.find(c.aminoLine.substr(0, 10) + "\r\n"), std::string::npos) << doc;
  }
}

TEST_F(PresentationTest, AmbiguousCodonsReadAsTheOneAminoAcidTheyName) {
  // NCC is T or P, its reverse complement GGN only G; YAR is Q or a stop, its reverse
  // complement YTR only L; X is no nucleotide letter on either strand.
  text_ = "NCCXCCYARGGN";
  const struct {
    int orf;
    std::string aminoLine;
  } cases[] = {{3, "?  ?  ?  G  "}, {6, "G  ?  L  ?  "}};
  for (const auto& c : cases) {
    settings_.outputOrfOn = true;
    settings_.outputOrf = c.orf;
    ASSERT_TRUE(Run().written);
    EXPECT_EQ(Read(document_.tmpPath), "        10\r\n" + text_ + "\r\n" + c.aminoLine + "\r\n") << "frames " << c.orf;
  }
}

TEST_F(PresentationTest, SelectionChoosesTheFrameAndBlanksTheRest) {
  settings_.outputOrfOn = true;
  settings_.outputOrf = 0;
  settings_.adjustOrf = true;
  selection_ = {3, 6};
  undoText_ = "something else";
  const PresentationOutcome out = Run();
  ASSERT_TRUE(out.written);
  EXPECT_EQ(out.outputOrf, 3);  // the setting is to change
  EXPECT_EQ(settings_.outputOrf, 3);
  EXPECT_TRUE(out.undoTextIsText);
  EXPECT_EQ(undoText_, text_);
  EXPECT_EQ(Read(document_.tmpPath), "        10\r\nATGGCCTAAGGC\r\n   A  *     \r\n");
  EXPECT_EQ(Read(document_.docPath), "        10\r\nATGGCCTAAG\r\n   A  *\r\nGC\r\n");
}

TEST_F(PresentationTest, EnzymeNamesInRows) {
  settings_.outputRes = true;
  ASSERT_TRUE(platform::WriteFileAtomically(
      document_.resPath, "E1abc\tGAATT\t[2]\t 1\t 7\r\nE3\tGRCGYC\t[-1]\r\nE4\tAAA\t[0]\r\nE2\tX\t[1]\t 3."));
  ASSERT_TRUE(Run().written);
  const std::string blanks30(30, ' ');
  const std::string row0 = "E1abc E1abc" + std::string(19, ' ');
  const std::string row1 = "  E2" + std::string(26, ' ');
  EXPECT_EQ(Read(document_.tmpPath), "        10\r\nATGGCCTAAGGC\r\n" + row0 + "\r\n" + row1 + "\r\n");
  EXPECT_EQ(Read(document_.docPath), "        10\r\nATGGCCTAAG\r\nE1abc E1ab\r\n  E2\r\nGC\r\nc\r\n");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PresentationTest, NamesStayInsideTheirRow) {
  settings_.outputRes = true;
  settings_.outputNum = 2;  // neither ruler nor numbers
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  ASSERT_TRUE(platform::WriteFileAtomically(
      document_.resPath, longName + "\tS\t[4]\t 12\t 40\t 0\t 12\r\n"));
  ASSERT_TRUE(Run().written);
  const std::string row0 = std::string(11, ' ') + longName.substr(0, 19);
  const std::string row1 = std::string(11, ' ') + longName.substr(0, 19);
  EXPECT_EQ(Read(document_.tmpPath), "ATGGCCTAAGGC\r\n" + row0 + "\r\n" + row1 + "\r\n");
}

// Result lines longer than a read chunk, with a CR LF split across the chunk edge.
TEST_F(PresentationTest, LongResultLines) {
  settings_.outputRes = true;
  settings_.outputNum = 2;
  const size_t n = 30000;
  text_ = std::string(n, 'A');
  std::string first = "E1\tA\t[x]";
  for (size_t p = 1; p <= n; p += 2) first += "\t " + std::to_string(p);
  ASSERT_LT(first.size(), 131071u);
  first += std::string(131071 - first.size(), ' ');  // trailing blanks of the last field; CR ends the second chunk
  std::string second = "E2\tA\t[x]";
  for (size_t p = 2; p <= n; p += 2) second += "\t " + std::to_string(p);
  ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, first + "\r\n" + second + "\r\n"));
  ASSERT_TRUE(Run().written);
  std::string row0, row1;
  for (size_t i = 0; i < n / 2; ++i) row0 += "E1";
  row1 = " ";
  for (size_t i = 0; i < n / 2; ++i) row1 += "E2";
  row0.resize(n + 18, ' ');
  row1.resize(n + 18, ' ');
  EXPECT_EQ(Read(document_.tmpPath), text_ + "\r\n" + row0 + "\r\n" + row1 + "\r\n");
}

TEST_F(PresentationTest, CrowdedPositionWarnsOnce) {
  settings_.outputRes = true;
  std::string res;
  for (int i = 0; i < 150; ++i) res += "X" + std::to_string(i % 10) + "\tA\t[1]\t 5\r\n";
  ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, res));
  ASSERT_TRUE(Run().written);
  EXPECT_EQ(messages_, std::vector<std::string>{UnexpectedErrorMessage});
  const std::string tmp = Read(document_.tmpPath);
  const std::string head = "        10\r\nATGGCCTAAGGC\r\n";
  EXPECT_EQ(tmp.size(), head.size() + 150 * 32);
  EXPECT_EQ(tmp.substr(head.size() + 149 * 32, 32), "    X9" + std::string(24, ' ') + "\r\n");
}

TEST_F(PresentationTest, MissingOrEmptyResultFile) {
  settings_.outputRes = true;
  ASSERT_TRUE(platform::WriteFileAtomically(document_.docPath, "old doc"));
  for (int round = 0; round < 2; ++round) {
    messages_.clear();
    PresentationOutcome out = Run();
    EXPECT_FALSE(out.written);
    EXPECT_EQ(messages_, std::vector<std::string>{NoRestrictionFileMessage});
    EXPECT_EQ(Read(document_.docPath), "old doc");
    EXPECT_EQ(Read(document_.tmpPath), "        10\r\nATGGCCTAAGGC\r\n");
    EXPECT_TRUE(fs::exists(document_.resPath));  // created empty the first time
  }
}

TEST_F(PresentationTest, Refusals) {
  const struct {
    std::string line;
    bool clearNames;
    std::string message;
  } cases[] = {
      {"10", true, NoSequenceFileMessage},
      {"0", false, LineWidthMessage},
      {"-3", false, LineWidthMessage},
      {"abc", false, LineWidthMessage},
      {"40000", false, LineWidthMessage},
  };
  for (const auto& c : cases) {
    Document document = document_;
    if (c.clearNames) document.tmpPath = document.docPath = document.resPath = "";
    settings_.outputLine = c.line;
    messages_.clear();
    PresentationOutcome out = MakePresentation(text_, selection_, document, settings_, hooks_);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(messages_, std::vector<std::string>{c.message}) << c.line;
    EXPECT_FALSE(fs::exists(document_.docPath));
    EXPECT_FALSE(fs::exists(document_.tmpPath));
  }
}

TEST_F(PresentationTest, EmptySequenceDoesNothing) {
  text_.clear();
  PresentationOutcome out = Run();
  EXPECT_FALSE(out.written);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(fs::exists(document_.tmpPath));
}

TEST_F(PresentationTest, OpensTheViewerWhenAsked) {
  settings_.openEditor = true;
  ASSERT_TRUE(Run().written);
  EXPECT_EQ(viewer_, std::vector<std::string>{"/usr/bin/viewer|" + document_.docPath});
}

TEST_F(PresentationTest, UnwritableDocumentLeavesNoPartialFile) {
  document_.docPath = (dir_ / "missing" / "seq.doc").string();
  PresentationOutcome out = Run();
  EXPECT_TRUE(out.layoutWritten);
  EXPECT_FALSE(out.written);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("seq.doc"), std::string::npos);
}

// The picture built whole in memory, step by step as the layout rules read, to check the
// streamed one against.
struct Model {
  std::vector<std::string> lines;
  std::string doc;
};

Model BuildModel(const std::string& q, const Settings& s, size_t selStart, size_t selLength,
                 const std::vector<std::pair<std::string, std::vector<int64_t>>>& enzymes) {
  Model m;
  const int64_t n = static_cast<int64_t>(q.size());
  if (s.outputNum == 0) {
    std::string ruler;
    for (int64_t i = 10; i <= n; i += 10) {
      std::string d = std::to_string(i);
      ruler += std::string(10 - d.size(), ' ') + d;
    }
    m.lines.push_back(ruler);
  }
  m.lines.push_back(q);
  if (s.outputComp) {
    std::string c = q;
    for (char& ch : c) {
      std::string one(1, ch);
      ReverseComplement(one);
      ch = one[0];
    }
    m.lines.push_back(c);
  }
  if (s.outputOrfOn) {
    const int frames[9][6][2] = {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}},
                                 {{0, 0}, {0, 1}, {0, 2}, {-1}},
                                 {{1, 0}, {1, 1}, {1, 2}, {-1}},
                                 {{0, 0}, {-1}}, {{0, 1}, {-1}}, {{0, 2}, {-1}},
                                 {{1, 0}, {-1}}, {{1, 1}, {-1}}, {{1, 2}, {-1}}};
    const int64_t ss = static_cast<int64_t>(selStart), sn = static_cast<int64_t>(selLength);
    for (int k = 0; k < 6 && frames[s.outputOrf][k][0] >= 0; ++k) {
      const int strand = frames[s.outputOrf][k][0], frame = frames[s.outputOrf][k][1];
      std::string line(static_cast<size_t>(frame), ' ');
      const std::string padded = q + "  ";
      for (int64_t i = 1; i <= n; i += 3) {
        std::string codon = static_cast<size_t>(i - 1 + frame) < padded.size()
                                ? padded.substr(static_cast<size_t>(i - 1 + frame), 3)
                                : std::string();
        if (strand == 1) ReverseComplement(codon);
        TranslateDna(codon);
        if (sn > 0 && (i < ss - 1 || i > ss + sn - 2)) codon = " ";
        line += codon + "  ";
      }
      m.lines.push_back(line);
    }
  }
  if (s.outputRes) {
    const size_t width = q.size() + 18;
    std::vector<std::string> rows(1, std::string(width, ' '));
    for (const auto& [name, positions] : enzymes) {
      for (int64_t p : positions) {
        if (p < 1 || static_cast<size_t>(p) > width) continue;
        const std::string placed = name.substr(0, width - static_cast<size_t>(p - 1));
        size_t r = 0;
        for (;;) {
          if (r == rows.size()) rows.emplace_back(width, ' ');
          if (rows[r].substr(static_cast<size_t>(p - 1), placed.size()).find_first_not_of(' ') == std::string::npos) break;
          ++r;
        }
        rows[r].replace(static_cast<size_t>(p - 1), placed.size(), placed);
      }
    }
    m.lines.insert(m.lines.end(), rows.begin(), rows.end());
  }
  const int64_t w = WholeNumberValue(s.outputLine);
  int64_t total = 0;
  for (int64_t b = 1; b <= n + w; b += w) {
    for (size_t k = 0; k < m.lines.size(); ++k) {
      const std::string& line = m.lines[k];
      std::string slice = static_cast<size_t>(b - 1) < line.size() ? line.substr(static_cast<size_t>(b - 1), static_cast<size_t>(w)) : "";
      slice.resize(static_cast<size_t>(w), ' ');
      if (s.outputNum == 1 && k == 0) {
        const size_t first = slice.find_first_not_of(' ');
        if (first != std::string::npos) total += static_cast<int64_t>(slice.find_last_not_of(' ') - first + 1);
        slice += " " + std::to_string(total);
      }
      const size_t last = slice.find_last_not_of(' ');
      if (last == std::string::npos) continue;
      m.doc += slice.substr(0, last + 1) + "\r\n";
    }
  }
  return m;
}

TEST_F(PresentationTest, AgreesWithAWholePictureModel) {
  std::mt19937 rng(5);
  const std::string letters = "ACGTacgtN-";
  for (int round = 0; round < 40; ++round) {
    const size_t n = 1 + rng() % 400;
    std::string q;
    for (size_t i = 0; i < n; ++i) q += letters[rng() % letters.size()];
    text_ = q;
    selection_.start = rng() % n;
    selection_.length = (rng() % 3 == 0) ? 0 : rng() % (n - selection_.start + 1);
    settings_.outputLine = std::to_string(1 + rng() % 40);
    settings_.outputNum = static_cast<int>(rng() % 2);
    settings_.outputComp = rng() % 2 != 0;
    settings_.outputOrfOn = rng() % 2 != 0;
    settings_.outputOrf = static_cast<int>(rng() % 9);
    settings_.adjustOrf = rng() % 2 != 0;
    settings_.outputRes = true;
    if (settings_.adjustOrf && selection_.length > 0 && settings_.outputOrfOn)
      settings_.outputOrf = static_cast<int>(selection_.start % 3) + 3;
    std::vector<std::pair<std::string, std::vector<int64_t>>> enzymes;
    std::string res;
    for (int e = 0; e < 12; ++e) {
      std::string name = "Enz" + std::string(rng() % 6, 'a' + static_cast<char>(e));
      std::vector<int64_t> positions;
      res += name + "\tSITE\t[x]";
      for (int k = rng() % 8; k > 0; --k) {
        const int64_t p = 1 + static_cast<int64_t>(rng() % (n + 2));
        positions.push_back(p);
        res += "\t " + std::to_string(p) + (rng() % 2 ? "." : "");
      }
      res += "\r\n";
      enzymes.emplace_back(name, positions);
    }
    ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, res));
    const Model model = BuildModel(q, settings_, selection_.start, selection_.length, enzymes);
    messages_.clear();
    ASSERT_TRUE(Run().written) << round;
    std::string tmp;
    for (const std::string& line : model.lines) tmp += line + "\r\n";
    EXPECT_EQ(Read(document_.tmpPath), tmp) << "round " << round;
    EXPECT_EQ(Read(document_.docPath), model.doc) << "round " << round;
  }
}


// Hundreds of names stacked over a short sequence, in several name lengths (one with a
// blank inside): the rows must be those of the plain first-free-row rule, however deep.
TEST_F(PresentationTest, CrowdedStacksAgreeWithAWholePictureModel) {
  std::mt19937 rng(11);
  for (int round = 0; round < 6; ++round) {
    const size_t n = 20 + rng() % 60;
    std::string q;
    for (size_t i = 0; i < n; ++i) q += "ACGT"[rng() % 4];
    text_ = q;
    selection_ = {};
    settings_.outputLine = std::to_string(7 + rng() % 30);
    settings_.outputNum = 0;
    settings_.outputRes = true;
    std::vector<std::pair<std::string, std::vector<int64_t>>> enzymes;
    std::string res;
    for (int e = 0; e < 10; ++e) {
      std::string name = e == 3 ? "Eco RI" : "E" + std::string(rng() % 7, 'a' + static_cast<char>(e));
      std::vector<int64_t> positions;
      res += name + "\tSITE\t[x]";
      for (int k = 300 + rng() % 200; k > 0; --k) {
        const int64_t p = 1 + static_cast<int64_t>(rng() % (n + 18));
        positions.push_back(p);
        res += "\t " + std::to_string(p);
      }
      res += "\r\n";
      enzymes.emplace_back(name, positions);
    }
    ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, res));
    const Model model = BuildModel(q, settings_, 0, 0, enzymes);
    ASSERT_GT(model.lines.size(), 150u) << "the fixture must pile names deep";
    ASSERT_TRUE(Run().written) << round;
    std::string tmp;
    for (const std::string& line : model.lines) tmp += line + "\r\n";
    EXPECT_EQ(Read(document_.tmpPath), tmp) << "round " << round;
    EXPECT_EQ(Read(document_.docPath), model.doc) << "round " << round;
  }
}


// Past sixteen rows: a name goes to the first row where its own columns are free, even when
// that row holds a name just before them.
TEST_F(PresentationTest, DeepRowsTakeTheFirstRowFreeWhereTheNameGoes) {
  text_ = std::string(30, 'A');
  settings_.outputLine = "30";
  settings_.outputRes = true;
  const std::vector<std::pair<std::string, std::vector<int64_t>>> enzymes = {
      {"AAAAAAAAAA", std::vector<int64_t>(20, 5)},  // rows 0 to 19 over columns 5 to 14
      {"BBB", std::vector<int64_t>(21, 1)},         // rows 0 to 20 over columns 1 to 3
      {"CCC", {5}},                                 // row 20: free at 5 to 7
  };
  std::string res;
  for (const auto& [name, positions] : enzymes) {
    res += name + "\tSITE\t[x]";
    for (int64_t p : positions) res += "\t " + std::to_string(p);
    res += "\r\n";
  }
  ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, res));
  const Model model = BuildModel(text_, settings_, 0, 0, enzymes);
  ASSERT_TRUE(Run().written);
  std::string tmp;
  for (const std::string& line : model.lines) tmp += line + "\r\n";
  EXPECT_EQ(Read(document_.tmpPath), tmp);
  EXPECT_NE(tmp.find("BBB CCC"), std::string::npos) << "the fixture must put CCC beside BBB";
}

// A sequence wide enough that the name rows are laid down in many pieces: names at the
// seams of the pieces, one result line whose positions run twice from low to high (as for
// both strands), names stacked deep over a few columns and a few thousand in one stretch.
TEST_F(PresentationTest, WideRowsAgreeWithAWholePictureModel) {
  std::mt19937 rng(23);
  for (int round = 0; round < 3; ++round) {
    const size_t n = 140'000 + rng() % 5'000;
    std::string q(n, 'A');
    for (char& c : q) c = "ACGTacgt"[rng() % 8];
    text_ = q;
    selection_ = {};
    settings_.outputLine = std::to_string(61 + rng() % 80);
    settings_.outputNum = static_cast<int>(round % 2);
    settings_.outputComp = true;
    settings_.outputOrfOn = true;
    settings_.outputOrf = static_cast<int>(rng() % 9);
    settings_.adjustOrf = false;
    settings_.outputRes = true;
    std::vector<std::pair<std::string, std::vector<int64_t>>> enzymes;
    auto add = [&](std::string name, std::vector<int64_t> positions) { enzymes.emplace_back(std::move(name), std::move(positions)); };
    for (int e = 0; e < 8; ++e) {
      std::vector<int64_t> seams;
      for (int64_t seam : {65'536, 131'072}) {
        for (int k = -14; k <= 3; ++k) seams.push_back(seam + k + e);
      }
      add(e == 2 ? "Bam HI" : "Seam" + std::string(static_cast<size_t>(e), 'x'), seams);
    }
    std::vector<int64_t> strands;
    for (int pass = 0; pass < 2; ++pass)
      for (int64_t p = 1 + pass * 7; p <= static_cast<int64_t>(n); p += 997) strands.push_back(p);
    add("BothStrands", strands);
    for (int e = 0; e < 80; ++e) {
      std::vector<int64_t> stacked;
      for (int k = 0; k < 3; ++k) stacked.push_back(70'000 + static_cast<int64_t>(rng() % 40));
      std::sort(stacked.begin(), stacked.end());
      add("D" + std::string(static_cast<size_t>(e % 9), static_cast<char>('a' + e % 26)), stacked);
    }
    std::vector<int64_t> many;
    for (int64_t p = 90'000; p < 94'000; p += 2) many.push_back(p + static_cast<int64_t>(rng() % 2));
    add("Many", many);
    std::string res;
    for (const auto& [name, positions] : enzymes) {
      res += name + "\tSITE\t[x]";
      for (int64_t p : positions) res += "\t " + std::to_string(p);
      res += "\r\n";
    }
    ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, res));
    const Model model = BuildModel(q, settings_, 0, 0, enzymes);
    ASSERT_GT(model.lines.size(), 40u) << "the fixture must stack names";
    messages_.clear();
    ASSERT_TRUE(Run().written) << round;
    std::string tmp;
    for (const std::string& line : model.lines) tmp += line + "\r\n";
    EXPECT_TRUE(Read(document_.tmpPath) == tmp) << "round " << round;
    EXPECT_TRUE(Read(document_.docPath) == model.doc) << "round " << round;
  }
}

// The result file is read in pieces of 64 KiB; a "[-1]" or "[0]" split between two of them
// still keeps its line out of the picture, and the lines after it are placed.
TEST_F(PresentationTest, NoHitMarksSplitBetweenReadsSkipTheLine) {
  settings_.outputRes = true;
  const std::string marks[] = {"[-1]", "[0]"};
  for (const std::string& mark : marks) {
    for (size_t split = 0; split <= mark.size(); ++split) {
      // The mark of the second line starts `split` bytes before the 65536th byte.
      const std::string second = "Skip\tSITE\t" + mark + "\t 3\r\n";
      const size_t first = 65536 - split - second.find(mark);
      std::string res = "Pad\tSITE\t[1]\t 5";
      res += std::string(first - res.size() - 2, 'x') + "\r\n";
      res += second + "Keep\tSITE\t[1]\t 1\r\n";
      ASSERT_EQ(res.find(mark, 65000), 65536 - split);
      ASSERT_TRUE(platform::WriteFileAtomically(document_.resPath, res));
      ASSERT_TRUE(Run().written);
      const std::string tmp = Read(document_.tmpPath);
      EXPECT_EQ(tmp.find("Skip"), std::string::npos) << mark << " split " << split;
      EXPECT_NE(tmp.find("Keep"), std::string::npos) << mark << " split " << split;
    }
  }
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

// The layout and the blocks held as strings; refuses bytes once `room` is used up.
struct StringSink : PresentationSink {
  bool Layout(std::string_view bytes) override { return Take(layout, bytes); }
  bool LayoutAt(uint64_t offset, char* out, size_t count) override {
    if (offset + count > layout.size()) return false;
    layout.copy(out, count, static_cast<size_t>(offset));
    return true;
  }
  bool Blocks(std::string_view bytes) override { return Take(blocks, bytes); }
  bool Take(std::string& into, std::string_view bytes) {
    if (layout.size() + blocks.size() + bytes.size() > room) return false;
    into.append(bytes);
    return true;
  }
  std::string layout, blocks;
  size_t room = SIZE_MAX;
};

Settings LayoutSettings() {
  Settings s;
  s.outputLine = "10";
  s.outputNum = 0;
  s.outputComp = false;
  s.outputOrfOn = false;
  return s;
}

// The same lines as Ctrl+P writes (EnzymeNamesInRows), with the result lines handed over
// directly and no file anywhere.
TEST(PresentationLayout, LinesWithoutFiles) {
  PresentationLayout layout("ATGGCCTAAGGC", {}, LayoutSettings());
  StringSink sink;
  ASSERT_TRUE(layout.WriteTextLines(sink));
  ASSERT_TRUE(layout.BeginNames());
  const std::pair<std::string, std::vector<int64_t>> hits[] = {{"E1abc", {1, 7}}, {"E2", {3}}, {"E9", {0, 40}}};
  for (const auto& [name, positions] : hits) {
    layout.NameLine(name);
    for (int64_t p : positions) layout.NamePosition(p);
    layout.NameLineDone();
  }
  layout.EndNames();
  ASSERT_TRUE(layout.WriteNameRows());
  ASSERT_TRUE(layout.WriteBlocks(sink));
  EXPECT_FALSE(layout.crowded());
  const std::string row0 = "E1abc E1abc" + std::string(19, ' ');
  const std::string row1 = "  E2" + std::string(26, ' ');
  EXPECT_EQ(sink.layout, "        10\r\nATGGCCTAAGGC\r\n" + row0 + "\r\n" + row1 + "\r\n");
  EXPECT_EQ(sink.blocks, "        10\r\nATGGCCTAAG\r\nE1abc E1ab\r\n  E2\r\nGC\r\nc\r\n");
}

// A sink that refuses part way stops the step that met it, at every stage.
TEST(PresentationLayout, RefusingSinkStopsTheStep) {
  Settings s = LayoutSettings();
  s.outputOrfOn = true;
  s.outputOrf = 0;
  s.adjustOrf = true;
  const struct {
    size_t room;
    bool textLines, blocks;
  } cases[] = {{5, false, false}, {60, true, false}, {SIZE_MAX, true, true}};
  for (const auto& c : cases) {
    PresentationLayout layout("ATGGCCTAAGGC", Selection{4, 3}, s);
    EXPECT_EQ(layout.outputOrf(), 4);  // the selection's frame
    EXPECT_TRUE(layout.translated());
    StringSink sink;
    sink.room = c.room;
    EXPECT_EQ(layout.WriteTextLines(sink), c.textLines) << c.room;
    if (c.textLines) {
      EXPECT_EQ(layout.WriteBlocks(sink), c.blocks) << c.room;
    }
    EXPECT_LE(sink.layout.size() + sink.blocks.size(), c.room);
  }
}

}  // namespace
}  // namespace helixor
