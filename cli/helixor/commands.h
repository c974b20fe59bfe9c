#pragma once
// Subcommands of helixor-cli, each registered on the one option table in main.cpp. A command
// returns the exit code: 0 done, 1 the work failed (reason on stderr), 2 bad usage.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "helixor/core/document.h"
#include "helixor/core/selection.h"
#include "helixor/files/settings.h"

namespace helixor_cli {

constexpr const char* kProgram = "helixor-cli";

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

// The input file of a command and the options every such command takes.
struct FileOptions {
  std::string file;
  size_t record = 1;   // 1-based
  std::string select;  // START:LENGTH, empty for none
};
// FILE (positional, "-" for standard input) and --record N; --select too when asked.
void AddFileOptions(CLI::App& command, FileOptions& options, bool withSelect);

// A sequence file as the companion works on it: the document, its letters as read and the
// selection given on the command line.
struct LoadedFile {
  helixor::Document document;
  std::string text;
  helixor::Selection selection;
};
// Reads the file and record as the Load dialog does (path, names, result names) and sets the
// selection. Returns 0, or 1 after printing the reason on stderr (a missing file, a record
// or selection outside the file).
int LoadFile(const FileOptions& options, LoadedFile& file);

// --circular / --linear, overriding the topology the file's header gives.
struct TopologyOptions {
  bool circular = false;
  bool linear = false;
};
void AddTopologyOptions(CLI::App& command, TopologyOptions& options);
bool IsCircular(const TopologyOptions& options, const helixor::Document& document);

// The settings of "Helixor.dat" in the working directory, when there is one; what is wrong
// in it is told on stderr (site_commands.cpp).
void LoadSettings(helixor::Settings& settings);

// "START:LENGTH", two decimal numbers; false when the text is not of that form.
bool ParseSelection(const std::string& text, size_t& start, size_t& length);
// A validator for START:LENGTH options, so a malformed one is bad usage.
CLI::Validator SelectionForm();

}  // namespace helixor_cli
