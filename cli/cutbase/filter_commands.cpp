// List options that narrow and save a list, as the Result window's dialogs do. The price and
// property options share one setting, as the dialog keeps its controls between uses: each
// changes its part and runs the pass again.
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "cutbase/database/cutting_sites.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_building.h"
#include "cutbase/database/selection.h"
#include "cutbase/results/list_files.h"
#include "cutbase/results/result_commands.h"
#include "platform/outcome.h"

namespace cutbase_cli {
namespace {

using cutbase::ResultGrid;

bool ParseSize(const std::string& text, int& value) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
  value = text[0] - '0';
  return value >= cutbase::kMinSizeScroll && value <= cutbase::kMaxSizeScroll;
}

platform::Outcome ApplySizes(ResultGrid& grid, const Args& v) {
  const std::string& text = v[0];
  size_t colon = text.find(':');
  int minimum = 0, maximum = 0;
  if (colon == std::string::npos || !ParseSize(text.substr(0, colon), minimum) ||
      !ParseSize(text.substr(colon + 1), maximum) || minimum > maximum) {
    return platform::Outcome::Failure("--sizes takes MIN:MAX, two lengths from 4 to 8 with MIN not above MAX, not \"" +
                                      text + "\"");
  }
  cutbase::SelectBySizes(grid, minimum, maximum);
  return platform::Outcome::Success();
}

platform::Result<std::array<bool, 3>> ParseEnds(const std::string& text) {
  std::array<bool, 3> ends = {false, false, false};
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (part == "5") {
      ends[static_cast<int>(cutbase::EndType::FivePrimeOverhang)] = true;
    } else if (part == "3") {
      ends[static_cast<int>(cutbase::EndType::ThreePrimeOverhang)] = true;
    } else if (part == "blunt") {
      ends[static_cast<int>(cutbase::EndType::Blunt)] = true;
    } else {
      return platform::Result<std::array<bool, 3>>::Failure(
          "--ends takes a comma-separated list of 5, 3 and blunt, not \"" + text + "\"");
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ends;
}

bool IsBufferChoice(const std::string& b) {
  for (std::string_view c : cutbase::kBufferChoices) {
    if (b == c) return true;
  }
  return false;
}

platform::Outcome PrintText(const std::string& text) {
  companion::Print(text);
  return platform::Outcome::Success();
}

}  // namespace

std::vector<ListOption> FilterListOptions() {
  auto props = std::make_shared<cutbase::PropertySelection>();
  std::vector<ListOption> o;
  o.push_back({"--sizes", 1, "--sizes MIN:MAX      except sites shorter or longer (4 and 8 leave that end open)",
               ApplySizes});
  o.push_back({"--price-limit", 1, "--price-limit X      except offers above X per unit",
               [props](ResultGrid& g, const Args& v) {
                 props->priceLimit = cutbase::PriceLimitOf(v[0]);
                 cutbase::SelectByPricesAndProperties(g, *props);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--ends", 1, "--ends LIST          keep only these end types: 5, 3, blunt (comma-separated)",
               [props](ResultGrid& g, const Args& v) {
                 auto ends = ParseEnds(v[0]);
                 if (!ends) return ends.outcome();
                 props->endTypes = ends.value();
                 cutbase::SelectByPricesAndProperties(g, *props);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--palindromes-only", 0, "--palindromes-only   except sites that differ from their reverse complement",
               [props](ResultGrid& g, const Args&) {
                 props->palindromesOnly = true;
                 cutbase::SelectByPricesAndProperties(g, *props);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--buffer", 1, "--buffer B           keep only buffer B (L, M, H, A, K, B; All for any)",
               [props](ResultGrid& g, const Args& v) {
                 if (!IsBufferChoice(v[0]))
                   return platform::Outcome::Failure("--buffer takes one of L, M, H, A, K, B, All, not \"" + v[0] +
                                                     "\"");
                 props->buffer = v[0];
                 cutbase::SelectByPricesAndProperties(g, *props);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--compatible-with", 1,
               "--compatible-with NAME  except enzymes whose cut ends differ from NAME's (Cutbase.INI)",
               [](ResultGrid& g, const Args& v) {
                 cutbase::KeyEnzyme key;
                 switch (cutbase::FindKeyEnzyme(cutbase::EnzymeListPath(), v[0], key)) {
                   case cutbase::KeySearch::FileMissing:
                     return platform::Outcome::Failure(cutbase::kEnzymeListNotFound);
                   case cutbase::KeySearch::NotFound:
                     return platform::Outcome::Failure("No entry is hit!");
                   case cutbase::KeySearch::Found:
                     break;
                 }
                 if (cutbase::SelectByCuttingSites(g, key) == cutbase::CuttingSitePass::KeyCutUnusable) {
                   return platform::Outcome::Failure("the cutting position " + key.cut + " of " + key.name +
                                                     " lies outside its site " + key.site +
                                                     "; the list was not changed");
                 }
                 return platform::Outcome::Success();
               }});
  o.push_back({"--except-all", 0, "--except-all         mark every row excepted",
               [](ResultGrid& g, const Args&) {
                 cutbase::ExceptAll(g);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--clear-all", 0, "--clear-all          clear every exception mark",
               [](ResultGrid& g, const Args&) {
                 cutbase::ClearAllExceptions(g);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--delete-excepted", 0, "--delete-excepted    remove the excepted rows",
               [](ResultGrid& g, const Args&) {
                 cutbase::DeleteExceptedLines(g);
                 return platform::Outcome::Success();
               }});
  o.push_back({"--save-cbl", 1, "--save-cbl FILE      write the site list instead of printing (- for standard output)",
               [](ResultGrid& g, const Args& v) {
                 if (v[0] == "-") return PrintText(cutbase::SiteListText(g));
                 return cutbase::WriteSiteList(FromStartFolder(v[0]), g);
               },
               true});
  o.push_back({"--save-txt", 1, "--save-txt FILE      write the text export instead of printing (- for standard output)",
               [](ResultGrid& g, const Args& v) {
                 if (v[0] == "-") return PrintText(cutbase::TextExportText(g));
                 return cutbase::WriteTextExport(FromStartFolder(v[0]), g);
               },
               true});
  o.push_back({"--save-preinstalled", 0,
               "--save-preinstalled  write Cutbase.dat in the data folder instead of printing",
               [](ResultGrid& g, const Args&) { return cutbase::WritePreinstalledList(g); },
               true});
  return o;
}

}  // namespace cutbase_cli
