// The translation tables against NCBI's published strings, and the coding features of the
// sample entries against their own /translation.
#include "helixor/core/genetic_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

// NCBI's "AAs" and "Starts" lines (gc.prt), codons in the order TCAG, first base slowest.
// In "Starts" NCBI marks with "*" a codon that may also end the protein.
struct NcbiTable {
  int id;
  const char* aas;
  const char* starts;
};
constexpr NcbiTable kNcbi[] = {
    {1, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M---------------M---------------M----------------------------"},
    {2, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG",
     "--------------------------------MMMM---------------M------------"},
    {3, "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "----------------------------------MM---------------M------------"},
    {4, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "--MM---------------M------------MMMM---------------M------------"},
    {5, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG",
     "---M----------------------------MMMM---------------M------------"},
    {6, "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {9, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
     "-----------------------------------M---------------M------------"},
    {10, "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {11, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M---------------M------------MMMM---------------M------------"},
    {12, "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-------------------M---------------M----------------------------"},
    {13, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG",
     "---M------------------------------MM---------------M------------"},
    {14, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {15, "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {16, "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {21, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
     "-----------------------------------M---------------M------------"},
    {22, "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {23, "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "--------------------------------M--M---------------M------------"},
    {24, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
     "---M---------------M---------------M---------------M------------"},
    {25, "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M-------------------------------M---------------M------------"},
    {26, "FFLLSSSSYY**CC*WLLLAPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-------------------M---------------M----------------------------"},
    {27, "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "--------------*--------------------M----------------------------"},
    {28, "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "----------**--*--------------------M----------------------------"},
    {29, "FFLLSSSSYYYYCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {30, "FFLLSSSSYYEECC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------"},
    {31, "FFLLSSSSYYEECCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "----------**-----------------------M----------------------------"},
    {32, "FFLLSSSSYY*WCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M---------------M------------MMMM---------------M------------"},
    {33, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
     "---M---------------M---------------M---------------M------------"},
};

// Index of the TCAG-ordered codon `i` in this program's ACGT order.
size_t AcgtIndex(size_t i) {
  static const std::string tcag = "TCAG", acgt = "ACGT";
  auto digit = [&](size_t k) { return acgt.find(tcag[k]); };
  return 16 * digit(i / 16) + 4 * digit(i / 4 % 4) + digit(i % 4);
}

TEST(GeneticCodes, EveryTableEqualsNcbisStrings) {
  ASSERT_EQ(GeneticCodeTables().size(), std::size(kNcbi));
  for (size_t t = 0; t < std::size(kNcbi); ++t) {
    const NcbiTable& ncbi = kNcbi[t];
    const GeneticCodeTable& ours = GeneticCodeTables()[t];
    SCOPED_TRACE(ncbi.id);
    EXPECT_EQ(ours.id, ncbi.id);
    for (size_t i = 0; i < 64; ++i) {
      const size_t j = AcgtIndex(i);
      EXPECT_EQ(ours.amino[j], ncbi.aas[i]) << "codon " << i;
      EXPECT_EQ(ours.starts[j] == 'M', ncbi.starts[i] == 'M') << "codon " << i;
    }
  }
}

TEST(GeneticCodes, TranslatorReadsEveryCodonWithTheTable) {
  // All 64 codons in ACGT order, as one text: the translation is the table itself.
  std::string all;
  for (char a : BaseOrder)
    for (char b : BaseOrder)
      for (char c : BaseOrder) all += {a, b, c};
  for (const GeneticCodeTable& t : GeneticCodeTables()) {
    std::string text = all;
    TranslateDna(text, t);
    EXPECT_EQ(text, t.amino) << t.id;
    // The vector kernel runs on 32 codons at a time; lower case reads the same.
    std::string lower = all + all;
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    TranslateDna(lower, t);
    EXPECT_EQ(lower, std::string(t.amino) + std::string(t.amino)) << t.id;
  }
}

// An ambiguity letter stands for the bases NCBI's IUPAC table gives it.
const struct {
  char letter;
  const char* bases;
} kAmbiguity[] = {{'R', "AG"}, {'Y', "CT"}, {'S', "CG"}, {'W', "AT"},  {'K', "GT"},  {'M', "AC"},
                  {'B', "CGT"}, {'D', "AGT"}, {'H', "ACT"}, {'V', "ACG"}, {'N', "ACGT"}};

TEST(GeneticCodes, AmbiguousCodonsReadAsTheOneAminoAcidTheyName) {
  // Every table, every codon with one ambiguity letter in any place: the letter that all
  // the plain codons it stands for share, else "?".
  for (const GeneticCodeTable& t : GeneticCodeTables()) {
    for (int place = 0; place < 3; ++place)
      for (const auto& amb : kAmbiguity)
        for (char x : BaseOrder)
          for (char y : BaseOrder) {
            std::string codon = {x, y};
            codon.insert(codon.begin() + place, amb.letter);
            std::string plain;
            for (const char* b = amb.bases; *b; ++b) {
              std::string one = codon;
              one[static_cast<size_t>(place)] = *b;
              TranslateDna(one, t);
              plain += one;
            }
            const bool same = plain.find_first_not_of(plain[0]) == std::string::npos;
            std::string got = codon;
            TranslateDna(got, t);
            ASSERT_EQ(got, std::string(1, same ? plain[0] : '?')) << "table " << t.id << " codon " << codon;
          }
  }
  // Where the tables differ, so does the reading: the same codon in tables 1, 2 and 3.
  const struct {
    int table;
    const char* dna;
    const char* protein;
  } cases[] = {
      {1, "CTNMGRAGRATR", "LRR?"}, {2, "CTNMGRAGRATR", "L?*M"}, {3, "CTNMGRAGRATR", "TRRM"},
      {11, "GGNCTNTCNTRA", "GLS*"},
  };
  for (const auto& c : cases) {
    std::string text = c.dna;
    TranslateDna(text, *FindGeneticCode(c.table));
    EXPECT_EQ(text, c.protein) << "table " << c.table;
  }
}

TEST(GeneticCodes, CodingSequenceWithAmbiguityLetters) {
  // ATG GGN CTN AAR TCN TAA: what the entry's /translation says of such a CDS.
  EXPECT_EQ(TranslateCodingSequence("ATGGGNCTNAARTCNTAA", StandardGeneticCode()), "MGLKS");
  EXPECT_EQ(TranslateCodingSequence("ATGGGNAANTAA", StandardGeneticCode()), "MG?");
}

TEST(GeneticCodes, TableOneIsTheOldTranslator) {
  for (const char* dna : {"ATGGCCTAA", "atgnccTGATAGTAA", "ATGGC", "AT", "ATG-CCTAA"}) {
    std::string a = dna, b = dna;
    TranslateDna(a);
    TranslateDna(b, StandardGeneticCode());
    EXPECT_EQ(a, b) << dna;
  }
  EXPECT_EQ(FindGeneticCode(7), nullptr);
  EXPECT_EQ(FindGeneticCode(34), nullptr);
  EXPECT_EQ(MakeCodeChoice(8, false).Table().id, 1);
}

TEST(GeneticCodes, StartCodons) {
  const CodeChoice plain = MakeCodeChoice(11, false), alt = MakeCodeChoice(11, true);
  EXPECT_TRUE(IsStartCodon(plain, 'A', 'T', 'G'));
  EXPECT_FALSE(IsStartCodon(plain, 'G', 'T', 'G'));
  EXPECT_TRUE(IsStartCodon(alt, 'g', 't', 'g'));
  EXPECT_TRUE(IsStartCodon(alt, 'T', 'T', 'G'));
  EXPECT_FALSE(IsStartCodon(alt, 'T', 'G', 'G'));
  EXPECT_FALSE(IsStartCodon(alt, 'N', 'T', 'G'));
  EXPECT_FALSE(IsStartCodon(MakeCodeChoice(6, true), 'T', 'T', 'G'));
}

// --- The coding features of the sample entries -------------------------------------------

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Cds {
  size_t from = 0, to = 0;
  bool complement = false;
  int table = 1;
  std::string translation;
};

// The simple CDS features (one span, maybe complemented) with their table and translation,
// and the entry's letters. Enough of both layouts for these files.
void ReadEntry(const std::string& text, std::vector<Cds>& features, std::string& sequence) {
  std::istringstream lines(text);
  std::string line, qualifiers;
  bool inSequence = false;
  const std::regex cdsLine(R"(^(?:FT)?\s+CDS\s+(complement\()?(\d+)\.\.(\d+)\)?\s*$)");
  std::smatch m;
  auto finish = [&] {
    if (features.empty() || qualifiers.empty()) return;
    std::smatch q;
    if (std::regex_search(qualifiers, q, std::regex(R"(/transl_table=(\d+))"))) features.back().table = std::stoi(q[1]);
    if (std::regex_search(qualifiers, q, std::regex(R"(/translation="([^"]*)\")"))) {
      for (char c : q[1].str())
        if (c >= 'A' && c <= 'Z') features.back().translation += c;
    }
    qualifiers.clear();
  };
  bool inCds = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("ORIGIN", 0) == 0 || line.rfind("SQ ", 0) == 0) {
      if (inCds) finish();
      inCds = false;
      inSequence = true;
      continue;
    }
    if (inSequence) {
      for (char c : line)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) sequence += c;
      continue;
    }
    if (std::regex_match(line, m, cdsLine)) {
      if (inCds) finish();
      features.push_back({std::stoul(m[2]), std::stoul(m[3]), m[1].matched, 1, {}});
      inCds = true;
      continue;
    }
    if (!inCds) continue;
    // Both layouts keep feature keys in column 6 and qualifiers from column 22.
    std::string columns = line.rfind("FT", 0) == 0 ? "  " + line.substr(2) : line;
    const size_t body = columns.find_first_not_of(' ');
    if (body == std::string::npos) continue;
    if (body < 21) {  // the next feature key, or the end of the table
      finish();
      inCds = false;
      continue;
    }
    if (columns[body] == '/') qualifiers += ' ';
    qualifiers += columns.substr(body);
  }
  if (inCds) finish();
}

TEST(GeneticCodes, CodingFeaturesTranslateAsTheirEntriesSay) {
  size_t checked = 0, alternativeStart = 0;
  for (const char* name : {"ECOLAC.gb", "J01636.embl", "AB031077.embl"}) {
    std::vector<Cds> features;
    std::string sequence;
    ReadEntry(Slurp(std::string(HX_SOURCE_DIR) + "/data/" + name), features, sequence);
    ASSERT_FALSE(features.empty()) << name;
    for (const Cds& f : features) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(f.from));
      ASSERT_FALSE(f.translation.empty());
      const GeneticCodeTable* table = FindGeneticCode(f.table);
      ASSERT_NE(table, nullptr);
      std::string dna = sequence.substr(f.from - 1, f.to - f.from + 1);
      if (f.complement) ReverseComplement(dna);
      for (char& c : dna) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
      EXPECT_EQ(TranslateCodingSequence(dna, *table), f.translation);
      if (dna.rfind("ATG", 0) != 0) ++alternativeStart;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 10u);
  EXPECT_GE(alternativeStart, 2u);  // lacI's GTG, in both lactose-operon files
}

}  // namespace
}  // namespace helixor
