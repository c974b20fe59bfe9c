#include "helixor/files/features.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helixor/core/genetic_codes.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// "key first last strand|" per feature, 1-based; a between-bases site shows the bases
// either side. The expected texts below were checked against Biopython 1.80 on the same files.
std::string Summary(const std::vector<Feature>& features) {
  std::string out;
  for (const auto& f : features) {
    if (!f.readable) {
      out += f.key + " unreadable|";
      continue;
    }
    const bool site = f.Start() == f.End();
    out += f.key + " " + std::to_string(site ? f.Start() : f.Start() + 1) + " " +
           std::to_string(site ? f.End() + 1 : f.End()) + " " + StrandText(f.FeatureStrand()) + "|";
  }
  return out;
}

struct Loaded {
  SeqFormat format = SeqFormat::Staden;
  std::string header, sequence;
};

Loaded Load(const std::string& name) {
  Loaded l;
  ParseSequenceFile(hxtest::SlurpFile(std::string(HX_SOURCE_DIR) + "/data/" + name), l.format, l.header,
                    l.sequence);
  return l;
}

TEST(Features, SamplesMatchTheReferenceReader) {
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {"ECOLAC.gb",
       "source 1 7477 +|variation 16 16 +|mRNA 51 1230 +|gene 79 1161 +|CDS 79 1161 +|"
       "misc_signal 1162 1199 +|variation 1183 1186 +|variation 1209 1211 +|variation 1212 1212 +|"
       "variation 1230 1230 +|variation 1237 1238 +|variation 1242 1245 +|mRNA 1246 4358 +|"
       "misc_signal 1246 1266 +|variation 1267 1268 +|variation 1282 1291 +|gene 1284 4358 +|"
       "CDS 1284 4358 +|gene 4410 5663 +|CDS 4410 5663 +|gene 5727 6338 +|CDS 5727 6338 +|"},
      {"J01636.embl",
       "source 1 7477 +|variation 16 16 +|mRNA 51 1230 +|CDS 79 1161 +|misc_signal 1162 1199 +|"
       "variation 1183 1186 +|variation 1209 1211 +|variation 1212 1212 +|variation 1230 1230 +|"
       "variation 1237 1238 +|variation 1242 1245 +|misc_signal 1246 1266 +|mRNA 1246 4358 +|"
       "variation 1267 1268 +|variation 1282 1291 +|CDS 1284 4358 +|CDS 4410 5663 +|"
       "CDS 5727 6338 +|"},
      {"AB031077.embl",
       "source 1 5680 +|source 1 27 +|source 28 3080 +|source 3081 5680 +|CDS 3331 4146 +|"
       "CDS 4147 4455 -|misc_feature 4385 4441 +|"},
  };
  for (const auto& c : cases) {
    const Loaded l = Load(c.file);
    EXPECT_EQ(Summary(ReadFeatures(l.header, l.format)), c.expected) << c.file;
  }
}

TEST(Features, SampleQualifiersAndFuzzyEnd) {
  const Loaded l = Load("ECOLAC.gb");
  const auto features = ReadFeatures(l.header, l.format);
  ASSERT_EQ(features.size(), 22u);
  const Feature& lacZ = features[17];
  EXPECT_EQ(lacZ.Name(), "lacZ");
  ASSERT_NE(lacZ.Qualifier("translation"), nullptr);
  // Wrapped translations join without blanks and match the letters they code for.
  const std::string& protein = *lacZ.Qualifier("translation");
  EXPECT_EQ(protein.find(' '), std::string::npos);
  EXPECT_EQ(TranslateCodingSequence(FeatureSequence(lacZ, l.sequence), *FindGeneticCode(11)), protein);
  const Feature& mrna = features[12];
  ASSERT_EQ(mrna.ranges.size(), 1u);
  EXPECT_FALSE(mrna.ranges[0].fuzzyStart);
  EXPECT_TRUE(mrna.ranges[0].fuzzyEnd);  // 1246..>4358
}

