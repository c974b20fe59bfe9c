#include "cutbase/database/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_building.h"
#include "platform/file_lookup.h"

namespace cutbase {
namespace fs = std::filesystem;

std::string ChooseDataFolder(const std::string& workingDir, const std::string& programDir,
                             const std::string& userDir) {
  std::error_code ec;
  if (fs::exists(platform::ResolveIgnoringCase(workingDir, kEnzymeListFileName), ec)) return "";
  if (!fs::exists(platform::ResolveIgnoringCase(programDir, kEnzymeListFileName), ec)) {
    // Nothing installed to fill it from, but the user may keep a list of their own there.
    return fs::exists(platform::ResolveIgnoringCase(userDir, kEnzymeListFileName), ec) ? userDir : "";
  }
  fs::create_directories(userDir, ec);
  if (!fs::is_directory(userDir, ec)) return "";
  for (const char* name : {kEnzymeListFileName, kBufferTableFileName, kPreinstalledFileName}) {
    if (fs::exists(platform::ResolveIgnoringCase(userDir, name), ec)) continue;
    const std::string from = platform::ResolveIgnoringCase(programDir, name);
    if (fs::exists(from, ec)) fs::copy_file(from, fs::path(userDir) / fs::path(from).filename(), ec);
  }
  return userDir;
}

std::string UserDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "cutbase").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "cutbase").string();
}

}  // namespace cutbase
