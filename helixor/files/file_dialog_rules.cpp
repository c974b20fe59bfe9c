#include "helixor/files/file_dialog_rules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "helixor/files/entry_header.h"
#include "helixor/files/result_guard.h"
#include "helixor/files/sequence_formats.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/text_rules.h"

namespace helixor {
namespace fs = std::filesystem;
namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = platform::LowerAscii(a[i]), y = platform::LowerAscii(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // a stable order for names that differ only in case
}

bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

template <typename Keep>
std::vector<std::string> ListFolder(const std::string& dir, Keep keep) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (IsHidden(name)) continue;
    if (keep(*it, name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

}  // namespace

std::vector<std::string> SplitFilter(const std::string& filter) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= filter.size()) {
    size_t semi = filter.find(';', start);
    std::string part = filter.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    if (!part.empty()) out.push_back(part);
    if (semi == std::string::npos) break;
    start = semi + 1;
    while (start < filter.size() && filter[start] == ' ') ++start;
  }
  return out;
}

bool MatchesFilter(const std::string& filter, const std::string& name) {
  for (const auto& pattern : SplitFilter(filter))
    if (platform::WildcardMatch(pattern, name)) return true;
  return false;
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::string ApplyNucRule(const std::string& name, const std::string& fileType) {
  if (name.find('.') != std::string::npos) return name;
  return name + SaveExtensionFor(fileType);
}

std::string JoinDirAndName(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string WithTrailingSeparator(const std::string& dir) {
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

std::vector<std::string> ListMatchingFiles(const std::string& dir, const std::string& filter) {
  return ListFolder(dir, [&](const fs::directory_entry& e, const std::string& name) {
    std::error_code ec;
    return e.is_regular_file(ec) && MatchesFilter(filter, name);
  });
}

std::vector<std::string> ListSubfolders(const std::string& dir) {
  return ListFolder(dir, [](const fs::directory_entry& e, const std::string&) {
    std::error_code ec;
    return e.is_directory(ec);
  });
}

std::vector<std::string> FolderChain(const std::string& dir) {
  std::vector<std::string> chain;
  if (dir.empty()) return chain;
  fs::path p = fs::path(dir).lexically_normal();
  std::string acc;
  for (const auto& part : p) {
    std::string s = part.string();
    if (s.empty()) continue;  // the empty name after a trailing separator
    if (s == "/") {
      acc.assign(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict) on that assignment
    } else {
      acc = JoinDirAndName(acc, s);
    }
    chain.push_back(acc);
  }
  return chain;
}

std::string VolumeOf(const std::string& path, const std::vector<std::string>& roots) {
  std::string best;
  for (const auto& root : roots) {
    if (root.empty() || root.size() <= best.size()) continue;
    bool holds = path.compare(0, root.size(), root) == 0 &&
                 (root.back() == '/' || path.size() == root.size() || path[root.size()] == '/');
    if (holds) best = root;
  }
  return best;
}

FileResult ChangeSeqFormat(Document& document, SeqFormat format) {
  FileResult r;
  if (format == document.seqFormat) {
    r.ok = true;
    return r;
  }
  // The header about to be replaced goes to the description file first; if it cannot be
  // kept there, nothing is replaced.
  if (!document.desPath.empty()) {
    platform::Outcome w = CheckResultNames(document, {document.desPath});
    if (w) w = platform::WriteFileAtomically(document.desPath, document.seqHeader);
    if (!w) {
      r.message = w.message;
      return r;
    }
  }
  // The header is translated to the new layout, feature table and all (a header read in
  // another layout's form, as a SnapGene file's made as GenBank, from that form); its length
  // is stated when the file is written.
  const SeqFormat from = FormatInfo(document.seqFormat).headerAs.value_or(document.seqFormat);
  if (format != SeqFormat::Staden && from != format)
    document.seqHeader = TranslateHeader(document.seqHeader, from, format, document.shortName, document.topology, 0);
  document.seqFormat = format;
  r.ok = true;
  return r;
}

}  // namespace helixor
