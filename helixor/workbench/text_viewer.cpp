#include "helixor/workbench/text_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "helixor/workbench/program_lookup.h"
#include "platform/text_rules.h"

namespace helixor {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTextType = "text/plain";

using Group = std::map<std::string, std::string>;
using KeyFile = std::map<std::string, Group>;

std::string Trim(std::string_view s) { return std::string(platform::Trim(s, " \t\r")); }

KeyFile ReadKeyFile(const fs::path& path) {
  KeyFile out;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string group;
  platform::ForEachLine(bytes, [&](std::string_view raw) {
    const std::string line = Trim(raw);
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      return;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || group.empty()) return;
    out[group].emplace(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));  // the first one counts
  }, platform::LineEnds::LfOnly);
  return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string::npos) end = s.size();
    std::string part = Trim(s.substr(start, end - start));
    if (!part.empty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}

std::vector<std::string> Dirs(const std::string& value, const std::string& fallback) {
  std::vector<std::string> out;
  for (const std::string& d : Split(value.empty() ? fallback : value, ':'))
    if (d.front() == '/') out.push_back(d);  // relative entries are invalid and ignored
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct Folders {
  std::vector<std::string> mimeappsDirs;  // in precedence order
  std::vector<std::string> applications;  // in precedence order
};

Folders Resolve(const DesktopFolders& f) {
  Folders out;
  std::string configHome = f.configHome.empty() ? (f.home.empty() ? "" : f.home + "/.config") : f.configHome;
  std::string dataHome = f.dataHome.empty() ? (f.home.empty() ? "" : f.home + "/.local/share") : f.dataHome;
  if (!configHome.empty() && configHome.front() == '/') out.mimeappsDirs.push_back(configHome);
  for (const std::string& d : Dirs(f.configDirs, "/etc/xdg")) out.mimeappsDirs.push_back(d);
  std::vector<std::string> data;
  if (!dataHome.empty() && dataHome.front() == '/') data.push_back(dataHome);
  for (const std::string& d : Dirs(f.dataDirs, "/usr/local/share:/usr/share")) data.push_back(d);
  for (const std::string& d : data) {
    out.mimeappsDirs.push_back(d + "/applications");
    out.applications.push_back(d + "/applications");
  }
  return out;
}

// Desktop file id -> path; an id found in an earlier folder hides the later ones.
std::map<std::string, fs::path> IndexApplications(const std::vector<std::string>& dirs,
                                                  std::vector<std::string>& order) {
  std::map<std::string, fs::path> index;
  for (const std::string& dir : dirs) {
    std::error_code ec;
    std::vector<std::pair<std::string, fs::path>> found;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
      std::string id = p.lexically_relative(dir).generic_string();
      for (char& c : id)
        if (c == '/') c = '-';
      found.push_back({id, p});
    }
    std::sort(found.begin(), found.end());  // the scan's order is the file system's otherwise
    for (auto& [id, p] : found)
      if (index.emplace(id, p).second) order.push_back(id);
  }
  return index;
}

bool Contains(const std::string& list, const std::string& item) {
  for (const std::string& s : Split(list, ';'))
    if (s == item) return true;
  return false;
}

std::string UnescapeValue(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    char n = v[++i];
    switch (n) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += n;  // left for the quoting rules
    }
  }
  return out;
}

enum class Kind { Any, Windowed, InTerminal };

// A handler as a command line for `file`, or nothing when the entry cannot run. A terminal
// application runs in the terminal emulator (`terminal`, Debian's "-e program args" form).
std::optional<ViewerCommand> CommandFor(const fs::path& desktopFile, const std::string& file,
                                        const std::string& pathVariable, bool needsType,
                                        const std::string& terminal, Kind kind) {
  KeyFile kf = ReadKeyFile(desktopFile);
  auto g = kf.find("Desktop Entry");
  if (g == kf.end()) return std::nullopt;
  const Group& e = g->second;
  auto value = [&](const char* key) {
    auto it = e.find(key);
    return it == e.end() ? std::string() : it->second;
  };
  const bool inTerminal = value("Terminal") == "true";
  if (value("Type") != "Application" || value("Hidden") == "true") return std::nullopt;
  if (inTerminal ? terminal.empty() || kind == Kind::Windowed : kind == Kind::InTerminal) return std::nullopt;
  if (needsType && !Contains(value("MimeType"), kTextType)) return std::nullopt;
  if (!value("TryExec").empty() && FindProgram(UnescapeValue(value("TryExec")), "", pathVariable).empty())
    return std::nullopt;
  std::vector<std::string> words = ExpandExecLine(value("Exec"), file, desktopFile.string());
  if (words.empty()) return std::nullopt;
  std::string program = FindProgram(words.front(), "", pathVariable);
  if (program.empty()) return std::nullopt;
  words.erase(words.begin());
  if (!inTerminal) return ViewerCommand{program, words};
  words.insert(words.begin(), {"-e", program});
  return ViewerCommand{terminal, words};
}

}  // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
  auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  return DesktopFolders{get("HOME"),          get("XDG_CONFIG_HOME"), get("XDG_CONFIG_DIRS"),
                        get("XDG_DATA_HOME"), get("XDG_DATA_DIRS"),   get("XDG_CURRENT_DESKTOP")};
}

