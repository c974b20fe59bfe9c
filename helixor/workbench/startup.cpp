#include "helixor/workbench/startup.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "platform/staged_file.h"
#include "platform/file_lookup.h"

namespace helixor {

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) line += ' ';
    line += arguments[i];
  }
  return line;
}

std::string ChooseStartupPath(const std::string& commandLine, const Settings& settings,
                              const std::string& programDir, const std::string& nameBoxText) {
  if (!commandLine.empty()) return commandLine;
  if (settings.autoload == 1) return settings.lastSeq;
  return programDir + nameBoxText;
}

void SplitCurrentPath(Document& document) {
  const std::string& path = document.currentPath;
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) {
    document.shortName = path;
    document.fileDir.clear();
  } else {
    document.shortName = path.substr(cut + 1);
    document.fileDir = path.substr(0, cut + 1);
  }
}

void CollectHeldSettings(Settings& settings, const std::string& currentPath, int voiceOn,
                         const std::string& fontSizeText) {
  settings.lastSeq = currentPath;
  settings.fontSize = fontSizeText;
  settings.voice = voiceOn;
}

namespace {

void WriteSettingsInto(ShutdownResult& result, const std::string& dir, const Settings& settings) {
  std::string settingsPath = platform::ResolveIgnoringCase(dir, kSettingsFileName);
  const platform::Outcome saved = WriteSettings(settingsPath, settings);
  result.settingsWritten = saved.ok;
  if (!saved) result.message += (saved.message.empty() ? settingsPath + " could not be written" : saved.message) + "\n";
}

}  // namespace

ShutdownResult WriteShutdownFiles(const std::string& dir, const std::string& undoText, const Settings& settings) {
  ShutdownResult result;
  // Bare names, matched ignoring letter case, so an existing "helixor.dat" is the one kept.
  std::string backup = platform::ResolveIgnoringCase(dir, kBackupFileName);
  platform::WriteResult written = platform::WriteFileAtomically(backup, undoText + "\r\n");
  result.backupWritten = bool(written);
  if (!written) result.message += written.message + "\n";
  WriteSettingsInto(result, dir, settings);
  return result;
}

ShutdownResult WriteShutdownFiles(const std::string& dir, const EditModel& model, const Settings& settings) {
  ShutdownResult result;
  std::string backup = platform::ResolveIgnoringCase(dir, kBackupFileName);
  // Piece by piece, so closing a genome needs no second copy of it.
  platform::StagedFile out;
  const bool written = out.Open(backup) &&
                       model.ForEachUndoPiece([&](std::string_view p) { return out.Append(p); }) &&
                       out.Append("\r\n") && out.Commit();
  result.backupWritten = written;
  if (!written) result.message += (out.Message().empty() ? backup + " could not be written" : out.Message()) + "\n";
  WriteSettingsInto(result, dir, settings);
  return result;
}

WindowStyle ParseWindowStyle(const char* value) {
  if (!value) return WindowStyle::Usual;
  if (std::strcmp(value, "1") == 0) return WindowStyle::Minimized;
  if (std::strcmp(value, "2") == 0) return WindowStyle::Maximized;
  return WindowStyle::Usual;
}

}  // namespace helixor
