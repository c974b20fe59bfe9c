#include "cutbase/database/cutting_sites.h"

#include <cmath>

#include "cutbase/database/enzyme_fields.h"
#include "platform/atomic_file.h"
#include "platform/list_markers.h"
#include "platform/text_rules.h"

namespace cutbase {

KeySearch FindKeyEnzyme(const std::string& enzymeListPath, const std::string& keyName,
                        KeyEnzyme& key) {
  std::string bytes;
  if (!platform::ReadWholeFile(enzymeListPath, bytes)) return KeySearch::FileMissing;
  return FindKeyEnzymeInText(std::move(bytes), keyName, key);
}

KeySearch FindKeyEnzymeInText(std::string bytes, const std::string& keyName, KeyEnzyme& key) {
  EnzymeFileReader reader(std::move(bytes));
  std::string line;
  bool inSection = false;
  while (!inSection && reader.ReadLine(line)) {
    inSection = platform::UpperAsciiCopy(line).find(platform::kEnzymeSection) != std::string::npos;
  }
  if (!inSection) return KeySearch::NotFound;
  // Comments and the section's closing brace are not recognised here: the groups of six
  // run on to the end of the file.
  while (auto fields = ReadFields(reader, 6)) {
    if ((*fields)[0].Display() == keyName) {
      key.name = (*fields)[0].Display();
      key.site = (*fields)[1].Display();
      key.cut = (*fields)[2].Display();
      return KeySearch::Found;
    }
  }
  return KeySearch::NotFound;
}

std::optional<CutEnds> ComputeCutEnds(std::string_view site, std::string_view cut) {
  const double c = std::nearbyint(platform::LeadingDecimalNumber(cut));
  const long length = static_cast<long>(site.size());
  // A cut in front of the site or past its last base leaves no computable ends.
  if (!(c >= 1 && c <= static_cast<double>(length))) return std::nullopt;
  const long top = static_cast<long>(c) - 1;
  const long bottom = length - top;
  CutEnds ends;
  long first = std::min(top, bottom);
  ends.overhangText = std::string(site.substr(first, std::labs(top - bottom)));
  ends.orientation = top > bottom ? 1 : (top < bottom ? -1 : 0);
  return ends;
}

CuttingSitePass SelectByCuttingSites(ResultGrid& grid, const KeyEnzyme& key) {
  std::optional<CutEnds> keyEnds = ComputeCutEnds(key.site, key.cut);
  if (!keyEnds) return CuttingSitePass::KeyCutUnusable;
  for (int r = 0; r < grid.Rows(); ++r) {
    const std::string& site = grid.Cell(r, kColSite);
    // Stopping here left every built or searched list half judged and the dialog open.
    if (site.empty()) continue;
    std::optional<CutEnds> ends = ComputeCutEnds(site, grid.Cell(r, kColCut));
    if (!ends || !(*ends == *keyEnds)) grid.SetExcepted(r, true);
  }
  return CuttingSitePass::RanToEnd;
}

}  // namespace cutbase