std::vector<std::string> ExpandExecLine(const std::string& execValue, const std::string& file,
                                        const std::string& desktopFile) {
  const std::string exec = UnescapeValue(execValue);
  // Split into words by the quoting rules, keeping which parts were quoted: field codes
  // count only outside quotes.
  std::vector<std::string> out;
  std::string word;
  bool inWord = false, quoted = false, hadFile = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        word += exec[++i];
      } else {
        word += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '"') {
      quoted = true;
      continue;
    }
    if (c != '%' || i + 1 == exec.size()) {
      word += c;
      continue;
    }
    char code = exec[++i];
    switch (code) {
      case '%': word += '%'; break;
      case 'f': case 'F': case 'u': case 'U':
        if (!hadFile) word += file;  // one file, once
        hadFile = true;
        break;
      case 'k': word += desktopFile; break;
      default: break;  // %i, %c and the deprecated codes give nothing here
    }
  }
  if (quoted) return {};
  if (inWord) out.push_back(word);
  // A code that stood alone and gave nothing leaves no empty word behind.
  std::vector<std::string> words;
  for (std::string& w : out)
    if (!w.empty()) words.push_back(std::move(w));
  if (words.empty()) return {};
  if (!hadFile) words.push_back(file);
  return words;
}

std::optional<ViewerCommand> FindTextHandler(const DesktopFolders& folders, const std::string& file,
                                             const std::string& pathVariable) {
  const Folders dirs = Resolve(folders);
  std::vector<std::string> order;
  const std::map<std::string, fs::path> apps = IndexApplications(dirs.applications, order);
  std::set<std::string> removed;
  const std::string terminal = FindProgram("x-terminal-emulator", "", pathVariable);
  auto tryId = [&](const std::string& id, bool needsType, Kind kind = Kind::Any) -> std::optional<ViewerCommand> {
    if (removed.count(id)) return std::nullopt;
    auto it = apps.find(id);
    if (it == apps.end()) return std::nullopt;
    return CommandFor(it->second, file, pathVariable, needsType, terminal, kind);
  };
  // The named defaults, by precedence: desktop-specific lists before the general one in each folder.
  std::vector<std::string> listNames;
  for (const std::string& d : Split(folders.desktops, ':')) listNames.push_back(Lower(d) + "-mimeapps.list");
  listNames.push_back("mimeapps.list");
  std::vector<std::string> added;
  for (const std::string& dir : dirs.mimeappsDirs) {
    std::vector<std::string> names = listNames;
    names.push_back("defaults.list");
    for (const std::string& name : names) {
      KeyFile kf = ReadKeyFile(fs::path(dir) / name);
      // A default named here counts even when its entry forgets to list the type.
      for (const std::string& id : Split(kf["Default Applications"][kTextType], ';'))
        if (auto c = tryId(id, false)) return c;
      for (const std::string& id : Split(kf["Added Associations"][kTextType], ';')) added.push_back(id);
      for (const std::string& id : Split(kf["Removed Associations"][kTextType], ';')) removed.insert(id);
    }
  }
  for (const std::string& id : added)
    if (auto c = tryId(id, false)) return c;
  // Of the applications that merely list the type, a windowed one before a terminal one.
  for (Kind kind : {Kind::Windowed, Kind::InTerminal})
    for (const std::string& id : order)
      if (auto c = tryId(id, true, kind)) return c;
  return std::nullopt;
}

bool IsDesktopOpener(const std::string& editor) { return fs::path(editor).filename() == "xdg-open"; }

std::vector<ViewerCommand> ViewerCommands(const std::string& editor, const std::string& file,
                                          const DesktopFolders& folders, const std::string& pathVariable) {
  std::vector<ViewerCommand> out;
  if (IsDesktopOpener(editor))
    if (auto handler = FindTextHandler(folders, file, pathVariable)) out.push_back(*handler);
  std::string program = FindProgram(editor, "", pathVariable);
  out.push_back(ViewerCommand{program.empty() ? editor : program, {file}});
  return out;
}

std::string ViewerFailedMessage(const std::vector<std::string>& programs) {
  std::string names;
  for (const std::string& p : programs) names += (names.empty() ? "\"" : ", \"") + p + "\"";
  return "The viewer could not be started: " + names + ". Please fix it in SETUP";
}

}  // namespace helixor
