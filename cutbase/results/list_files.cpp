#include "cutbase/results/list_files.h"

#include "cutbase/results/cut_text.h"
#include "cutbase/results/site_complement.h"
#include "platform/file_lookup.h"
#include "platform/list_markers.h"

namespace cutbase {
namespace {

constexpr const char* kCrLf = "\r\n";

bool HasSite(const ResultGrid& grid, int r) { return !grid.Cell(r, kColSite).empty(); }
bool IsExcepted(const ResultGrid& grid, int r) { return grid.IsExcepted(r); }

void AppendCells(const ResultGrid& grid, int r, std::string& out) {
  for (int c = 0; c < kGridColumns; ++c) {
    out += grid.Cell(r, c);
    out += '\t';
  }
}

// The first `width` characters of the text padded with blanks.
std::string Fixed(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace

std::string TextExportText(const ResultGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.Rows(); ++r) {
    if (HasSite(grid, r) && !IsExcepted(grid, r)) AppendCells(grid, r, out);
    out += kCrLf;
  }
  return out;
}

std::string SiteListText(const ResultGrid& grid) {
  std::string out(platform::kSiteListStart);
  out += kCrLf;
  for (int r = 0; r < grid.Rows(); ++r) {
    if (!HasSite(grid, r) || IsExcepted(grid, r)) continue;
    const std::string name10 = Fixed(grid.Cell(r, kColName), 10);
    const std::string& site = grid.Cell(r, kColSite);
    const std::string& cut = grid.Cell(r, kColCut);
    const std::string reverse = SiteReverseComplement(site);
    const bool twoStrands = reverse != site;
    // Without a comma both records carry the whole cut text.
    out += name10 + Fixed(site, 31) + Fixed(twoStrands ? BeforeFirstComma(cut) : cut, 4);
    out += kCrLf;
    if (twoStrands) {
      out += name10 + Fixed(reverse, 31) + Fixed(AfterFirstComma(cut), 4);
      out += kCrLf;
    }
  }
  out += platform::kSiteListEnd;
  out += kCrLf;
  return out;
}

std::string PreinstalledListText(const ResultGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.Rows(); ++r) {
    if (!HasSite(grid, r)) continue;
    AppendCells(grid, r, out);
    out += kCrLf;
  }
  return out;
}

platform::WriteResult WriteTextExport(const std::string& path, const ResultGrid& grid) {
  return platform::WriteFileAtomically(path, TextExportText(grid));
}

platform::WriteResult WriteSiteList(const std::string& path, const ResultGrid& grid) {
  return platform::WriteFileAtomically(path, SiteListText(grid));
}

platform::WriteResult WritePreinstalledList(const ResultGrid& grid, const std::string& dir) {
  return platform::WriteFileAtomically(platform::ResolveIgnoringCase(dir, kPreinstalledListName),
                                       PreinstalledListText(grid));
}

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

std::string SaveListPath(const std::string& dir, const std::string& name, const std::string& type) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  if (path.find('.') == std::string::npos && type != kAllFilesType) {
    size_t star = type.find('*');
    if (star != std::string::npos) path += type.substr(star + 1);
  }
  return path;
}

platform::WriteResult WriteResultList(const std::string& path, const std::string& type,
                                      const ResultGrid& grid) {
  if (type == kSiteListType) return WriteSiteList(path, grid);
  return WriteTextExport(path, grid);
}

}  // namespace cutbase
