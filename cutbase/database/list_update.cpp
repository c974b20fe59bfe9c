#include "cutbase/database/list_update.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/text_rules.h"

namespace cutbase {

namespace fs = std::filesystem;

std::string BackupPath(const std::string& path, int n) { return path + "." + std::to_string(n) + ".bak"; }

platform::Outcome ReadIfPresent(const std::string& path, std::string& bytes, bool& found) {
  bytes.clear();
  found = false;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Only "no such file" counts as absent: an unreadable list taken for a missing one would
  // be replaced by a list without its prices.
  if (ec && ec != std::errc::no_such_file_or_directory)
    return platform::Outcome::Failure("Cannot read \"" + path + "\": " + ec.message() + "; nothing was written.");
  if (st.type() == fs::file_type::not_found) return platform::Outcome::Success();
  std::string why;
  if (!platform::ReadWholeFile(path, bytes, &why)) {
    bytes.clear();
    return platform::Outcome::Failure(why + "; nothing was written.");
  }
  found = true;
  return platform::Outcome::Success();
}

platform::Outcome ReplaceKeepingBackups(const std::string& path, bool hadOld, const std::string& oldBytes,
                                        const std::string& newBytes) {
  if (hadOld) {
    std::string newest;
    bool found = false;
    const bool same = ReadIfPresent(BackupPath(path, 1), newest, found) && found && newest == oldBytes;
    if (!same) {
      std::error_code ec;
      fs::remove(BackupPath(path, kBackupsKept), ec);
      for (int n = kBackupsKept - 1; n >= 1; --n) {
        const std::string from = BackupPath(path, n);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, BackupPath(path, n + 1), ec);
        if (ec)
          return platform::Outcome::Failure("Cannot move the backup \"" + from + "\": " + ec.message() +
                                            "; nothing was written.");
      }
      if (auto w = platform::WriteFileAtomically(BackupPath(path, 1), oldBytes); !w) return w;
    }
  }
  return platform::WriteFileAtomically(path, newBytes);
}

std::string Escaped(std::string_view bytes, size_t limit) {
  std::string out;
  size_t shown = 0;
  for (unsigned char c : bytes) {
    if (shown == limit) {
      out += "...";
      break;
    }
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
    ++shown;
  }
  return out;
}

std::string ListSyntaxProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name[0] == ';') return "it starts with \";\", which the list reads as a comment";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return "it holds a control character";
    if (c == '{' || c == '}') return "it holds a brace, which the list reads as a section mark";
    if (c == '"') return "it holds a double quote, which the list reads as a field's quote";
    if (c == ',') return "it holds a comma, which the list reads as a field end";
  }
  return "";
}

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

Provenance ReadProvenance(const std::string& listBytes) {
  Provenance p;
  const std::vector<std::string> lines = ListLines(listBytes);
  const size_t end = HeadEnd(lines);
  for (size_t i = 0; i < end; ++i) {
    const std::string& l = lines[i];
    if (StartsWith(l, kImportedPrefix)) p.imports.push_back(l.substr(2));
    else if (StartsWith(l, kPricesPrefix)) p.pricesRead = l.substr(2);
  }
  return p;
}

std::string DescribeProvenance(const Provenance& p) {
  std::string t;
  // Read from a file a person may have edited: shown escaped.
  for (const std::string& l : p.imports) t += Escaped(l, 200) + "\n";
  if (!p.pricesRead.empty()) t += Escaped(p.pricesRead, 200) + "\n";
  return t;
}

std::string TodayUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::vector<std::string> ListLines(const std::string& bytes) {
  std::vector<std::string> lines;
  // The list reader's line ends: CR LF, LF and a lone CR.
  platform::ForEachLine(bytes, [&](std::string_view line) { lines.emplace_back(line); }, platform::LineEnds::Any);
  return lines;
}

size_t HeadEnd(const std::vector<std::string>& lines) {
  size_t i = 0;
  while (i < lines.size() && !lines[i].empty() && lines[i][0] == ';') ++i;
  return i;
}

}  // namespace cutbase
