#pragma once
// Subcommands of cutbase-cli, on the one option table in main.cpp. Each returns the exit
// code: 0 done, 1 the work failed (reason on stderr), 2 bad usage. The data files are read
// from the working directory, or from the window program's data folder when it has none.
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cutbase/results/result_grid.h"
#include "platform/outcome.h"

namespace cutbase_cli {

using Args = std::vector<std::string>;

// An option that works on a built list before it is printed: a filter, a mark, a save.
// A list command takes any of these after its own options; they are applied to the grid in
// the order they were given.
struct ListOption {
  std::string name;     // e.g. "--min-length"
  int valueCount = 0;   // arguments that follow the name
  std::string usage;    // e.g. "--min-length N"
  // Works on the grid; fails with a message on a bad value or a failed write.
  std::function<platform::Outcome(cutbase::ResultGrid& grid, const Args& values)> apply;
  bool suppressesPrinting = false;  // e.g. an option that writes the list instead
};

// Every list option of every group (main.cpp puts the groups together).
std::vector<ListOption> AllListOptions();

// Prints every data row, the blank last one included: the seven cells separated by TAB.
void PrintRows(const cutbase::ResultGrid& grid);

// Narrowing, marking and saving (filter_commands.cpp).
std::vector<ListOption> FilterListOptions();

// The option table: each subcommand and what it runs once the options are parsed.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};
using CommandTable = std::vector<Command>;

// make-list, search, preinstalled and objects (list_commands.cpp).
void AddListCommands(CLI::App& app, CommandTable& table);
void AddImportCommand(CLI::App& app, CommandTable& table);  // import_command.cpp

// data_folder.cpp: moves into the window program's data folder (filled from the installed
// data as the window does) when the working folder holds no enzyme list.
void EnterDataFolder();
// A path given on the command line, as it names a file from the folder we were started in.
std::string FromStartFolder(const std::string& path);
// A data file's path as the user can find it: in the data folder when we moved there.
std::string ShownDataPath(const std::string& path);
// A missing data file's message, in English and naming the folders looked in; other
// messages as they are.
std::string InEnglish(const std::string& message);

}  // namespace cutbase_cli
