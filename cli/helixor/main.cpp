#include <CLI/CLI.hpp>

#include "commands.h"
#include "companion.h"

int main(int argc, char** argv) {
  CLI::App app("The sequence operations of helixor, without its window.", helixor_cli::kProgram);
  companion::Prepare(app, helixor_cli::kProgram, "FILE may be \"-\" for standard input.");
  helixor_cli::CommandTable table;
  helixor_cli::AddFileCommands(app, table);
  helixor_cli::AddAnalysisCommands(app, table);
  helixor_cli::AddSiteCommands(app, table);
  helixor_cli::AddFeatureCommands(app, table);
  helixor_cli::AddDigestCommands(app, table);
  helixor_cli::AddMapCommands(app, table);
  helixor_cli::AddPlanCommands(app, table);
  helixor_cli::AddReadCommands(app, table);
  if (int rc = companion::RefuseUnknownCommand(app, argc, argv); rc >= 0) return rc;
  if (int rc = companion::Parse(app, argc, argv); rc >= 0) return rc;
  for (const auto& command : table) {
    if (command.app->parsed()) return companion::Finish(helixor_cli::kProgram, command.run());
  }
  return companion::kBadUsage;
}
