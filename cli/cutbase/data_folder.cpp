// The folder the data files are read from: the working folder when it holds an enzyme list,
// otherwise the window program's own data folder, so both work on the same files.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "commands.h"
#include "cutbase/database/data_folder.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_building.h"
#include "platform/file_lookup.h"
#include "platform/install_paths.h"

namespace cutbase_cli {
namespace {
namespace fs = std::filesystem;

struct Folders {
  std::string start;    // where we were started, with a trailing '/'
  std::string data;     // where the data files are read from, with a trailing '/'
  std::string user;     // the window program's data folder
  bool moved = false;   // data is the user's folder, not the start
};

Folders& Current() {
  static Folders f;
  return f;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

void EnterDataFolder() {
  Folders& f = Current();
  std::error_code ec;
  f.start = WithSlash(fs::current_path(ec).string());
  f.data = f.start;
  f.user = cutbase::UserDataFolder();
  const std::string dir = cutbase::ChooseDataFolder(f.start, platform::DataDir(), f.user);
  if (!dir.empty() && ::chdir(dir.c_str()) == 0) {
    f.data = WithSlash(dir);
    f.moved = true;
  }
}

std::string FromStartFolder(const std::string& path) {
  const Folders& f = Current();
  if (!f.moved || path.empty() || path == "-" || path[0] == '/') return path;
  return f.start + path;
}

std::string ShownDataPath(const std::string& path) {
  const Folders& f = Current();
  if (!f.moved || path.empty() || path[0] == '/') return path;
  return f.data + path;
}

std::string InEnglish(const std::string& message) {
  const Folders& f = Current();
  std::string file;
  if (message == cutbase::kEnzymeListNotFound) file = cutbase::kEnzymeListFileName;
  else if (message == cutbase::kPreinstalledNotFound) file = cutbase::kPreinstalledFileName;
  else return message;
  std::string where = "the working folder " + f.start;
  if (f.moved) where = "the data folder " + f.data + " (the working folder " + f.start + " has no " +
                       cutbase::kEnzymeListFileName + ")";
  else where += " nor in the data folder " + WithSlash(f.user);
  return file + " was not found in " + where + ".";
}

}  // namespace cutbase_cli
