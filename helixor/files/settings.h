#pragma once
// The preferences kept in "Helixor.dat": key=value lines, read once at startup and written
// once at an orderly shutdown. The Setup dialog edits this record live. Check boxes are
// flags and list positions numbers here; the file's text forms are made only when written.
#include <functional>
#include <string>

#include "platform/outcome.h"

namespace helixor {

// The desktop's opener (full path of xdg-open), used as the "editor=" default.
std::string DefaultEditorPath();

struct Settings {
  std::string lastSeq;                        // "last seq="
  bool autoload = true;                       // "autoload="
  // The two boxes keep what was typed, a number or not, and write it back as it stands.
  std::string fontSize = "12";                // "fontsize="
  std::string editor = DefaultEditorPath();   // "editor="
  bool openEditor = true;                     // "open editor="
  std::string resenzFile = "cutbase.dat";     // "resenz file="
  bool resenzMode = true;                     // "resenz mode="
  std::string cutbaseExe = "cutbase";         // "cutbase exe="
  bool outputComp = false;                    // "output comp?="
  bool adjustOrf = true;                      // "adjust orf?="
  bool outputOrfOn = true;                    // "output orf?="
  int outputOrf = 1;                          // "output orf=" (Combo2 position 0..8)
  bool outputRes = true;                      // "output res?="
  int outputNum = 0;                          // "output num=" (0 above, 1 along)
  std::string outputLine = "100";             // "output line="
  int voice = 1;                              // "voice?="
  int helixorStyle = 1;                       // "Helixor style=" (0 Usual, 1 Minimized, 2 Maximized)
  // Written after the 17 keys, and only when they differ from these defaults, so a file
  // of the old kind reads and writes back as it was.
  int geneticCode = 1;                        // "genetic code=" (an NCBI table number)
  bool alternativeStarts = false;             // "alternative starts="
  // The host the DNA was grown in, for which sites methylation blocks: a position in
  // Setup's list (0 "E. coli dam+ dcm+" ... 5 "none"), and whether EcoKI sites count.
  int hostMethylation = 0;                    // "host methylation="
  bool ecoKIMethylation = false;              // "ecoki methylation="
};

// Called with the text of a warning message (" can not be found! Please fix it in SETUP").
using SettingsWarning = std::function<void(const std::string& message)>;

// Reads `path` into `settings` (creating an empty file when there is none). Keys that are
// absent keep the values `settings` already holds. A file that is not a regular one or is
// larger than a settings file can be is not read: `warn` says so and false is returned.
bool ReadSettings(const std::string& path, Settings& settings, const SettingsWarning& warn);

// Writes the 17 keys in order, CR LF line ends, numbers in print form (" 1 "); then the
// genetic code and host keys where they are not the defaults.
platform::Outcome WriteSettings(const std::string& path, const Settings& settings);

}  // namespace helixor
