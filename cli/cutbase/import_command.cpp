// import-rebase E R S [--makers CODES] [--drop-unlisted]: the data folder's enzyme list
// rewritten from REBASE's files in the EMBOSS layout, merged with the priced offers it held.
// import-prices FILE: a lab's price sheet read into the list. info: what the list records of
// where it came from.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
#include "cutbase/database/price_import.h"
#include "cutbase/database/rebase_import.h"

namespace cutbase_cli {

void AddImportCommand(CLI::App& app, CommandTable& table) {
  struct Import {
    std::string sites, details, suppliers;
    cutbase::RebaseImportOptions options;
  };
  auto o = std::make_shared<Import>();
  CLI::App* sub = app.add_subcommand(
      "import-rebase", "Rewrite Cutbase.INI from REBASE's emboss_e, emboss_r and emboss_s files");
  sub->add_option("EMBOSS_E", o->sites, "the sites and cuts (emboss_e.NNN)")->required();
  sub->add_option("EMBOSS_R", o->details, "the enzymes' details and suppliers (emboss_r.NNN)")->required();
  sub->add_option("EMBOSS_S", o->suppliers, "the supplier letters and names (emboss_s.NNN)")->required();
  sub->add_option("--makers", o->options.makerCodes, "the supplier letters to take as makers (at most 16)");
  sub->add_flag("--drop-unlisted", o->options.dropUnlisted,
                "drop the priced offers the release does not hold (kept and marked otherwise)");
  table.push_back({sub, [o]() {
                     const std::string list = cutbase::EnzymeListPath();
                     auto r = cutbase::ImportRebase(FromStartFolder(o->sites), FromStartFolder(o->details),
                                                    FromStartFolder(o->suppliers), list, o->options);
                     if (!r) return companion::Fail("cutbase-cli", r.message());
                     companion::Print(cutbase::DescribeImport(r.value(), ShownDataPath(list)));
                     return 0;
                   }});

  auto sheet = std::make_shared<std::string>();
  CLI::App* prices = app.add_subcommand(
      "import-prices", "Read a lab's price sheet (CSV or TSV) into Cutbase.INI");
  prices->add_option("FILE", *sheet,
                     "the price sheet; its header names maker, enzyme, units and price (catalogue number and date "
                     "may follow)")
      ->required();
  table.push_back({prices, [sheet]() {
                     const std::string list = cutbase::EnzymeListPath();
                     auto r = cutbase::ImportPrices(FromStartFolder(*sheet), list);
                     if (!r) return companion::Fail("cutbase-cli", r.message());
                     companion::Print(cutbase::DescribePriceImport(r.value(), ShownDataPath(list)));
                     return 0;
                   }});

  CLI::App* info = app.add_subcommand("info", "Say what Cutbase.INI holds and where it came from");
  table.push_back({info, []() {
                     const std::string list = cutbase::EnzymeListPath();
                     std::string bytes;
                     bool found = false;
                     if (auto read = cutbase::ReadIfPresent(list, bytes, found); !read)
                       return companion::Fail("cutbase-cli", read.message);
                     if (!found) return companion::Fail("cutbase-cli", "There is no enzyme list " + list + ".");
                     const cutbase::StartupSettings s = cutbase::ReadStartupSettingsFromText(bytes);
                     int makers = 0, offers = 0, priced = 0;
                     for (int i = 1; i <= cutbase::kMaxMakers; ++i)
                       if (!s.makers.entries[static_cast<size_t>(i)].makerName.empty()) ++makers;
                     cutbase::ScanEnzymeRecordsInText(bytes, [&](const cutbase::EnzymeRecord& r) {
                       ++offers;
                       if (r.packagePrice > 0 && r.packageUnits > 0) ++priced;
                       return true;
                     });
                     std::string t = "Enzyme list: " + ShownDataPath(list) + "\n" + std::to_string(makers) +
                                     " makers, " + std::to_string(offers) + " offers, " + std::to_string(priced) +
                                     " of them priced.\n";
                     const std::string provenance = cutbase::DescribeProvenance(cutbase::ReadProvenance(bytes));
                     t += provenance.empty() ? "No import is recorded in the list.\n" : provenance;
                     companion::Print(t);
                     return 0;
                   }});
}

}  // namespace cutbase_cli
