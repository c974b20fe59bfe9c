#pragma once
// The rules behind the Load and Save dialogs that need no window: filter texts, folder
// listings, the default extension and the header step of a layout change.
#include <string>
#include <vector>

#include "helixor/core/document.h"
#include "helixor/files/sequence_file.h"

namespace helixor {

// "*.nuc; *.seq" -> {"*.nuc", "*.seq"}: patterns are separated by ";", and blanks right
// after a ";" belong to the separator. Empty patterns are dropped.
std::vector<std::string> SplitFilter(const std::string& filter);

// True when `name` matches any pattern of `filter`, ignoring letter case.
bool MatchesFilter(const std::string& filter, const std::string& name);

// A name box text holding "*" or "?" is a filter, never a file name.
bool HasWildcard(const std::string& text);

// The Save dialog's default extension: a name without any "." gets the extension of the
// layout whose file type is chosen (".NUC", with the FASTA type ".fa"), none under "*.*",
// whatever the layout.
std::string ApplyNucRule(const std::string& name, const std::string& fileType);

// `dir` + `name` with exactly one separator between them (none added when `dir` is empty
// or already ends in one).
std::string JoinDirAndName(const std::string& dir, const std::string& name);

// `dir` ending in the separator ("" stays "").
std::string WithTrailingSeparator(const std::string& dir);

// Regular files of `dir` whose names match `filter`, without hidden ones, sorted by name
// ignoring letter case. An unreadable folder gives an empty list.
std::vector<std::string> ListMatchingFiles(const std::string& dir, const std::string& filter);

// Sub-folders of `dir` (not hidden), sorted by name ignoring letter case.
std::vector<std::string> ListSubfolders(const std::string& dir);

// The folders from the root down to `dir`: "/a/b" -> {"/", "/a", "/a/b"}.
std::vector<std::string> FolderChain(const std::string& dir);

// The root in `roots` that holds `path` (the longest one that is a whole-component prefix),
// or "" when none does.
std::string VolumeOf(const std::string& path, const std::vector<std::string>& roots);

// The Format list's leave step: when `format` differs from seqFormat, the current header is
// kept in desPath, then the layout is set and the header translated to it (Staden keeps the
// header).
// When the header cannot be kept the record is left as it was and the message says why.
FileResult ChangeSeqFormat(Document& document, SeqFormat format);

}  // namespace helixor
