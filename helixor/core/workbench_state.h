#pragma once
// The one record that every helixor subsystem reads and changes: the current file, its
// layout and header, the editor copies and flags. The main window owns one instance.
#include <cstddef>
#include <cstdint>
#include <string>

namespace helixor {

enum class SeqFormat : int { Staden = 0, GenBank = 1, Embl = 2, OldEmbl = 3 };

enum class EditMode : int { All = 0, Letter = 1, Protect = 2 };

struct WorkbenchState {
  // Current file.
  std::string currentPath;
  std::string shortName;
  std::string fileDir;    // ends in the separator, or empty
  std::string fileDrive;  // always empty on this platform (no drive letters)
  std::string programDir; // folder of the running executable, ending in the separator

  SeqFormat seqFormat = SeqFormat::Staden;
  std::string seqHeader;

  // Result names derived from currentPath; empty until a file has been read or named.
  std::string resPath, orfPath, desPath, tmpPath, docPath, prePath;

  int16_t voiceOn = 1;
  // Wider than the old 16 bits: an origin beyond 32767 letters must not wrap.
  int64_t numberOrigin = 0;

  // Editor copies and flags.
  std::string editorText;  // what the sequence box holds, as last accepted by the filter
  std::string undoText;
  int16_t undoToggle = 0;
  int16_t sequenceView = 0;  // 1 = sequence shown (filter on), 0 = description shown
  int16_t caseToggle = 0;
  EditMode editMode = EditMode::All;

  // Caret and selection of the sequence box, 0-based offsets into editorText.
  size_t selStart = 0;
  size_t selLength = 0;
};

}  // namespace helixor
