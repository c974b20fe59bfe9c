#include "cutbase/results/site_complement.h"

namespace cutbase {

std::string SiteReverseComplement(std::string_view site) {
  std::string out(site.size(), 'N');
  for (size_t i = 0; i < site.size(); ++i) {
    size_t p = SiteComplementFrom.find(site[i]);
    out[site.size() - 1 - i] = p == std::string_view::npos ? 'N' : SiteComplementTo[p];
  }
  return out;
}

bool IsPalindromicSite(std::string_view site) { return SiteReverseComplement(site) == site; }

}  // namespace cutbase
