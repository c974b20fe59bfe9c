// import-rebase E R S [--makers CODES]: the data folder's enzyme list rewritten from
// REBASE's files in the EMBOSS layout.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "cutbase/database/enzyme_list_file.h"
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
  table.push_back({sub, [o]() {
                     const std::string list = cutbase::EnzymeListPath();
                     auto r = cutbase::ImportRebase(FromStartFolder(o->sites), FromStartFolder(o->details),
                                                    FromStartFolder(o->suppliers), list, o->options);
                     if (!r) return companion::Fail("cutbase-cli", r.message());
                     companion::Print(cutbase::DescribeImport(r.value(), ShownDataPath(list)));
                     return 0;
                   }});
}

}  // namespace cutbase_cli
