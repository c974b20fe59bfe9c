/*
 * Builds one constant table at compile time, with an entry for each sequence layout, and answers
 * questions about layouts from it. Small constexpr functions fill the entries: writable layouts
 * get a reader and a writer, read-only ones a content check and a decoder. Recognition goes over
 * the table in three passes, and the caller then uses the function pointers of the entry it gets.
 * Lookup by code indexes the table directly, so its order must follow the SeqFormat values.
 * Nothing changes after compilation, so references and pointers into the table stay good for the
 * whole run.
 */
#include "helixor/files/sequence_formats.h"

#include <array>

#include "helixor/files/sequence_layouts.h"
#include "helixor/files/sequence_readers.h"

namespace helixor {
namespace {

using namespace std::string_view_literals;

// The entries keep spans into these arrays, so the arrays need static storage; a local one would
// leave the table pointing at nothing.
constexpr std::array kStadenExtensions = {"nuc"sv, "seq"sv, "ptn"sv};
constexpr std::array kStadenLoadFilters = {"*.nuc; *.seq; *.ptn"sv, "*.ptn"sv, "*.nuc; *.seq"sv};
constexpr std::array kGenBankExtensions = {"gb"sv, "gbk"sv, "genbank"sv};
constexpr std::array kEmblExtensions = {"embl"sv};
constexpr std::array kFastaExtensions = {"fa"sv, "fasta"sv, "fna"sv, "ffn"sv};
constexpr std::array kFastaLoadFilters = {"*.fa; *.fasta; *.fna; *.ffn"sv};

constexpr SequenceFormatInfo Staden() {
  SequenceFormatInfo f{SeqFormat::Staden, "Staden", "staden"};
  f.extensions = kStadenExtensions;
  f.loadFilters = kStadenLoadFilters;
  // This text is also the key SaveExtensionFor looks up, compared exactly, order and capitals
  // included.
  f.saveFilter = "*.NUC; *.PTN; *.SEQ";
  f.listedFirst = true;
  f.saveExtension = ".NUC";
  f.mimeType = "text/x-helixor-sequence";
  // RecogniseFormat returns this entry only when nothing else has matched, so its place at the
  // head of the table does not hide the others.
  f.recognition = Recognition::Otherwise;
  f.read = layouts::ReadBare;
  f.write = layouts::WriteBare;
  return f;
}

// GenBank and the two EMBL layouts: a header up to its sequence mark, numbered sequence
// lines, "//"; several entries may follow one another.
constexpr SequenceFormatInfo Entry(SeqFormat code, std::string_view name, std::string_view option) {
  // The braces fill the first three members in the order of the struct; the rest keep their
  // defaults.
  SequenceFormatInfo f{code, name, option};
  f.records = RecordSplit::AfterEnd;
  f.read = layouts::ReadEntry;
  f.write = layouts::WriteEntry;
  return f;
}

constexpr SequenceFormatInfo GenBank() {
  SequenceFormatInfo f = Entry(SeqFormat::GenBank, "GenBank", "genbank");
  f.extensions = kGenBankExtensions;
  f.mimeType = "text/x-genbank";
  f.recognition = Recognition::Magic;
  f.magic = "LOCUS";
  f.sequenceMark = "ORIGIN";
  f.descriptionKey = "DEFINITION";
  // The short name goes between the two: "abc" gives a LOCUS line with the name in column 13, then
  // the ORIGIN line.
  f.minimalBefore = "LOCUS       ";
  f.minimalAfter = "\r\nORIGIN      \r\n";
  f.features = FeatureLines::FeaturesSection;
  return f;
}

constexpr SequenceFormatInfo Embl() {
  SequenceFormatInfo f = Entry(SeqFormat::Embl, "EMBL", "embl");
  f.extensions = kEmblExtensions;
  f.mimeType = "text/x-embl";
  f.recognition = Recognition::Magic;
  // The three blanks are part of the mark: a bare sequence that begins with the letters ID is not
  // taken for an entry.
  f.magic = "ID   ";
  f.sequenceMark = "SQ";
  f.descriptionKey = "DE   ";
  f.minimalBefore = "ID   ";
  f.minimalAfter = "\r\nSQ   Sequence;   \r\n";
  f.features = FeatureLines::FtLines;
  return f;
}

// EMBL whose sequence lines carry no numbers; the EMBL reader tells it.
constexpr SequenceFormatInfo OldEmbl() {
  SequenceFormatInfo f = Embl();
  f.code = SeqFormat::OldEmbl;
  f.name = "old EMBL";
  f.option = "old-embl";
  // This must change together with the mark: StartsWith holds for any text when the mark is empty,
  // so with Magic left here every file not matched earlier would be old EMBL, and BeginsEntry
  // would always be true.
  f.recognition = Recognition::ByKindred;
  f.magic = {};
  f.kindred = SeqFormat::Embl;
  f.minimalBefore = "ID     ";
  return f;
}

constexpr SequenceFormatInfo Fasta() {
  SequenceFormatInfo f{SeqFormat::Fasta, "FASTA", "fasta"};
  f.extensions = kFastaExtensions;
  f.loadFilters = kFastaLoadFilters;
  f.saveFilter = kFastaLoadFilters[0];
  f.saveExtension = ".fa";
  f.mimeType = "text/x-fasta";
  f.recognition = Recognition::Defline;
  f.records = RecordSplit::Deflines;
  f.minimalBefore = ">";
  f.minimalAfter = "\r\n";
  f.read = layouts::ReadFasta;
  f.write = layouts::WriteFasta;
  return f;
}

constexpr std::array kSnapGeneExtensions = {"dna"sv};
constexpr std::array kSnapGeneLoadFilters = {"*.dna"sv};
constexpr std::array kFastqExtensions = {"fastq"sv, "fq"sv};
constexpr std::array kFastqLoadFilters = {"*.fastq; *.fq"sv};
constexpr std::array kGcgExtensions = {"gcg"sv};
constexpr std::array kGcgLoadFilters = {"*.gcg"sv};
constexpr std::array kNbrfExtensions = {"pir"sv, "nbrf"sv};
constexpr std::array kNbrfLoadFilters = {"*.pir; *.nbrf"sv};
constexpr std::array kIgExtensions = {"ig"sv};
constexpr std::array kIgLoadFilters = {"*.ig"sv};
constexpr std::array kClustalExtensions = {"aln"sv, "clustal"sv};
constexpr std::array kClustalLoadFilters = {"*.aln; *.clustal"sv};
constexpr std::array kMsfExtensions = {"msf"sv};
constexpr std::array kMsfLoadFilters = {"*.msf"sv};
constexpr std::array kPhylipExtensions = {"phy"sv, "phylip"sv};
constexpr std::array kPhylipLoadFilters = {"*.phy; *.phylip"sv};
constexpr std::array kStockholmExtensions = {"sto"sv, "stk"sv};
constexpr std::array kStockholmLoadFilters = {"*.sto; *.stk"sv};
constexpr std::array kCodataExtensions = {"codata"sv};
constexpr std::array kCodataLoadFilters = {"*.codata"sv};

constexpr std::string_view kAlignmentNote =
    "Each row of the alignment is read as a record of its own, without its gap characters.";

// Layouts that are read but never written: told by their content, read whole. Saved, a
// file of theirs becomes FASTA unless its header is in a writable layout's form.
constexpr SequenceFormatInfo ReadOnly(SeqFormat code, std::string_view name, std::string_view option,
                                      std::string_view mimeType, ContentCheck recognises, LayoutDecoder decode) {
  // `write` stays null, which is what makes IsWritable false and sends SaveFormatFor to `savedAs`.
  SequenceFormatInfo f{code, name, option};
  f.mimeType = mimeType;
  f.recognition = Recognition::Content;
  f.recognises = recognises;
  f.decode = decode;
  f.savedAs = SeqFormat::Fasta;
  return f;
}

// A template because arrays of different lengths are different types. The spans point at the
// arguments, so pass only arrays that live as long as the table.
template <typename Extensions, typename Filters>
constexpr SequenceFormatInfo WithTypes(SequenceFormatInfo f, const Extensions& extensions, const Filters& filters) {
  f.extensions = extensions;
  f.loadFilters = filters;
  return f;
}

constexpr SequenceFormatInfo SnapGene() {
  SequenceFormatInfo f = WithTypes(ReadOnly(SeqFormat::SnapGene, "SnapGene", "snapgene", "application/x-snapgene-dna",
                                            layouts::IsSnapGene, layouts::DecodeSnapGene),
                                   kSnapGeneExtensions, kSnapGeneLoadFilters);
  f.binary = true;
  f.magic = "SnapGene";  // after the first packet's type and length
  f.magicOffset = 5;
  // Its header is made as a GenBank one, so its features and topology read as theirs do.
  f.features = FeatureLines::FeaturesSection;
  // Replaces the FASTA that ReadOnly has set.
  f.savedAs = f.headerAs = SeqFormat::GenBank;
  return f;
}

constexpr SequenceFormatInfo Alignment(SequenceFormatInfo f, std::string_view magic = {}) {
  f.readNote = kAlignmentNote;
  // RecogniseFormat does not compare this mark: the recognition stays Content, so `recognises`
  // decides.
  f.magic = magic;
  return f;
}

// FormatInfo and IsWritable use the code as an index, so the order is that of the SeqFormat
// values; the assertion below stops the build otherwise. The order also sets that of the file
// types in the dialogs and, within one recognition pass, which layout is asked first.
constexpr std::array kFormats = {
    Staden(), GenBank(), Embl(), OldEmbl(), Fasta(), SnapGene(),
    WithTypes(ReadOnly(SeqFormat::Fastq, "FASTQ", "fastq", "text/x-fastq", layouts::IsFastq, layouts::DecodeFastq),
              kFastqExtensions, kFastqLoadFilters),
    WithTypes(ReadOnly(SeqFormat::Gcg, "GCG", "gcg", "text/x-gcg-sequence", layouts::IsGcg, layouts::DecodeGcg),
              kGcgExtensions, kGcgLoadFilters),
    WithTypes(ReadOnly(SeqFormat::Nbrf, "NBRF/PIR", "nbrf", "text/x-nbrf", layouts::IsNbrf, layouts::DecodeNbrf),
              kNbrfExtensions, kNbrfLoadFilters),
    WithTypes(ReadOnly(SeqFormat::IntelliGenetics, "IntelliGenetics", "ig", "text/x-intelligenetics",
                       layouts::IsIntelliGenetics, layouts::DecodeIntelliGenetics),
              kIgExtensions, kIgLoadFilters),
    Alignment(WithTypes(ReadOnly(SeqFormat::Clustal, "Clustal", "clustal", "text/x-clustal-alignment",
                                 layouts::IsClustal, layouts::DecodeClustal),
                        kClustalExtensions, kClustalLoadFilters),
              "CLUSTAL"),
    Alignment(WithTypes(
        ReadOnly(SeqFormat::Msf, "MSF", "msf", "text/x-msf-alignment", layouts::IsMsf, layouts::DecodeMsf),
        kMsfExtensions, kMsfLoadFilters)),
    Alignment(WithTypes(ReadOnly(SeqFormat::Phylip, "PHYLIP", "phylip", "text/x-phylip-alignment",
                                 layouts::IsPhylip, layouts::DecodePhylip),
                        kPhylipExtensions, kPhylipLoadFilters)),
    Alignment(WithTypes(ReadOnly(SeqFormat::Stockholm, "Stockholm", "stockholm", "text/x-stockholm-alignment",
                                 layouts::IsStockholm, layouts::DecodeStockholm),
                        kStockholmExtensions, kStockholmLoadFilters),
              "# STOCKHOLM"),
    WithTypes(ReadOnly(SeqFormat::Codata, "CODATA", "codata", "text/x-codata", layouts::IsCodata,
                       layouts::DecodeCodata),
              kCodataExtensions, kCodataLoadFilters),
};
// A layout's code is its place in the table, as list positions are.
static_assert([] {
  for (size_t i = 0; i < kFormats.size(); ++i)
    if (static_cast<size_t>(kFormats[i].code) != i) return false;
  return true;
}());

bool StartsWith(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && text.compare(0, word.size(), word) == 0;
}

// The first character that is neither blank nor a line end is a ">" at the start of its line.
bool BeginsWithDefline(std::string_view bytes) {
  // "\n>a" passes, since the ">" follows a line end; "\n >a" does not, since a blank stands before
  // it. Empty or all-blank bytes give npos and so false.
  const size_t first = bytes.find_first_not_of(" \t\f\r\n");
  return first != std::string_view::npos && bytes[first] == '>' &&
         (first == 0 || bytes[first - 1] == '\n' || bytes[first - 1] == '\r');
}

}  // namespace

std::span<const SequenceFormatInfo> SequenceFormats() { return kFormats; }

const SequenceFormatInfo& FormatInfo(SeqFormat format) {
  const auto i = static_cast<size_t>(format);
  // A code past the table's end gets Staden's entry, so the caller has a valid reference for any
  // value.
  return i < kFormats.size() ? kFormats[i] : kFormats[0];
}

const SequenceFormatInfo& RecogniseFormat(std::string_view bytes) {
  // Binary layouts first, by their own marks, before a text check can take their bytes for
  // letters; then the read-only text layouts, whose marks are narrower than the writable ones'
  // (an NBRF entry begins as a FASTA defline does).
  for (const bool binary : {true, false})
    for (const SequenceFormatInfo& f : kFormats)
      if (f.recognition == Recognition::Content && f.binary == binary && f.recognises(bytes)) return f;
  const SequenceFormatInfo* otherwise = &kFormats[0];
  // The Content entries have all declined by now. The first Magic or Defline match in table order
  // wins, while the Otherwise entry is only remembered and returned once the whole table has been
  // tried. Empty bytes end there too.
  for (const SequenceFormatInfo& f : kFormats) {
    switch (f.recognition) {
      case Recognition::Magic:
        if (StartsWith(bytes, f.magic)) return f;
        break;
      case Recognition::Defline:
        if (BeginsWithDefline(bytes)) return f;
        break;
      case Recognition::Otherwise:
        otherwise = &f;
        break;
      case Recognition::ByKindred:
      case Recognition::Content:
        break;
    }
  }
  return *otherwise;
}

// The text must match exactly, capitals included. The pointer is into the constant table and is
// not the caller's to free.
const SequenceFormatInfo* FormatByOption(std::string_view option) {
  for (const SequenceFormatInfo& f : kFormats)
    if (f.option == option) return &f;
  return nullptr;
}

bool IsWritable(SeqFormat format) {
  const auto i = static_cast<size_t>(format);
  // An unknown code is not writable here, although FormatInfo would give Staden's entry for it,
  // which is.
  return i < kFormats.size() && kFormats[i].write != nullptr;
}

SeqFormat SaveFormatFor(SeqFormat format) {
  if (IsWritable(format)) return format;
  // A read-only layout names its target in `savedAs`: GenBank for SnapGene, FASTA for the others.
  // An unknown code gets Staden's entry, which has no `savedAs`, so value_or supplies FASTA.
  return FormatInfo(format).savedAs.value_or(SeqFormat::Fasta);
}

std::vector<std::string> FileTypeList(DialogKind dialog) {
  std::vector<std::string> list;
  // A layout without filters adds nothing, which keeps GenBank, EMBL and the read-only layouts out
  // of the Save list.
  auto add = [&list, dialog](const SequenceFormatInfo& f) {
    if (dialog == DialogKind::Load) {
      for (std::string_view filter : f.loadFilters) list.emplace_back(filter);
    } else if (!f.saveFilter.empty()) {
      list.emplace_back(f.saveFilter);
    }
  };
  for (const SequenceFormatInfo& f : kFormats)
    if (f.listedFirst) add(f);
  // For Load, Staden's three filters come first, so "*.*" is the fourth entry and FASTA's filter
  // the fifth; for Save, "*.*" is the second and FASTA's the third.
  list.emplace_back("*.*");
  // Layouts added later come after "*.*", so every older position keeps its meaning.
  for (const SequenceFormatInfo& f : kFormats)
    if (!f.listedFirst) add(f);
  return list;
}

std::string SaveExtensionFor(std::string_view fileType) {
  if (fileType == "*.*") return {};
  // Entries without a save filter are passed over, or an empty `fileType` would match GenBank's
  // and give no extension. As it is, an empty or unknown type ends at ".NUC".
  for (const SequenceFormatInfo& f : kFormats)
    if (!f.saveFilter.empty() && f.saveFilter == fileType) return std::string(f.saveExtension);
  return std::string(kFormats[0].saveExtension);
}

bool BeginsEntry(std::string_view line) {
  // The marks compared are GenBank's "LOCUS" and EMBL's "ID   "; DotsLineWith uses this to leave
  // such files alone.
  for (const SequenceFormatInfo& f : kFormats)
    if (f.recognition == Recognition::Magic && StartsWith(line, f.magic)) return true;
  return false;
}

}  // namespace helixor
