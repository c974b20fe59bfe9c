#pragma once
// The files written from a result list: the fixed-width site list (".CBL"), the TAB text
// export (".TXT") and the pre-installed list "Cutbase.dat" that the next run and the
// sequence workbench's site search read. Lines end CR LF; cells are written as stored.
#include <string>

#include "cutbase/results/result_grid.h"
#include "platform/atomic_file.h"

namespace cutbase {

inline constexpr const char* kPreinstalledListName = "Cutbase.dat";

// The bytes of each file for the grid as it stands.
std::string TextExportText(const ResultGrid& grid);
std::string SiteListText(const ResultGrid& grid);
std::string PreinstalledListText(const ResultGrid& grid);

// Each writes its whole file through a temporary file renamed over `path`.
platform::WriteResult WriteTextExport(const std::string& path, const ResultGrid& grid);
platform::WriteResult WriteSiteList(const std::string& path, const ResultGrid& grid);
// `dir` empty: the current folder. An existing file of the name in another letter case is
// the one replaced, so exactly one pre-installed list stays in the folder.
platform::WriteResult WritePreinstalledList(const ResultGrid& grid, const std::string& dir = "");

// The file types of the Save dialog, in list order.
inline constexpr const char* kSiteListType = "*.CBL";
inline constexpr const char* kTextExportType = "*.TXT";
inline constexpr const char* kAllFilesType = "*.*";

bool HasWildcard(const std::string& name);

// The path OK writes: directory and name joined by one separator, and, when nothing in the
// whole path holds a "." and the type is not "*.*", the type's extension appended.
std::string SaveListPath(const std::string& dir, const std::string& name, const std::string& type);

// Writes the file of `type` ("*.CBL" a site list, anything else a text export).
platform::WriteResult WriteResultList(const std::string& path, const std::string& type,
                                      const ResultGrid& grid);

}  // namespace cutbase
