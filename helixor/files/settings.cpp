#include "helixor/files/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

#include "helixor/core/genetic_codes.h"
#include "platform/atomic_file.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr const char* kWarning = " can not be found! Please fix it in SETUP";

// Leading digits with an optional sign, nothing before them; 0 when there are none.
long long NumericValue(std::string_view s) {
  return platform::LeadingWholeNumber(s, {.skipSpaces = false, .skipTabs = false});
}

// A font size the editor can take: a decimal number above 0, nothing else.
bool IsFontSize(std::string_view s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::string text(s);
  double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && v > 0 && v < 1000;
}

bool Readable(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A program named without a folder is started from PATH, so it is looked for there.
bool ProgramExists(const std::string& value) {
  if (value.find('/') != std::string::npos) return Readable(value);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (dir.empty()) dir = ".";
    if (::access((dir + "/" + value).c_str(), X_OK) == 0) return true;
  }
  return false;
}

void AppendNumber(std::string& out, int v) {
  // The print form of a number: a blank for the sign of a non-negative one, one blank after.
  if (v >= 0) out.push_back(' ');
  out += std::to_string(v);
  out.push_back(' ');
}

}  // namespace

std::string DefaultEditorPath() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (dir.empty() || dir.front() != '/') continue;  // the default is a full path
    std::string candidate = dir + "/xdg-open";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "/usr/bin/xdg-open";
}

bool ReadSettings(const std::string& path, Settings& settings, const SettingsWarning& warn) {
  // A missing file is created empty, as the old program did by opening it for appending.
  // Only a missing one: a FIFO in its place would never answer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  }

  std::string bytes, why;
  if (!platform::ReadSmallRegularFile(path, bytes, &why)) {
    // Told only when there is something there: an unreadable one, a device, a huge file.
    if (warn && ::stat(path.c_str(), &st) == 0) warn(why + "; the default settings are used");
    return false;
  }

  auto warning = [&](std::string_view value) {
    if (warn) warn(std::string(value) + kWarning);
  };
  // Check boxes hold 0 or 1 and lists a position inside them; anything else is refused.
  auto setRange = [&](int& field, std::string_view value, int last) {
    long long v = NumericValue(value);
    if (v < 0 || v > last) return warning(value);
    field = static_cast<int>(v);
  };
  auto setFlag = [&](bool& field, std::string_view value) {
    long long v = NumericValue(value);
    if (v < 0 || v > 1) return warning(value);
    field = v == 1;
  };

  platform::LineSplitter lines(bytes);
  std::string_view line;
  while (lines.Next(line)) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view value = platform::Trim(line.substr(eq + 1), " ");
    if (value.empty()) continue;
    std::string_view key = line.substr(0, eq + 1);

    if (key == "last seq=") {
      settings.lastSeq = value;
    } else if (key == "fontsize=") {
      if (IsFontSize(value)) settings.fontSize = value; else warning(value);
    } else if (key == "editor=") {
      settings.editor = value;
      if (!ProgramExists(settings.editor)) warning(value);
    } else if (key == "resenz file=") {
      settings.resenzFile = value;
    } else if (key == "cutbase exe=") {
      settings.cutbaseExe = value;
    } else if (key == "output line=") {
      settings.outputLine = value;
    } else if (key == "autoload=") {
      setFlag(settings.autoload, value);
    } else if (key == "open editor=") {
      setFlag(settings.openEditor, value);
    } else if (key == "resenz mode=") {
      setFlag(settings.resenzMode, value);
    } else if (key == "output comp?=") {
      setFlag(settings.outputComp, value);
    } else if (key == "output orf?=") {
      setFlag(settings.outputOrfOn, value);
    } else if (key == "output res?=") {
      setFlag(settings.outputRes, value);
    } else if (key == "adjust orf?=") {
      setFlag(settings.adjustOrf, value);
    } else if (key == "output orf=") {
      setRange(settings.outputOrf, value, 8);
    } else if (key == "output num=") {
      setRange(settings.outputNum, value, 1);
    } else if (key == "Helixor style=") {
      setRange(settings.helixorStyle, value, 2);
    } else if (key == "voice?=") {
      long long v = NumericValue(value);
      if (v < SHRT_MIN || v > SHRT_MAX) warning(value); else settings.voice = static_cast<int>(v);
    } else if (key == "genetic code=") {
      long long v = NumericValue(value);
      if (v < 1 || v > 99 || !FindGeneticCode(static_cast<int>(v))) warning(value);
      else settings.geneticCode = static_cast<int>(v);
    } else if (key == "alternative starts=") {
      setFlag(settings.alternativeStarts, value);
    } else if (key == "host methylation=") {
      setRange(settings.hostMethylation, value, 5);
    } else if (key == "ecoki methylation=") {
      setFlag(settings.ecoKIMethylation, value);
    }
    // "default load folder=", "default save folder=" and unknown keys: nothing.
  }
  return true;
}

platform::Outcome WriteSettings(const std::string& path, const Settings& s) {
  std::string out;
  auto text = [&](const char* key, const std::string& value) {
    out += key;
    out += value;
    out += "\r\n";
  };
  auto number = [&](const char* key, int value) {
    out += key;
    AppendNumber(out, value);
    out += "\r\n";
  };
  auto flag = [&](const char* key, bool on) { number(key, on ? 1 : 0); };
  text("last seq=", s.lastSeq);
  flag("autoload=", s.autoload);
  text("fontsize=", s.fontSize);
  text("editor=", s.editor);
  flag("open editor=", s.openEditor);
  text("resenz file=", s.resenzFile);
  flag("resenz mode=", s.resenzMode);
  text("cutbase exe=", s.cutbaseExe);
  flag("output comp?=", s.outputComp);
  flag("adjust orf?=", s.adjustOrf);
  flag("output orf?=", s.outputOrfOn);
  number("output orf=", s.outputOrf);
  flag("output res?=", s.outputRes);
  number("output num=", s.outputNum);
  text("output line=", s.outputLine);
  number("voice?=", s.voice);
  number("Helixor style=", s.helixorStyle);
  if (s.geneticCode != 1) number("genetic code=", s.geneticCode);
  if (s.alternativeStarts) flag("alternative starts=", true);
  if (s.hostMethylation != 0) number("host methylation=", s.hostMethylation);
  if (s.ecoKIMethylation) flag("ecoki methylation=", true);
  return platform::WriteFileAtomically(path, out);
}

}  // namespace helixor
