#include "helixor/files/sequence_formats.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <string>

#include "helixor/files/features.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/record_rules.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

TEST(SequenceFormats, EachCodeIsItsPlaceAndEachOptionNamesOneLayout) {
  std::set<std::string_view> names, options;
  size_t place = 0;
  for (const SequenceFormatInfo& f : SequenceFormats()) {
    EXPECT_EQ(static_cast<size_t>(f.code), place++) << f.name;
    EXPECT_EQ(&FormatInfo(f.code), &f) << f.name;
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_TRUE(options.insert(f.option).second) << f.option;
    EXPECT_EQ(FormatByOption(f.option), &f) << f.option;
    // A layout is read and written through the shared rules, or read whole and never written.
    if (f.decode) {
      EXPECT_EQ(f.recognition, Recognition::Content) << f.name;
      EXPECT_NE(f.recognises, nullptr) << f.name;
      EXPECT_EQ(f.write, nullptr) << f.name;
      EXPECT_TRUE(f.saveFilter.empty()) << f.name;
      ASSERT_TRUE(f.savedAs.has_value()) << f.name;
      EXPECT_TRUE(IsWritable(*f.savedAs)) << f.name;
      EXPECT_EQ(SaveFormatFor(f.code), *f.savedAs) << f.name;
      // Written layouts keep the places 0 to 4: the Save dialog's Format list is theirs.
      EXPECT_GT(static_cast<int>(f.code), static_cast<int>(SeqFormat::Fasta)) << f.name;
    } else {
      EXPECT_NE(f.read, nullptr) << f.name;
      EXPECT_NE(f.write, nullptr) << f.name;
      EXPECT_TRUE(IsWritable(f.code)) << f.name;
    }
    if (f.recognition == Recognition::Magic) {
      EXPECT_FALSE(f.magic.empty()) << f.name;
    }
    if (f.recognition == Recognition::ByKindred) {
      EXPECT_TRUE(f.kindred.has_value()) << f.name;
    }
  }
  EXPECT_EQ(FormatByOption("fastq-sanger"), nullptr);
  // The stored codes.
  EXPECT_EQ(FormatByOption("staden")->code, SeqFormat::Staden);
  EXPECT_EQ(FormatByOption("genbank")->code, SeqFormat::GenBank);
  EXPECT_EQ(FormatByOption("embl")->code, SeqFormat::Embl);
  EXPECT_EQ(FormatByOption("old-embl")->code, SeqFormat::OldEmbl);
  EXPECT_EQ(FormatByOption("fasta")->code, SeqFormat::Fasta);
}

// A file type of the dialogs lists only the layout's own extensions, so the list and the
// MIME globs cannot drift apart.
TEST(SequenceFormats, FileTypesNameOnlyTheLayoutsExtensions) {
  for (const SequenceFormatInfo& f : SequenceFormats()) {
    std::set<std::string> own;
    for (std::string_view e : f.extensions) own.insert("*." + Lower(e));
    std::vector<std::string_view> types(f.loadFilters.begin(), f.loadFilters.end());
    if (!f.saveFilter.empty()) types.push_back(f.saveFilter);
    for (std::string_view type : types) {
      for (const std::string& pattern : SplitFilter(std::string(type)))
        EXPECT_TRUE(own.count(Lower(pattern))) << f.name << ": " << pattern << " in " << type;
    }
    if (!f.saveFilter.empty()) {
      EXPECT_EQ(SaveExtensionFor(f.saveFilter), f.saveExtension) << f.name;
      EXPECT_TRUE(own.count("*" + Lower(f.saveExtension))) << f.name;
    }
  }
}

TEST(SequenceFormats, DialogListsKeepTheirOrder) {
  EXPECT_EQ(FileTypeList(DialogKind::Load),
            (std::vector<std::string>{"*.nuc; *.seq; *.ptn", "*.ptn", "*.nuc; *.seq", "*.*", "*.fa; *.fasta; *.fna; *.ffn",
                                      "*.dna", "*.fastq; *.fq", "*.gcg", "*.pir; *.nbrf", "*.ig", "*.aln; *.clustal", "*.msf", "*.phy; *.phylip", "*.sto; *.stk", "*.codata"}));
  EXPECT_EQ(FileTypeList(DialogKind::Save),
            (std::vector<std::string>{"*.NUC; *.PTN; *.SEQ", "*.*", "*.fa; *.fasta; *.fna; *.ffn"}));
}

TEST(SequenceFormats, RecognisedFromTheFront) {
  const struct {
    const char* bytes;
    SeqFormat want;
  } cases[] = {
      {"", SeqFormat::Staden},
      {"acgt\r\n", SeqFormat::Staden},
      {"LOCUS       x\r\n", SeqFormat::GenBank},
      {"ID   x\r\n", SeqFormat::Embl},
      {"ID  x\r\n", SeqFormat::Staden},  // two blanks are not the EMBL line
      {">x\r\nacgt\r\n", SeqFormat::Fasta},
      {"\r\n  \n>x\nacgt\n", SeqFormat::Fasta},  // blank lines before the defline
      {"  >x\nacgt\n", SeqFormat::Staden},        // a ">" inside the line
      {" LOCUS x\r\n", SeqFormat::Staden},
  };
  for (const auto& c : cases) EXPECT_EQ(RecogniseFormat(c.bytes).code, c.want) << c.bytes;
  EXPECT_TRUE(BeginsEntry("LOCUS       x"));
  EXPECT_TRUE(BeginsEntry("ID   x"));
  EXPECT_FALSE(BeginsEntry(">x"));
  EXPECT_FALSE(BeginsEntry("DE   x"));
}

