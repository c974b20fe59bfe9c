#include <CLI/CLI.hpp>

#include "commands.h"
#include "companion.h"

namespace cutbase_cli {

std::vector<ListOption> AllListOptions() {
  std::vector<ListOption> options;
  // Each group of list options appends its own here.
  for (auto& o : FilterListOptions()) options.push_back(std::move(o));
  return options;
}

}  // namespace cutbase_cli

int main(int argc, char** argv) {
  CLI::App app("Restriction-enzyme lists of cutbase, without its window. The data files (Cutbase.INI, "
               "Cutbase.dat, Cut_buf.dat) are read from the working directory, or, when it has no Cutbase.INI, "
               "from the window program's data folder (~/.local/share/cutbase).",
               "cutbase-cli");
  companion::Prepare(app, "cutbase-cli", "A FILE of --save-cbl or --save-txt may be \"-\" for standard output.");
  cutbase_cli::CommandTable table;
  cutbase_cli::AddListCommands(app, table);
  cutbase_cli::AddImportCommand(app, table);
  if (int rc = companion::Parse(app, argc, argv); rc >= 0) return rc;
  for (const auto& command : table) {
    if (!command.app->parsed()) continue;
    cutbase_cli::EnterDataFolder();
    return companion::Finish("cutbase-cli", command.run());
  }
  return companion::kBadUsage;
}
