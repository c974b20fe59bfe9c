#include "shared.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "companion.h"
#include "helixor/files/assembled_entry.h"
#include "helixor/files/sequence_file.h"
#include "platform/terminal_text.h"

namespace helixor_cli {
namespace {

bool ParseNumber(const std::string& text, size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParseSelection(const std::string& text, size_t& start, size_t& length) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  return ParseNumber(text.substr(0, colon), start) && ParseNumber(text.substr(colon + 1), length);
}

CLI::Validator SelectionForm() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        size_t start = 0, length = 0;
        return ParseSelection(text, start, length) ? std::string() : "want START:LENGTH, not " + text;
      },
      "START:LENGTH");
}

std::string Shown(std::string_view text) { return platform::EscapeControls(text); }

void AddFileOptions(CLI::App& command, FileOptions& options, bool withSelect, bool withAllRecords) {
  command.add_option("FILE", options.file, "the sequence file (\"-\" for standard input)")->required();
  options.recordOption =
      command.add_option("--record", options.record, "the record of a file of several (1-based; default 1)")
          ->check(CLI::PositiveNumber);
  if (withAllRecords)
    command.add_flag("--all-records", options.allRecords, "work on every record of the file in turn")
        ->excludes(options.recordOption);
  if (withSelect)
    command.add_option("--select", options.select, "work on START:LENGTH (0-based start) only")
        ->check(SelectionForm());
}

namespace {

// Names, paths and the selection, once the letters are read. `which` names the record in a
// message when every record is worked on.
int FinishLoad(const FileOptions& options, LoadedFile& file, std::string letters, const std::string& which = {}) {
  helixor::Document& doc = file.document;
  const std::string& path = options.file;
  // Standard input has no name: its result files are "stdin.res" and so on, here.
  doc.currentPath = path == "-" ? "stdin" : path;
  doc.shortName = BaseName(doc.currentPath);
  size_t slash = doc.currentPath.rfind('/');
  doc.fileDir = slash == std::string::npos ? std::string() : doc.currentPath.substr(0, slash + 1);
  helixor::DeriveOutputNames(doc);
  file.open.model().SetTextRaw(std::move(letters));
  if (!options.select.empty()) {
    size_t start = 0, length = 0;
    ParseSelection(options.select, start, length);
    const size_t size = file.Text().size();
    if (start > size || length > size - start)
      return companion::Fail(kProgram, which + "the selection " + options.select + " lies outside the sequence of " +
                                           std::to_string(size) + " letters");
    file.selection = {start, length};
  }
  return 0;
}

}  // namespace

int LoadFile(const FileOptions& options, LoadedFile& file) {
  helixor::Document& doc = file.document;
  const std::string& path = options.file;
  const bool fromStdin = path == "-";
  std::string bytes, message, letters;
  if (fromStdin && !companion::ReadInput(path, bytes, message)) return companion::Fail(kProgram, message);
  // A file is read where it lies (ReadSequenceFile maps a large one); standard input as read.
  helixor::ReadReport report;
  helixor::FileResult r =
      fromStdin
          ? helixor::ReadSequenceBytes(std::move(bytes), "standard input", doc, letters, options.record - 1, &report)
          : helixor::ReadSequenceFile(path, doc, letters, options.record - 1, &report);
  if (!r) return companion::Fail(kProgram, r.message);
  // On stderr, so that the output stays the sequence.
  if (!report.warning.empty()) std::fprintf(stderr, "%s: warning: %s\n", kProgram, Shown(report.warning).c_str());
  if (!report.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, Shown(report.note).c_str());
  if (!options.assembledEntries) {
    const std::string why = helixor::AssembledEntryRefusal(doc, letters, fromStdin ? "standard input" : path);
    if (!why.empty()) return companion::Fail(kProgram, Shown(why));
  }
  return FinishLoad(options, file, std::move(letters));
}

int ForRecords(const FileOptions& options, const RecordWork& work) {
  if (!options.allRecords) {
    LoadedFile file;
    if (int rc = LoadFile(options, file)) return rc;
    const helixor::Document& doc = file.document;
    const helixor::RecordSummary summary =
        doc.record < doc.records.size() ? doc.records[doc.record] : helixor::RecordSummary{};
    return work(file, summary, doc.record);
  }
  std::string bytes, message;
  if (!companion::ReadInput(options.file, bytes, message)) return companion::Fail(kProgram, message);
  int rc = 0;
  const helixor::FileResult r = helixor::ReadEachRecord(
      std::move(bytes), options.file == "-" ? "standard input" : options.file,
      [&](const helixor::RecordSummary& summary, helixor::Document& document, std::string& letters) {
        LoadedFile file;
        helixor::Document& doc = file.document;
        doc.seqFormat = document.seqFormat;
        doc.seqHeader = std::move(document.seqHeader);
        doc.topology = document.topology;
        doc.recordsPath = document.recordsPath;
        doc.records = {summary};
        const std::string which = "record " + std::to_string(document.record + 1) + " (" + Shown(summary.name) + "): ";
        if (!options.assembledEntries) {
          const std::string why = helixor::AssembledEntryRefusal(doc, letters, options.file == "-" ? "standard input" : options.file);
          if (!why.empty()) {
            rc = companion::Fail(kProgram, which + Shown(why));
            return false;
          }
        }
        rc = FinishLoad(options, file, std::move(letters), which);
        if (rc == 0) rc = work(file, summary, document.record);
        return rc == 0;
      });
  if (!r) return companion::Fail(kProgram, r.message);
  return rc;
}

void NoteRecords(const FileOptions& options, const LoadedFile& file) {
  const size_t n = file.document.records.size();
  if (n > 1 && !options.RecordGiven() && !options.allRecords)
    std::fprintf(stderr, "%s: %s holds %zu records; the first was read (see `records`, --record N)\n",
                 kProgram, options.file == "-" ? "standard input" : Shown(options.file).c_str(), n);
}

void AddTopologyOptions(CLI::App& command, TopologyOptions& options) {
  CLI::Option* circular = command.add_flag("--circular", options.circular, "take the sequence as circular");
  CLI::Option* linear = command.add_flag("--linear", options.linear, "take the sequence as linear");
  circular->excludes(linear);
}

bool IsCircular(const TopologyOptions& options, const helixor::Document& document) {
  if (options.circular) return true;
  if (options.linear) return false;
  return document.topology == helixor::Topology::Circular;
}

void ApplyTopology(const TopologyOptions& options, helixor::Document& document) {
  document.topology = IsCircular(options, document) ? helixor::Topology::Circular : helixor::Topology::Linear;
}

void LoadSettings(helixor::Settings& settings) {
  // Read only when present: a companion run should not leave an empty settings file behind.
  if (!std::filesystem::exists("Helixor.dat")) return;
  helixor::ReadSettings("Helixor.dat", settings, [](const std::string& message) {
    std::fprintf(stderr, "%s: Helixor.dat: %s\n", kProgram, message.c_str());
  });
}

}  // namespace helixor_cli
