#include "helixor/analysis/origin_sites.h"

#include <string>
#include <vector>

#include "helixor/core/sequence_tables.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

// Starts (in `text`) of the matches that run across the origin.
void Across(std::string_view text, const std::string& site, bool plain, std::vector<size_t>& out) {
  const size_t k = site.size(), n = text.size();
  if (k < 2 || n == 0) return;
  // The last k-1 letters joined to the first k-1 (the text repeated when shorter).
  const size_t tail = std::min(k - 1, n);
  std::string joined(text.substr(n - tail));
  while (joined.size() < tail + k - 1) joined += text.substr(0, std::min(n, tail + k - 1 - joined.size()));
  platform::UpperAsciiInPlace(joined);
  std::vector<size_t> starts;
  if (plain) {
    for (size_t j = joined.find(site); j != std::string::npos; j = joined.find(site, j + 1)) starts.push_back(j);
  } else {
    SitePattern(site).FindAll(joined, starts);
  }
  for (size_t j : starts) {
    if (j < tail) out.push_back(n - tail + j);
  }
}

}  // namespace

void AddSitesAcrossOrigin(std::string_view text, const EnzymeLine& enzyme, bool rapid, EnzymeSites& sites) {
  if (enzyme.site.empty()) return;
  std::string reverse;
  if (enzyme.bothStrands) {
    reverse = enzyme.site;
    ReverseComplement(reverse);
  }
  if (!sites.plain && rapid) {
    if (sites.count != 0) return;
    std::vector<size_t> found;
    Across(text, enzyme.site, false, found);
    if (enzyme.bothStrands) Across(text, reverse, false, found);
    if (!found.empty()) sites.count = -1;
    return;
  }
  Across(text, enzyme.site, sites.plain, sites.forward);
  if (enzyme.bothStrands) Across(text, reverse, sites.plain, sites.reverse);
  sites.count = static_cast<int64_t>(sites.forward.size() + sites.reverse.size());
}

}  // namespace helixor
