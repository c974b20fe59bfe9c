#include "cutbase/results/site_complement.h"

namespace cutbase {

namespace {

char Complement(char c) {
  size_t p = SiteComplementFrom.find(c);
  return p == std::string_view::npos ? 'N' : SiteComplementTo[p];
}

}  // namespace

std::string SiteReverseComplement(std::string_view site) {
  std::string out(site.size(), 'N');
  for (size_t i = 0; i < site.size(); ++i) out[site.size() - 1 - i] = Complement(site[i]);
  return out;
}

// Without building the reverse complement: the passes ask this of every row.
bool IsPalindromicSite(std::string_view site) {
  const size_t n = site.size();
  for (size_t i = 0; i < n; ++i) {
    if (Complement(site[n - 1 - i]) != site[i]) return false;
  }
  return true;
}

}  // namespace cutbase
