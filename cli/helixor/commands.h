#pragma once
// Subcommands of helixor-cli, each registered on the one option table in main.cpp. A command
// returns the exit code: 0 done, 1 the work failed (reason on stderr), 2 bad usage.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "shared.h"

namespace helixor_cli {

// The option table: each subcommand and what it runs once the options are parsed.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};
using CommandTable = std::vector<Command>;

void AddFileCommands(CLI::App& app, CommandTable& table);      // file_commands.cpp
void AddAnalysisCommands(CLI::App& app, CommandTable& table);  // analysis_commands.cpp
void AddSiteCommands(CLI::App& app, CommandTable& table);      // site_commands.cpp
void AddFeatureCommands(CLI::App& app, CommandTable& table);   // feature_commands.cpp
void AddDigestCommands(CLI::App& app, CommandTable& table);    // digest_commands.cpp
void AddMapCommands(CLI::App& app, CommandTable& table);       // map_commands.cpp
void AddPlanCommands(CLI::App& app, CommandTable& table);      // plan_commands.cpp
void AddReadCommands(CLI::App& app, CommandTable& table);      // read_commands.cpp

}  // namespace helixor_cli