TEST(Features, Locations) {
  // start, end (0-based, half open), strand per piece, as Biopython reads them.
  struct Piece {
    size_t start, end;
    Strand strand;
  };
  const struct {
    const char* text;
    std::vector<Piece> pieces;
    bool order;
  } cases[] = {
      {"16", {{15, 16, Strand::Forward}}, false},
      {"5^6", {{5, 5, Strand::Forward}}, false},
      {"<1..>10", {{0, 10, Strand::Forward}}, false},
      {"join(12..20,30..40)", {{11, 20, Strand::Forward}, {29, 40, Strand::Forward}}, false},
      {"complement(join(50..60,70..80))", {{69, 80, Strand::Reverse}, {49, 60, Strand::Reverse}}, false},
      {"join(complement(90..95),complement(85..88))",
       {{89, 95, Strand::Reverse}, {84, 88, Strand::Reverse}},
       false},
      {"order(2..4,8..9)", {{1, 4, Strand::Forward}, {7, 9, Strand::Forward}}, true},
      {"join(1..5,complement(7..9))", {{0, 5, Strand::Forward}, {6, 9, Strand::Reverse}}, false},
      {"(10.12)..20", {{9, 20, Strand::Forward}}, false},
  };
  for (const auto& c : cases) {
    std::vector<FeatureRange> ranges;
    bool order = false;
    ASSERT_TRUE(ParseLocation(c.text, ranges, order)) << c.text;
    ASSERT_EQ(ranges.size(), c.pieces.size()) << c.text;
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].start, c.pieces[i].start) << c.text << " piece " << i;
      EXPECT_EQ(ranges[i].end, c.pieces[i].end) << c.text << " piece " << i;
      EXPECT_EQ(ranges[i].strand, c.pieces[i].strand) << c.text << " piece " << i;
    }
    EXPECT_EQ(order, c.order) << c.text;
  }
  for (const char* bad : {"join(1..5", "", "0..4", "10..5", "J00194.1:", "1..", "5^9", "complement(3..4",
                          "join(1..2,)", "abc"}) {
    std::vector<FeatureRange> ranges;
    bool order = false;
    EXPECT_FALSE(ParseLocation(bad, ranges, order)) << bad;
  }
}

const char kTable[] =
    "LOCUS       FX                       120 bp    DNA     circular SYN 01-JAN-2000\r\n"
    "FEATURES             Location/Qualifiers\r\n"
    "     CDS             join(10..20,\r\n"
    "                     30..40)\r\n"
    "                     /note=\"a note that wraps onto\r\n"
    "                     /a second line with \"\"quotes\"\"\"\r\n"
    "                     /product=\"thing\"\r\n"
    "                     /pseudo\r\n"
    "     misc_feature    join(1..5\r\n"
    "                     /label=broken\r\n"
    "     gene            complement(<100..>110)\r\n"
    "                     /locus_tag=\"FX_1\"\r\n"
    "                     /gene=\"fxA\"\r\n"
    "BASE COUNT       30 a     30 c     30 g     30 t\r\n"
    "ORIGIN      \r\n";

TEST(Features, QualifiersNamesAndUnreadableLocations) {
  const auto features = ReadFeatures(kTable, SeqFormat::GenBank);
  EXPECT_EQ(Summary(features), "CDS 10 40 +|misc_feature unreadable|gene 100 110 -|");
  // A line inside a quoted value that starts with "/" is still the value.
  EXPECT_EQ(*features[0].Qualifier("note"), "a note that wraps onto /a second line with \"quotes\"");
  EXPECT_EQ(features[0].location, "join(10..20,30..40)");
  ASSERT_NE(features[0].Qualifier("pseudo"), nullptr);
  EXPECT_EQ(*features[0].Qualifier("pseudo"), "");
  // The name: /gene before /label, /product, /locus_tag and /note.
  EXPECT_EQ(features[0].Name(), "thing");
  EXPECT_EQ(features[1].Name(), "broken");
  EXPECT_EQ(features[1].location, "join(1..5");
  EXPECT_EQ(features[2].Name(), "fxA");
  EXPECT_TRUE(features[2].ranges[0].fuzzyStart && features[2].ranges[0].fuzzyEnd);
}

TEST(Features, EmblLinesAndOtherLayouts) {
  const std::string embl =
      "ID   FX; SV 1; circular; genomic DNA; STD; SYN; 120 BP.\r\n"
      "FH   Key             Location/Qualifiers\r\n"
      "FT   CDS             complement(join(3..9,\r\n"
      "FT                   20..30))\r\n"
      "FT                   /gene=\"fxB\"\r\n"
      "XX\r\n"
      "SQ   Sequence 120 BP;\r\n";
  EXPECT_EQ(Summary(ReadFeatures(embl, SeqFormat::Embl)), "CDS 3 30 -|");
  EXPECT_EQ(Summary(ReadFeatures(embl, SeqFormat::OldEmbl)), "CDS 3 30 -|");
  EXPECT_TRUE(ReadFeatures(embl, SeqFormat::Staden).empty());
  EXPECT_TRUE(ReadFeatures(kTable, SeqFormat::Embl).empty());
}

TEST(Features, Topology) {
  EXPECT_TRUE(HeaderSaysCircular(kTable, SeqFormat::GenBank));
  EXPECT_TRUE(HeaderSaysCircular("ID   FX; SV 1; circular; DNA\r\nSQ\r\n", SeqFormat::Embl));
  EXPECT_FALSE(HeaderSaysCircular(Load("ECOLAC.gb").header, SeqFormat::GenBank));
  EXPECT_FALSE(HeaderSaysCircular("LOCUS       circularX 5 bp linear\r\n", SeqFormat::GenBank));
  EXPECT_FALSE(HeaderSaysCircular("", SeqFormat::GenBank));
}

