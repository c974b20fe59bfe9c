#pragma once
// Moving the one sequence between the editor record and a file in one of four layouts,
// and the names of the result files derived from the current file.
#include <string>
#include <string_view>

#include "helixor/core/workbench_state.h"

namespace helixor {

struct FileResult {
  bool ok = false;
  std::string message;  // why it failed, naming the file; empty when ok
  explicit operator bool() const { return ok; }
};

// Reads `path`: sets seqFormat and seqHeader, collects the sequence in undoText and makes
// it the editorText, caret at 0. On failure (message set) the record is left as it was.
FileResult ReadSequenceFile(WorkbenchState& state, const std::string& path);

// Writes state.editorText in the layout state.seqFormat with state.seqHeader, through a
// temporary file renamed over `path`: a failure leaves the old file as it was.
FileResult WriteSequenceFile(const WorkbenchState& state, const std::string& path);

// Writes `text` in `format` with `header`, atomically as above.
FileResult WriteSequenceFile(SeqFormat format, const std::string& header, const std::string& text,
                             const std::string& path);

// The reading rules on bytes already in memory: layout, header (lines ending CR LF) and the
// letters and hyphens of the sequence, up to the "//" line of a GenBank or EMBL entry.
void ParseSequenceFile(std::string_view bytes, SeqFormat& format, std::string& header,
                       std::string& sequence);

// The file bytes WriteSequenceFile would write.
std::string FormatSequenceFile(SeqFormat format, const std::string& header, const std::string& sequence);

// Recomputes resPath ... prePath from currentPath (cut at the first "." of the file name).
void DeriveOutputNames(WorkbenchState& state);

// The two-line header the Save dialog builds when the layout changes.
std::string MinimalHeader(SeqFormat format, const std::string& shortName);

// Display names of the layouts: "Staden", "GenBank", "EMBL", "old EMBL".
const char* SeqFormatName(SeqFormat format);

}  // namespace helixor
