#include <algorithm>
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
#include "helixor/files/replaced_header.h"
#include "helixor/files/result_guard.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "json_text.h"
#include "platform/atomic_file.h"
#include "platform/terminal_text.h"

namespace helixor_cli {
namespace {

// The --format names, from the layouts' table: those written, as the read-only ones are not.
std::map<std::string, helixor::SeqFormat> FormatOptions() {
  std::map<std::string, helixor::SeqFormat> options;
  for (const helixor::SequenceFormatInfo& layout : helixor::SequenceFormats())
    if (layout.write) options.emplace(layout.option, layout.code);
  return options;
}

// A FASTA record of the result, named after the record it came from: for pipelines, so the
// line ends are LF, the letters in lines of 60.
std::string FastaRecord(const helixor::RecordSummary& record, const std::string& fileName,
                        std::string_view letters) {
  // A bare text has no name of its own: it goes by the file's ("stdin" for standard input).
  const bool bare = helixor::FormatInfo(record.format).recognition == helixor::Recognition::Otherwise;
  std::string name = bare || record.name.empty() ? fileName : record.name;
  // An id is one word: a blank in a made-up name ("standard input") would cut it.
  std::replace_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; }, '_');
  std::string out = ">" + Shown(name);
  if (!record.description.empty()) out += " " + Shown(record.description);
  out += "\n";
  for (size_t at = 0; at < letters.size(); at += 60) {
    out.append(letters.substr(at, 60));
    out += "\n";
  }
  return out;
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
  auto fasta = std::make_shared<bool>(false);
  CLI::App* sub = app.add_subcommand(name, description);
  AddFileOptions(*sub, *options, true, true);
  sub->add_flag("--fasta", *fasta, "write a FASTA record named after the input record (always so with --all-records)");
  if (withCode) AddCodeOptions(*sub, *code);
  table.push_back({sub, [options, code, command, fasta]() {
                     return ForRecords(*options, [&](LoadedFile& file, const helixor::RecordSummary& record, size_t) {
                       helixor::CommandResult result = command(file.Text(), file.selection, code->Choice());
                       // The result goes through the box's filter, as in the window.
                       helixor::EditModel box;
                       box.ToggleView();
                       box.ApplyCommandResult(std::move(result.text), result.selection);
                       if (*fasta || options->allRecords) {
                         companion::Print(FastaRecord(record, file.document.shortName, box.Text()));
                       } else {
                         companion::Print(box.Text());
                         companion::Print("\n");
                       }
                       return 0;
                     });
                   }});
}

}  // namespace

void AddFileCommands(CLI::App& app, CommandTable& table) {
  {
    auto options = std::make_shared<FileOptions>();
    CLI::App* sub = app.add_subcommand("read", "Print the layout code, the header and the sequence of FILE");
    AddFileOptions(*sub, *options, false, true);
    table.push_back({sub, [options]() {
                       return ForRecords(*options, [&](LoadedFile& file, const helixor::RecordSummary&, size_t) {
                         NoteRecords(*options, file);
                         companion::Print(std::to_string(static_cast<int>(file.document.seqFormat)) + "\n");
                         companion::Print(platform::EscapeControlsKeepLines(file.document.seqHeader));
                         companion::Print(file.Text());
                         companion::Print("\n");
                         return 0;
                       });
                     }});
  }
  {
    struct Records {
      std::string file;
      bool json = false;
    };
    auto o = std::make_shared<Records>();
    CLI::App* sub = app.add_subcommand(
        "records", "List the records of FILE: index, name, length, layout, TAB-separated, one per line");
    sub->add_option("FILE", o->file, "the sequence file (\"-\" for standard input)")->required();
    sub->add_flag("--json", o->json, "one JSON object per record and line: index, name, length, layout, description");
    table.push_back({sub, [o]() {
                       LoadedFile loaded;
                       FileOptions options;
                       options.file = o->file;
                       options.assembledEntries = true;  // listed with their length, 0
                       if (int rc = LoadFile(options, loaded)) return rc;
                       size_t index = 1;
                       std::string out;
                       for (const helixor::RecordSummary& r : loaded.document.records) {
                         if (o->json) {
                           JsonObject line;
                           line.Number("index", index++);
                           line.String("name", r.name);
                           line.Number("length", r.length);
                           line.String("layout", helixor::SeqFormatName(r.format));
                           line.String("description", r.description);
                           out += line.Close() + "\n";
                         } else {
                           out += std::to_string(index++) + "\t" + Shown(r.name) + "\t" + std::to_string(r.length) + "\t" +
                                  helixor::SeqFormatName(r.format) + "\n";
                         }
                       }
                       companion::Print(out);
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
                       // Never over a ".des" that holds something else; beside the output (beside
                       // the input for standard output).
                       auto keepHeader = [&original, &options, toStdout] {
                         auto kept = helixor::KeepReplacedHeader(toStdout ? original.currentPath : options->out,
                                                                 original.seqHeader, {options->in.file, options->out});
                         // An output name too long to take ".des" still has the input's folder.
                         if (!kept && !toStdout)
                           if (auto inputs = helixor::KeepReplacedHeader(original.currentPath, original.seqHeader,
                                                                         {options->in.file, options->out}))
                             kept = std::move(inputs);
                         if (!kept) return companion::Fail(kProgram, kept.message());
                         if (!kept->passedBy.empty())
                           std::fprintf(stderr, "%s: %s holds something else and is left as it was\n", kProgram,
                                        Shown(kept->passedBy).c_str());
                         std::fprintf(stderr, "%s: the old header is kept in %s\n", kProgram, Shown(kept->path).c_str());
                         return 0;
                       };
                       // The header is translated to the new layout, the feature table with it,
                       // and its LOCUS or ID line states the length.
                       auto convert = [&options](helixor::Document& d, const std::string& letters) {
                         // A header read in another layout's form (a SnapGene file's, as GenBank) is
                         // translated from that form.
                         const helixor::SeqFormat from =
                             helixor::FormatInfo(d.seqFormat).headerAs.value_or(d.seqFormat);
                         if (options->format != d.seqFormat) {
                           if (from != options->format)
                             d.seqHeader = helixor::TranslateHeader(d.seqHeader, from, options->format,
                                                                    d.shortName, d.topology, letters.size());
                           d.seqFormat = options->format;
                         }
                         d.seqHeader = helixor::StateLength(std::move(d.seqHeader), d.seqFormat, letters);
                       };
                       std::string bytes;  // every record, written as one file at the end
                       options->in.allRecords = options->all;
                       const int rc =
                           ForRecords(options->in, [&](LoadedFile& file, const helixor::RecordSummary&, size_t) {
                         helixor::Document& doc = file.document;
                         if (first) {
                           first = false;
                           if (!options->all) NoteRecords(options->in, file);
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
