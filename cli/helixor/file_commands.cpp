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
#include "helixor/files/entry_header.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/gzip_file.h"
#include "helixor/files/result_guard.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "platform/atomic_file.h"
#include "record_loop.h"

namespace helixor_cli {
namespace {

// The --format names, from the layouts' table.
std::map<std::string, helixor::SeqFormat> FormatOptions() {
  std::map<std::string, helixor::SeqFormat> options;
  for (const helixor::SequenceFormatInfo& layout : helixor::SequenceFormats())
    options.emplace(layout.option, layout.code);
  return options;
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
                     helixor::CommandResult result = command(file.Text(), file.selection, code->Choice());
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
                       companion::Print(file.Text());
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
      bool all = false;
    };
    auto options = std::make_shared<Convert>();
    CLI::App* sub = app.add_subcommand("convert", "Write FILE (one record, or every one) to OUT in another layout");
    AddFileOptions(*sub, options->in, false);
    sub->add_flag("--all-records", options->all, "write every record of FILE, one after another");
    sub->add_option("OUT", options->out, "the file to write (\"-\" for standard output; a name ending in .gz "
                                         "is compressed)")
        ->required();
    sub->add_option("--format", options->format, "the layout to write")
        ->required()
        ->transform(CLI::CheckedTransformer(FormatOptions()));
    table.push_back({sub, [options]() {
                       const bool toStdout = options->out == "-";
                       const bool fromStdin = options->in.file == "-";
                       const bool replacesInput =
                           !toStdout && !fromStdin && !helixor::CheckResultName(options->out, options->in.file);
                       // As the Save dialog does when another layout is chosen, the old header is
                       // kept in the ".des": before the input is replaced by its conversion, else
                       // once the output is written, so a failed conversion leaves the folder as
                       // it was. With every record, the first one's header is the one kept.
                       bool newLayout = false, first = true;
                       helixor::Document original;
                       auto keepHeader = [&original, format = options->format] {
                         if (helixor::FileResult kept = helixor::ChangeSeqFormat(original, format); !kept)
                           return companion::Fail(kProgram, kept.message);
                         std::fprintf(stderr, "%s: the old header is kept in %s\n", kProgram, original.desPath.c_str());
                         return 0;
                       };
                       // The header is translated to the new layout, the feature table with it,
                       // and its LOCUS or ID line states the length.
                       auto convert = [&options](helixor::Document& d, const std::string& letters) {
                         if (options->format != d.seqFormat) {
                           d.seqHeader = helixor::TranslateHeader(d.seqHeader, d.seqFormat, options->format,
                                                                  d.shortName, d.topology, letters.size());
                           d.seqFormat = options->format;
                         }
                         d.seqHeader = helixor::StateLength(std::move(d.seqHeader), d.seqFormat, letters);
                       };
                       std::string bytes;  // every record, written as one file at the end
                       const int rc = ForEachRecord(options->in, options->all, [&](LoadedFile& file, size_t) {
                         helixor::Document& doc = file.document;
                         if (first) {
                           first = false;
                           if (!options->all) NoteRecords(file, options->in.file);
                           newLayout = options->format != doc.seqFormat;
                           original = doc;
                           if (newLayout && !fromStdin && replacesInput)
                             if (int kept = keepHeader()) return kept;
                         }
                         convert(doc, file.Text());
                         if (options->all) {
                           bytes += helixor::FormatSequenceFile(doc.seqFormat, doc.seqHeader, file.Text());
                         } else if (toStdout) {
                           companion::Print(helixor::FormatSequenceFile(doc.seqFormat, doc.seqHeader, file.Text()));
                         } else {
                           helixor::FileResult r =
                               helixor::WriteSequenceFile(doc.seqFormat, doc.seqHeader, file.Text(), options->out);
                           if (!r) return companion::Fail(kProgram, r.message);
                         }
                         return 0;
                       });
                       if (rc) return rc;
                       if (options->all && toStdout) {
                         companion::Print(bytes);
                       } else if (options->all) {
                         platform::Outcome w = platform::WriteFileAtomically(
                             options->out, helixor::NamesGzipFile(options->out) ? helixor::Gzip(bytes) : bytes);
                         if (!w) return companion::Fail(kProgram, w.message);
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
