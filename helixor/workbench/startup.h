#pragma once
// What the main window decides at startup and writes at an orderly shutdown, kept apart
// from the window so every rule is checked without a display.
#include <string>
#include <vector>

#include "helixor/core/document.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/settings.h"

namespace helixor {

inline constexpr const char* kSettingsFileName = "Helixor.dat";
inline constexpr const char* kBackupFileName = "helixor.nuc";
inline constexpr const char* kDefaultNameBoxText = "temp.nuc";

// The process command line as the old desktop gave it: the arguments after the program
// name, joined by one blank (empty when there are none).
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The startup file: the whole command line when there is one; otherwise "last seq=" when
// "autoload=" is 1, else the name box text in the program folder.
std::string ChooseStartupPath(const std::string& commandLine, const Settings& settings,
                              const std::string& programDir, const std::string& nameBoxText);

// Splits currentPath at its last separator into shortName and fileDir (ending in the
// separator, empty without one).
void SplitCurrentPath(Document& document);

// The settings values the window holds outside the Setup dialog go back into the record
// just before it is written.
void CollectHeldSettings(Settings& settings, const std::string& currentPath, int voiceOn,
                         const std::string& fontSizeText);

struct ShutdownResult {
  bool backupWritten = false;
  bool settingsWritten = false;
  std::string message;  // why a write failed, one line per file; empty when both were written
};

// Shutdown steps 2 and 3: "helixor.nuc" gets `undoText` and one CR LF, then "Helixor.dat"
// the 17 keys, both in `dir` (the working folder when empty). A failed write is not
// retried, and the other file is still written.
ShutdownResult WriteShutdownFiles(const std::string& dir, const std::string& undoText, const Settings& settings);
// The same with the model's undo text streamed to the file, never built in memory.
ShutdownResult WriteShutdownFiles(const std::string& dir, const EditModel& model, const Settings& settings);

// "Helixor style=" of a starting instance, passed on by the instance that started it.
inline constexpr const char* kWindowStyleVariable = "HELIXOR_WINDOW_STYLE";
enum class WindowStyle : int { Usual = 0, Minimized = 1, Maximized = 2 };
// Reads the variable's value; absent or not 0, 1 or 2 shows the window as usual.
WindowStyle ParseWindowStyle(const char* value);

}  // namespace helixor