// A pasted text loses its deflines exactly when the reader would take it for FASTA.
TEST(SequenceFormats, PasteTellsFastaAsTheReaderDoes) {
  const struct {
    const char* text;
    const char* pasted;
  } cases[] = {
      {">a\nACGT\n>b\nGG\n", "ACGT\nGG"},
      {"\n \t\n>a\rAC\r\nGT", "\n \t\nAC\nGT"},  // blank lines before the defline stay
      {"  >a\nACGT", "  >a\nACGT"},                // not at the start of its line
      {"ACGT\n>a\nGG", "ACGT\n>a\nGG"},           // the first line is sequence
      {"LOCUS x\n>a\n", "LOCUS x\n>a\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SequenceFromPaste(c.text).text, c.pasted) << c.text;
    SeqFormat format;
    std::string header, sequence;
    ParseSequenceFile(c.text, format, header, sequence);
    EXPECT_EQ(format == SeqFormat::Fasta, std::string(c.text) != c.pasted) << c.text;
  }
}

// Each layout that carries features gives them from its own table lines, and only those.
TEST(SequenceFormats, FeaturesComeFromTheLayoutsLines) {
  const std::string genbank =
      "LOCUS       x\r\nFEATURES             Location/Qualifiers\r\n     gene            1..4\r\n"
      "                     /gene=\"a\"\r\nORIGIN\r\n";
  const std::string embl = "ID   x\r\nFT   gene            1..4\r\nFT                   /gene=\"a\"\r\nSQ\r\n";
  for (const SequenceFormatInfo& f : SequenceFormats()) {
    const std::vector<Feature> fromGenBank = ReadFeatures(genbank, f.code);
    const std::vector<Feature> fromEmbl = ReadFeatures(embl, f.code);
    EXPECT_EQ(fromGenBank.size(), f.features == FeatureLines::FeaturesSection ? 1u : 0u) << f.name;
    EXPECT_EQ(fromEmbl.size(), f.features == FeatureLines::FtLines ? 1u : 0u) << f.name;
    for (const auto* list : {&fromGenBank, &fromEmbl})
      for (const Feature& feature : *list) EXPECT_EQ(feature.Name(), "a") << f.name;
  }
}

// The MIME file is installed as it is written; it must say about each layout what the table
// says: its type, every glob and every magic, and nothing the table does not.
struct MimeType {
  std::set<std::string> globs, magic;
};

std::map<std::string, MimeType> ReadMimeFile(const QString& path) {
  std::map<std::string, MimeType> types;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return types;
  QXmlStreamReader xml(&file);
  MimeType* current = nullptr;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attr = [&xml](const char* name) { return xml.attributes().value(QString(name)).toString().toStdString(); };
    if (xml.name() == QString("mime-type")) {
      current = &types[attr("type")];
    } else if (current && xml.name() == QString("glob")) {
      current->globs.insert(attr("pattern"));
    } else if (current && xml.name() == QString("match")) {
      EXPECT_EQ(attr("type"), "string");
      current->magic.insert(attr("offset") + ":" + attr("value"));
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return types;
}

TEST(SequenceFormats, MimeFileSaysWhatTheTableSays) {
  std::map<std::string, MimeType> file = ReadMimeFile(QString(HX_SOURCE_DIR) + "/desktop/helixor-mime.xml");
  ASSERT_FALSE(file.empty());
  std::map<std::string, MimeType> table;
  for (const SequenceFormatInfo& f : SequenceFormats()) {
    ASSERT_FALSE(f.mimeType.empty()) << f.name;
    MimeType& t = table[std::string(f.mimeType)];
    for (std::string_view e : f.extensions) t.globs.insert("*." + std::string(e));
    if (f.recognition == Recognition::Magic || (f.recognition == Recognition::Content && !f.magic.empty()))
      t.magic.insert(std::to_string(f.magicOffset) + ":" + std::string(f.magic));
  }
  for (const auto& [type, want] : table) {
    ASSERT_TRUE(file.count(type)) << type << " is not in the MIME file";
    EXPECT_EQ(file[type].globs, want.globs) << type;
    EXPECT_EQ(file[type].magic, want.magic) << type;
  }
  // The only other type is the restriction-site result's.
  for (const auto& [type, got] : file) {
    if (!table.count(type)) {
      EXPECT_EQ(type, "text/x-helixor-sites");
    }
  }
}

// The desktop entry and the software centre's metadata offer helixor for every layout it reads.
TEST(SequenceFormats, DesktopEntryAndMetadataOfferEveryLayout) {
  const std::string desktop = hxtest::SlurpFile(HX_SOURCE_DIR "/desktop/helixor.desktop");
  const std::string metainfo = hxtest::SlurpFile(HX_SOURCE_DIR "/desktop/helixor.metainfo.xml");
  const size_t line = desktop.find("\nMimeType=");
  ASSERT_NE(line, std::string::npos);
  const std::string types = desktop.substr(line + 10, desktop.find('\n', line + 1) - line - 10);
  for (const SequenceFormatInfo& f : SequenceFormats()) {
    const std::string type(f.mimeType);
    EXPECT_NE((";" + types).find(";" + type + ";"), std::string::npos) << type << " is not in MimeType=";
    EXPECT_NE(metainfo.find("<mediatype>" + type + "</mediatype>"), std::string::npos) << type;
  }
}

}  // namespace
}  // namespace helixor