TEST(Features, SequenceOfAReverseJoin) {
  //               1234567890
  const std::string seq = "AACCGGTTAC";
  Feature f;
  ASSERT_TRUE(ParseLocation("complement(join(1..2,5..6))", f.ranges, f.order));
  EXPECT_EQ(FeatureSequence(f, seq), "CCTT");
  ASSERT_TRUE(ParseLocation("join(9..12)", f.ranges, f.order));  // cut back at the end
  EXPECT_EQ(FeatureSequence(f, seq), "AC");
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

TEST(Features, RemotePartsAreKeptButNotHere) {
  Feature f;
  const std::string text = "join(complement(904..1015),complement(Z84723.1:15736..15872),complement(20..30))";
  ASSERT_TRUE(ParseLocation(text, f.ranges, f.order, &f.parts));
  ASSERT_EQ(f.parts.size(), 3u);
  EXPECT_EQ(f.parts[1].remote, "Z84723.1");
  EXPECT_EQ(f.parts[1].start, 15735u);
  EXPECT_EQ(f.parts[1].end, 15872u);
  ASSERT_EQ(f.ranges.size(), 2u);  // only the parts in this entry are drawn and read
  EXPECT_EQ(f.Start(), 19u);
  EXPECT_EQ(f.End(), 1015u);
  // Made anew, a reverse join is written as one complement.
  EXPECT_EQ(FormatLocation(f.parts, f.order), "complement(join(20..30,Z84723.1:15736..15872,904..1015))");
  // Wholly in another entry: readable, nothing here.
  ASSERT_TRUE(ParseLocation("AL121804.2:41..610", f.ranges, f.order, &f.parts));
  EXPECT_TRUE(f.ranges.empty());
  EXPECT_EQ(f.parts.size(), 1u);
}

TEST(Features, LocationsWrittenBackAsRead) {
  // Each reads and is written back unchanged.
  for (const char* text :
       {"16", "<16", ">16", "1..>10", "<1..10", "5^6", "7477^1", "(10.12)..20", "1..(18.20)", "order(2..4,8..9)",
        "complement(join(50..60,70..80))", "join(1..5,complement(7..9))", "join(complement(90..95),10..20)",
        "complement(<3..>9)", "join(J00194.1:100..202,1..20)", "complement(join(2691..4571,4918..5163))"}) {
    std::vector<FeatureRange> ranges, parts;
    bool order = false;
    ASSERT_TRUE(ParseLocation(text, ranges, order, &parts)) << text;
    EXPECT_EQ(FormatLocation(parts, order), text);
  }
}

TEST(Features, QualifierFormsAndLabel) {
  const auto features = ReadFeatures(
      "LOCUS       FX 120 bp    DNA     linear\r\n"
      "FEATURES             Location/Qualifiers\r\n"
      "     CDS             1..9\r\n"
      "                     /codon_start=1\r\n"
      "                     /pseudo\r\n"
      "                     /note=\"\"\r\n"
      "                     /gene=\"g1\"\r\n"
      "                     /label=\"L\"\r\n",
      SeqFormat::GenBank);
  ASSERT_EQ(features.size(), 1u);
  const Feature& f = features[0];
  ASSERT_EQ(f.qualifiers.size(), 5u);
  EXPECT_EQ(f.FormOf(0), QualifierForm::Bare);
  EXPECT_EQ(f.FormOf(1), QualifierForm::Flag);
  EXPECT_EQ(f.FormOf(2), QualifierForm::Quoted);
  EXPECT_EQ(f.Name(), "g1");   // the map's rule: /gene first
  EXPECT_EQ(f.Label(), "L");   // the lists' rule: /label first
}

}  // namespace
}  // namespace helixor

namespace helixor {
namespace {

TEST(Features, RangeOverTheOriginOfACircularEntry) {
  const std::string header =
      "LOCUS       P 3938 bp    DNA     circular SYN 01-JAN-2000\r\n"
      "FEATURES             Location/Qualifiers\r\n"
      "     promoter        3922..2\r\n"
      "     CDS             complement(3900..10)\r\n";
  EXPECT_EQ(HeaderLength(header, SeqFormat::GenBank), 3938u);
  const auto features = ReadFeatures(header, SeqFormat::GenBank);
  ASSERT_EQ(features.size(), 2u);
  ASSERT_EQ(features[0].ranges.size(), 2u);
  EXPECT_EQ(features[0].ranges[0].start, 3921u);
  EXPECT_EQ(features[0].ranges[0].end, 3938u);
  EXPECT_EQ(features[0].ranges[1].start, 0u);
  EXPECT_EQ(features[0].ranges[1].end, 2u);
  EXPECT_EQ(FeatureSequence(features[0], "tt" + std::string(3934, 'a') + "cg"), std::string(15, 'a') + "cgtt");
  // On the reverse strand it is read from base 10 down to 1, then from the end.
  ASSERT_EQ(features[1].ranges.size(), 2u);
  EXPECT_EQ(features[1].ranges[0].start, 0u);
  EXPECT_EQ(features[1].ranges[1].end, 3938u);
  // A linear entry cannot run over its origin.
  std::string linear = header;
  linear.replace(linear.find("circular"), 8, "linear  ");
  EXPECT_FALSE(ReadFeatures(linear, SeqFormat::GenBank)[0].readable);
}

}  // namespace
}  // namespace helixor
