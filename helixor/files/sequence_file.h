#pragma once
// Moving the one sequence between a file in one of five layouts and the document with its
// letters, and the names of the result files derived from the current file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/document.h"
#include "platform/outcome.h"

namespace helixor {

// Why a read or write failed, naming the file; empty when it went well.
using FileResult = platform::Outcome;

// What a read found that the caller may want to tell the user.
struct ReadReport {
  // Characters of a bare text that were neither sequence nor digits, blanks, line ends,
  // "*" or "/": prose, punctuation, a pasted defline.
  size_t droppedCharacters = 0;
  bool compressed = false;  // read through gzip
  std::string warning;      // to be shown, the file read all the same (bytes after the gzip data)
  std::string note;         // what the layout's reader says about the file, or ""
};

// Reads `path`: sets the document's seqFormat, seqHeader and records and puts the letters
// of the first record into `sequence`. A gzip file is read through zlib; a bare text that is
// plainly not text (NUL bytes, many control bytes) is refused. On failure (message set) the
// document and `sequence` are left as they were.
FileResult ReadSequenceFile(const std::string& path, Document& document, std::string& sequence);
// The same for record `record` (0-based) of a file of several; document.record names it.
FileResult ReadSequenceFile(const std::string& path, Document& document, std::string& sequence,
                            size_t record, ReadReport* report = nullptr);
// The same on bytes already read (standard input); `name` stands for the file in messages.
FileResult ReadSequenceBytes(std::string bytes, const std::string& name, Document& document,
                             std::string& sequence, size_t record = 0, ReadReport* report = nullptr);

// Every record of bytes already read, in file order, each as a read of that record alone
// gives it: `document` holds its layout, header, topology and record (0-based), `sequence`
// its letters (either may be taken). The checks of a read come first; `each` returning false
// stops the walk. The bytes are split once, so a file of many records costs one pass.
using EachRecord = std::function<bool(const RecordSummary& summary, Document& document, std::string& sequence)>;
FileResult ReadEachRecord(std::string bytes, const std::string& name, const EachRecord& each);

// Why these bytes are not a sequence file, or empty: a bare text with NUL bytes, or with
// control bytes other than TAB, CR, LF and FF in more than a small share.
std::string NotASequenceFile(std::string_view bytes, const std::string& name);

// Characters of a bare text the letter rule drops that are not digits, blanks, line ends,
// "*" or "/" (counted as UTF-8 characters).
size_t CountDroppedCharacters(std::string_view bytes);
// Writes `text` in `format` with `header`, atomically as above.
FileResult WriteSequenceFile(SeqFormat format, const std::string& header, const std::string& text,
                             const std::string& path);

// The reading rules on bytes already in memory: layout, header (lines ending CR LF) and the
// letters and hyphens of the sequence, up to the "//" line of a GenBank or EMBL entry.
void ParseSequenceFile(std::string_view bytes, SeqFormat& format, std::string& header,
                       std::string& sequence);
// The same from bytes that stay where they are (a mapped file). `seen(piece)`, when given,
// is shown the sequence part piece after piece in order, each before its letters are kept.
void ParseSequenceFrom(std::string_view bytes, SeqFormat& format, std::string& header, std::string& sequence,
                       const std::function<void(std::string_view)>& seen);
// The same in place: `bytes` is left holding the sequence.
void ParseSequenceInPlace(std::string& bytes, SeqFormat& format, std::string& header);
void ParseSequenceInPlace(std::string& bytes, SeqFormat& format, std::string& header,
                          const std::function<void(std::string_view)>& seen);

// The file bytes WriteSequenceFile would write.
std::string FormatSequenceFile(SeqFormat format, const std::string& header, const std::string& sequence);

// Recomputes resPath ... prePath from currentPath (cut at the first "." of the file name).
void DeriveOutputNames(Document& document);

// The two-line header the Save dialog builds when the layout changes.
std::string MinimalHeader(SeqFormat format, const std::string& shortName);

// Display names of the layouts: "Staden", "GenBank", "EMBL", "old EMBL", "FASTA".
const char* SeqFormatName(SeqFormat format);

}  // namespace helixor
