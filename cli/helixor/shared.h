#pragma once
// What the subcommands of helixor-cli share: the input file and its options, the topology
// and settings they read, and the selection form. The sequence is held as the window holds
// it, so the companion asks the same questions of it the same way.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "helixor/analysis/open_sequence.h"
#include "helixor/core/selection.h"
#include "helixor/files/settings.h"
#include "platform/install_paths.h"

namespace helixor_cli {

constexpr const char* kProgram = "helixor-cli";

// The input file of a command and the options every such command takes.
struct FileOptions {
  std::string file;
  size_t record = 1;   // 1-based
  std::string select;  // START:LENGTH, empty for none
  bool assembledEntries = false;  // take an entry assembled from others (no letters) as read
  bool allRecords = false;
  CLI::Option* recordOption = nullptr;
  // --record was given: the user chose the record, so the note about the others is not owed.
  bool RecordGiven() const { return recordOption && recordOption->count() > 0; }
};
// FILE (positional, "-" for standard input) and --record N; --select too when asked, and
// --all-records where the command can work on each record in turn.
void AddFileOptions(CLI::App& command, FileOptions& options, bool withSelect, bool withAllRecords = false);

// A sequence file as the companion works on it: the open sequence over the settings (read
// by LoadSettings where a command uses them) and the selection given on the command line.
struct LoadedFile {
  helixor::Settings settings;
  helixor::OpenSequence open{settings, platform::DataDir()};
  helixor::Document& document = open.document();
  helixor::Selection selection;
  const std::string& Text() const { return open.Sequence(); }
};
// Reads the file and record as the Load dialog does (path, names, result names) and sets the
// selection. Returns 0, or 1 after printing the reason on stderr (a missing file, a record
// or selection outside the file).
int LoadFile(const FileOptions& options, LoadedFile& file);

// What a command does with one record: `file` as LoadFile leaves it, `summary` naming the
// record and `index` its place (0-based). Returns an exit code; other than 0 ends the walk.
using RecordWork = std::function<int(LoadedFile& file, const helixor::RecordSummary& summary, size_t index)>;
// `work` on the record the options name, or with --all-records on each record in file order
// (the file read once). Returns 0 or the first failure's code.
int ForRecords(const FileOptions& options, const RecordWork& work);

// The one-record-of-several note, on stderr so that the output stays the sequence; not
// given when --record or --all-records chose.
void NoteRecords(const FileOptions& options, const LoadedFile& file);

// A name or a defline from a file, with its control characters shown escaped (\x1b).
std::string Shown(std::string_view text);

// --circular / --linear, overriding the topology the file's header gives.
struct TopologyOptions {
  bool circular = false;
  bool linear = false;
};
void AddTopologyOptions(CLI::App& command, TopologyOptions& options);
bool IsCircular(const TopologyOptions& options, const helixor::Document& document);
// The document's topology as the options have it.
void ApplyTopology(const TopologyOptions& options, helixor::Document& document);

// The settings of "Helixor.dat" in the working directory, when there is one; what is wrong
// in it is told on stderr.
void LoadSettings(helixor::Settings& settings);

// The file name without its folder.
std::string BaseName(const std::string& path);

// "START:LENGTH", two decimal numbers; false when the text is not of that form.
bool ParseSelection(const std::string& text, size_t& start, size_t& length);
// A validator for START:LENGTH options, so a malformed one is bad usage.
CLI::Validator SelectionForm();

}  // namespace helixor_cli
