#pragma once
// Every sequence layout described once: its code, names, file types, how its bytes are
// recognised, its reader and writer. The reader, the dialogs, helixor-cli's --format and the
// feature reader take what they say about a layout from here; a new layout is one more
// entry (at the end: the codes are stored) with its reader and writer.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/document.h"

namespace helixor {

// Where the sequence of a file lies: its letters are those of [start, end), up to a "//"
// line when `untilEntryEnd`.
struct SequenceSpan {
  size_t start = 0, end = 0;
  bool untilEntryEnd = false;
};

// A layout's reader on bytes recognised as that layout: sets the header (each line ending
// CR LF) and says where the sequence lies. It may name a kindred layout in `format` (an EMBL
// entry whose lines are not numbered is old EMBL).
using LayoutReader = SequenceSpan (*)(std::string_view bytes, SeqFormat& format, std::string& header);

// Where a writer sends a large file piece by piece, so that it is never held whole.
class PieceSink {
 public:
  virtual ~PieceSink() = default;
  // False once a write has failed; the writer then stops.
  virtual bool Write(std::string_view bytes) = 0;
};

// A layout's writer: the file bytes of `sequence` under `header`, all into `out`, or with a
// sink all into it (`out` is then only the room of one piece).
using LayoutWriter = void (*)(SeqFormat format, const std::string& header, const std::string& sequence,
                              std::string& out, PieceSink* sink);

// How a layout is told from its first bytes.
enum class Recognition {
  Otherwise,  // what is not another layout: bare letters
  Magic,      // the file begins with `magic`
  Defline,    // the first line that is not blank begins with ">"
  ByKindred,  // never on its own: the reader of `kindred` names it
  Content,    // `recognises` says so; looked at before the others
};

// One record of a layout read whole by its decoder (the read-only layouts, whose sequence
// does not lie in one stretch of the file).
struct DecodedRecord {
  std::string name, description;
  std::string header;    // each line ending CR LF
  std::string sequence;  // the letters only
  size_t length = 0;     // of the sequence, also once it is let go
  bool circular = false;
};

struct DecodedFile {
  std::vector<DecodedRecord> records;
  std::string failure;  // why the bytes are not a file of the layout (without the file's name)
  // Only this record keeps its letters and header: a file of a million reads is not held
  // twice over.
  size_t keep = 0;

  void Add(DecodedRecord r) {
    records.push_back(std::move(r));
    Settle(records.size() - 1);
  }
  // Record `i` is complete: its length is taken and, unless kept, its letters let go.
  void Settle(size_t i) {
    DecodedRecord& r = records[i];
    r.length = r.sequence.size();
    if (i != keep) {
      std::string().swap(r.sequence);
      std::string().swap(r.header);
    }
  }
};

// `name` is the file's base name, for a layout that carries none of its own.
using LayoutDecoder = void (*)(std::string_view bytes, std::string_view name, DecodedFile& out);
using ContentCheck = bool (*)(std::string_view bytes);

// Where the records of a file of several begin.
enum class RecordSplit {
  None,       // the file is one record
  AfterEnd,   // an entry begins at the first line after a "//" line that begins as an entry does
  Deflines,   // a record begins at each line that begins with ">"
};

// The feature table a header holds.
enum class FeatureLines {
  None,
  FeaturesSection,  // the indented lines after "FEATURES"
  FtLines,          // the lines that begin with "FT"
};

struct SequenceFormatInfo {
  SeqFormat code = SeqFormat::Staden;
  std::string_view name{};  // shown: the Save dialog's Format list, `records` (a literal: NUL-ended)
  std::string_view option{};  // helixor-cli --format
  std::span<const std::string_view> extensions{};  // without "*.", as the MIME globs name them
  // The dialogs' file types for the layout. Those of a layout `listedFirst` come before "*.*",
  // in the order of the table; the others after it.
  std::span<const std::string_view> loadFilters{};
  std::string_view saveFilter{};
  bool listedFirst = false;
  std::string_view saveExtension{};  // given by the Save dialog to a name without "."
  std::string_view mimeType{};
  Recognition recognition = Recognition::Otherwise;
  // With Recognition::Magic; with Recognition::Content the mark the MIME file gives, at
  // `magicOffset`, when there is one.
  std::string_view magic{};
  size_t magicOffset = 0;
  std::optional<SeqFormat> kindred{};  // with Recognition::ByKindred
  RecordSplit records = RecordSplit::None;
  // An entry's header: the line that ends it, the start of the description line and the
  // header a new file gets (around its short name).
  std::string_view sequenceMark{};
  std::string_view descriptionKey{};
  std::string_view minimalBefore{}, minimalAfter{};
  FeatureLines features = FeatureLines::None;
  LayoutReader read = nullptr;
  LayoutWriter write = nullptr;
  // The read-only layouts: told by `recognises`, read whole by `decode`, never written
  // (`write` is null). Save offers `savedAs` for them, keeping the header when it is
  // `headerAs` (a header made in that layout's form).
  ContentCheck recognises = nullptr;
  LayoutDecoder decode = nullptr;
  bool binary = false;  // its bytes are not text: the text checks do not apply
  std::optional<SeqFormat> savedAs{}, headerAs{};
  std::string_view readNote{};  // said once the file is read
};

// Every layout, in the order of the codes.
std::span<const SequenceFormatInfo> SequenceFormats();

// The layout of `format` (Staden's for a code that names none).
const SequenceFormatInfo& FormatInfo(SeqFormat format);

// The layout `bytes` are recognised as from their front (before a kindred layout is told).
const SequenceFormatInfo& RecogniseFormat(std::string_view bytes);

// The layout whose --format option is `option`, or nullptr.
const SequenceFormatInfo* FormatByOption(std::string_view option);

// True when files can be written in `format`.
bool IsWritable(SeqFormat format);

// The layout Save offers for a document read in `format`: its own when it is writable.
SeqFormat SaveFormatFor(SeqFormat format);

// The file types of the Load or the Save dialog's list, in their order.
enum class DialogKind { Load, Save };
std::vector<std::string> FileTypeList(DialogKind dialog);

// The extension the Save dialog gives a name without "." under `fileType`: the layout's whose
// file type it is, none for "*.*", else the first layout's.
std::string SaveExtensionFor(std::string_view fileType);

// True when `line` begins as an entry of a layout recognised by its magic does.
bool BeginsEntry(std::string_view line);

}  // namespace helixor
