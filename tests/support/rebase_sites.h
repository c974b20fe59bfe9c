#pragma once
// The enzymes of the REBASE fixture (tests/cli/rebase/emboss_e.000) as name and site, in
// file order, for the tests that run every real site through the search.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hxtest {

inline std::vector<std::pair<std::string, std::string>> RebaseSites() {
  std::ifstream in(std::string(HX_SOURCE_DIR) + "/tests/cli/rebase/emboss_e.000");
  std::vector<std::pair<std::string, std::string>> sites;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, site;
    std::getline(fields, name, '\t');
    std::getline(fields, site, '\t');
    sites.emplace_back(std::move(name), std::move(site));
  }
  return sites;
}

}  // namespace hxtest
