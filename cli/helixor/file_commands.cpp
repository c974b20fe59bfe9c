#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "code_options.h"
#include "commands.h"
#include "companion.h"
#include "helixor/analysis/sequence_commands.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/result_guard.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"

namespace helixor_cli {
namespace {

// The --format names, from the layouts' table.
std::map<std::string, helixor::SeqFormat> FormatOptions() {
  std::map<std::string, helixor::SeqFormat> options;
  for (const helixor::SequenceFormatInfo& layout : helixor::SequenceFormats())
    options.emplace(layout.option, layout.code);
  return options;
}

bool ParseNumber(const std::string& text, size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one-record-of-several note, on stderr so that the output stays the sequence.
void NoteRecords(const LoadedFile& file, const std::string& name) {
  const size_t n = file.document.records.size();
  if (n > 1 && file.document.record == 0)
    std::fprintf(stderr, "%s: %s holds %zu records; the first was read (see `records`, --record N)\n", kProgram,
                 name == "-" ? "standard input" : name.c_str(), n);
}

// FILE [--select START:LENGTH], then one of the two editor commands; prints what the box
// shows afterwards, in the "all" edit mode.
// `withCode`: the command takes --code and --alt-starts too.
void AddEditorCommand(CLI::App& app, CommandTable& table, const char* name, const char* description,
                      bool withCode,
                      std::function<helixor::CommandResult(std::string_view, helixor::Selection,
                                                           const helixor::CodeChoice&)>
                          command) {
  auto options = std::make_shared<FileOptions>();
  auto code = std::make_shared<CodeOptions>();
  CLI::App* sub = app.add_subcommand(name, description);
  AddFileOptions(*sub, *options, true);
  if (withCode) AddCodeOptions(*sub, *code);
  table.push_back({sub, [options, code, command]() {
                     LoadedFile file;
                     if (int rc = LoadFile(*options, file)) return rc;
                     helixor::CommandResult result = command(file.text, file.selection, code->Choice());
                     // The result goes through the box's filter, as in the window.
                     helixor::EditModel box;
                     box.ToggleView();
                     box.ApplyCommandResult(std::move(result.text), result.selection);
                     companion::Print(box.Text());
                     companion::Print("\n");
                     return 0;
                   }});
}

}  // namespace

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

void AddFileOptions(CLI::App& command, FileOptions& options, bool withSelect) {
  command.add_option("FILE", options.file, "the sequence file (\"-\" for standard input)")->required();
  command.add_option("--record", options.record, "the record of a file of several (1-based; default 1)")
      ->check(CLI::PositiveNumber);
  if (withSelect)
    command.add_option("--select", options.select, "work on START:LENGTH (0-based start) only")
        ->check(SelectionForm());
}

int LoadFile(const FileOptions& options, LoadedFile& file) {
  helixor::Document& doc = file.document;
  const std::string& path = options.file;
  // Standard input has no name: its result files are "stdin.res" and so on, here.
  const bool fromStdin = path == "-";
  std::string bytes, message;
  if (fromStdin && !companion::ReadInput(path, bytes, message)) return companion::Fail(kProgram, message);
  doc.currentPath = fromStdin ? "stdin" : path;
  doc.shortName = BaseName(doc.currentPath);
  size_t slash = doc.currentPath.rfind('/');
  doc.fileDir = slash == std::string::npos ? std::string() : doc.currentPath.substr(0, slash + 1);
  // A file is read where it lies (ReadSequenceFile maps a large one); standard input as read.
  helixor::FileResult r =
      fromStdin ? helixor::ReadSequenceBytes(std::move(bytes), "standard input", doc, file.text, options.record - 1)
                : helixor::ReadSequenceFile(path, doc, file.text, options.record - 1);
  if (!r) return companion::Fail(kProgram, r.message);
  helixor::DeriveOutputNames(doc);
  if (!options.select.empty()) {
    size_t start = 0, length = 0;
    ParseSelection(options.select, start, length);
    const size_t size = file.text.size();
    if (start > size || length > size - start)
      return companion::Fail(kProgram, "the selection " + options.select + " lies outside the sequence of " +
                                           std::to_string(size) + " letters");
    file.selection = {start, length};
  }
  return 0;
}

void AddFileCommands(CLI::App& app, CommandTable& table) {
  {
    auto options = std::make_shared<FileOptions>();
    CLI::App* sub = app.add_subcommand("read", "Print the layout code, the header and the sequence of FILE");
    AddFileOptions(*sub, *options, false);
    table.push_back({sub, [options]() {
                       LoadedFile file;
                       if (int rc = LoadFile(*options, file)) return rc;
                       NoteRecords(file, options->file);
                       companion::Print(std::to_string(static_cast<int>(file.document.seqFormat)) + "\n");
                       companion::Print(file.document.seqHeader);
                       companion::Print(file.text);
                       companion::Print("\n");
                       return 0;
                     }});
  }
  {
    auto file = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "records", "List the records of FILE: index, name, length, layout, TAB-separated, one per line");
    sub->add_option("FILE", *file, "the sequence file (\"-\" for standard input)")->required();
    table.push_back({sub, [file]() {
                       LoadedFile loaded;
                       FileOptions options;
                       options.file = *file;
                       if (int rc = LoadFile(options, loaded)) return rc;
                       size_t index = 1;
                       for (const helixor::RecordSummary& r : loaded.document.records) {
                         companion::Print(std::to_string(index++) + "\t" + r.name + "\t" + std::to_string(r.length) +
                                          "\t" + helixor::SeqFormatName(r.format) + "\n");
                       }
                       return 0;
                     }});
  }
  {
    struct Convert {
      FileOptions in;
      std::string out;
      helixor::SeqFormat format = helixor::SeqFormat::Staden;
    };
    auto options = std::make_shared<Convert>();
    CLI::App* sub = app.add_subcommand("convert", "Write FILE (one record) to OUT in another layout");
    AddFileOptions(*sub, options->in, false);
    sub->add_option("OUT", options->out, "the file to write (\"-\" for standard output; a name ending in .gz "
                                         "is compressed)")
        ->required();
    sub->add_option("--format", options->format, "the layout to write")
        ->required()
        ->transform(CLI::CheckedTransformer(FormatOptions()));
    table.push_back({sub, [options]() {
                       LoadedFile file;
                       if (int rc = LoadFile(options->in, file)) return rc;
                       NoteRecords(file, options->in.file);
                       helixor::Document& doc = file.document;
                       const bool toStdout = options->out == "-";
                       // As the Save dialog does when another layout is chosen, the old header is
                       // kept in the ".des": before the input is replaced by its conversion, else
                       // once the output is written, so a failed conversion leaves the folder as
                       // it was.
                       const bool newLayout = options->format != doc.seqFormat;
                       const bool fromStdin = options->in.file == "-";
                       helixor::Document original = doc;
                       auto keepHeader = [&original, format = options->format] {
                         if (helixor::FileResult kept = helixor::ChangeSeqFormat(original, format); !kept)
                           return companion::Fail(kProgram, kept.message);
                         std::fprintf(stderr, "%s: the old header is kept in %s\n", kProgram, original.desPath.c_str());
                         return 0;
                       };
                       const bool replacesInput =
                           !toStdout && !fromStdin && !helixor::CheckResultName(options->out, options->in.file);
                       if (newLayout && !fromStdin && replacesInput)
                         if (int rc = keepHeader()) return rc;
                       if (options->format != doc.seqFormat) {
                         // As the Save dialog does when another layout is chosen.
                         doc.seqHeader = helixor::MinimalHeader(options->format,
                                                                toStdout ? doc.shortName : BaseName(options->out));
                         doc.seqFormat = options->format;
                       }
                       if (toStdout) {
                         companion::Print(helixor::FormatSequenceFile(doc.seqFormat, doc.seqHeader, file.text));
                       } else {
                         helixor::FileResult r =
                             helixor::WriteSequenceFile(doc.seqFormat, doc.seqHeader, file.text, options->out);
                         if (!r) return companion::Fail(kProgram, r.message);
                       }
                       return newLayout && !fromStdin && !replacesInput ? keepHeader() : 0;
                     }});
  }
  AddEditorCommand(app, table, "revcomp", "Print the reverse complement of FILE or of the selection", false,
                   [](std::string_view t, helixor::Selection s, const helixor::CodeChoice&) {
                     return helixor::ComplementCommand(t, s);
                   });
  AddEditorCommand(app, table, "translate", "Print the translation of FILE or of the selection", true,
                   [](std::string_view t, helixor::Selection s, const helixor::CodeChoice& code) {
                     return helixor::TranslateCommandWithCode(t, s, code);
                   });
}

}  // namespace helixor_cli
