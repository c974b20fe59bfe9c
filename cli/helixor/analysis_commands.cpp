#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "code_options.h"
#include "commands.h"
#include "companion.h"
#include "helixor/analysis/key_search.h"
#include "helixor/analysis/molecular_weight.h"
#include "helixor/analysis/orf_finder.h"
#include "helixor/core/sequence_tables.h"

namespace helixor_cli {
namespace {

void PrintSelection(const helixor::Selection& selection) {
  companion::Print(std::to_string(selection.start) + " " + std::to_string(selection.length) + "\n");
}

}  // namespace

void AddAnalysisCommands(CLI::App& app, CommandTable& table) {
  {
    struct Orf {
      FileOptions file;
      size_t caret = 0;
      bool extended = false;
      CodeOptions code;
    };
    auto o = std::make_shared<Orf>();
    CLI::App* sub = app.add_subcommand("orf", "Print the open reading frame around the caret: START LENGTH");
    AddFileOptions(*sub, o->file, false);
    sub->add_option("--caret", o->caret, "the caret position (0-based)")->required();
    sub->add_flag("--extended", o->extended, "the extended search, from the first start codon");
    AddCodeOptions(*sub, o->code);
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       if (int rc = LoadFile(o->file, file)) return rc;
                       if (o->caret > file.Text().size())
                         return companion::Fail(kProgram, "the caret " + std::to_string(o->caret) +
                                                              " lies outside the sequence of " +
                                                              std::to_string(file.Text().size()) + " letters");
                       const helixor::CodeChoice code = o->code.Choice();
                       const std::optional<helixor::Selection> orf =
                           o->extended ? helixor::FindExtendedOrf(file.Text(), o->caret, code)
                                       : helixor::FindOrf(file.Text(), o->caret, code);
                       if (!orf) return companion::Fail(kProgram, "the sequence is empty");
                       PrintSelection(*orf);
                       return 0;
                     }});
  }
  {
    struct Find {
      FileOptions file;
      std::string key, mode;
      int skip = 0;
    };
    auto o = std::make_shared<Find>();
    CLI::App* sub = app.add_subcommand("find", "Find KEY in FILE and print the hit: START LENGTH");
    AddFileOptions(*sub, o->file, true);
    sub->add_option("KEY", o->key, "the key sequence")->required();
    sub->add_option("--mode", o->mode, "first, next or previous hit; amino or nuc for a coded key")
        ->required()
        ->check(CLI::IsMember({"first", "next", "previous", "amino", "nuc"}));
    sub->add_option("--skip", o->skip, "1 to skip a repeat of the key (default 0)")->check(CLI::Range(0, 1));
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       if (int rc = LoadFile(o->file, file)) return rc;
                       helixor::KeySearchState search;
                       helixor::SetKey(search, o->key);
                       search.keyRepeatSkip = o->skip;
                       helixor::KeySearchOutcome outcome;
                       const std::string& mode = o->mode;
                       if (mode == "amino" || mode == "nuc") {
                         outcome = helixor::FindCodedKey(
                             search, file.Text(), mode == "amino" ? helixor::CodedKeyKind::Amino : helixor::CodedKeyKind::Nuc);
                       } else {
                         const helixor::KeySearchMode m = mode == "first"  ? helixor::KeySearchMode::FindFirst
                                                          : mode == "next" ? helixor::KeySearchMode::FindNext
                                                                           : helixor::KeySearchMode::FindPrevious;
                         outcome = helixor::FindKey(search, file.Text(), file.selection, m);
                       }
                       if (!outcome.found) {
                         std::fprintf(stderr, "%s\n", outcome.message.c_str());
                         return 1;
                       }
                       PrintSelection(outcome.selection);
                       return 0;
                     }});
  }
  {
    struct Mw {
      FileOptions file;
      helixor::MoleculeKind kind = helixor::MoleculeKind::Protein;
    };
    auto o = std::make_shared<Mw>();
    CLI::App* sub = app.add_subcommand("mw", "Print the molecular weight and the amino-acid counts");
    AddFileOptions(*sub, o->file, true);
    const std::map<std::string, helixor::MoleculeKind> kinds = {
        {"protein", helixor::MoleculeKind::Protein},
        {"oligo", helixor::MoleculeKind::DephosphorylatedOligo},
        {"ssdna", helixor::MoleculeKind::SingleStrandDna}};
    sub->add_option("--kind", o->kind, "protein (default), oligo or ssdna")->transform(CLI::CheckedTransformer(kinds));
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       if (int rc = LoadFile(o->file, file)) return rc;
                       const auto weight = helixor::CalculateMolecularWeight(file.Text(), file.selection, o->kind);
                       if (!weight) return companion::Fail(kProgram, "the sequence is empty");
                       std::string out = helixor::FormatWeight(*weight) + "\n";
                       for (int i = 1; i <= 20; ++i) {
                         out += helixor::AminoAcidLetters[static_cast<size_t>(i - 1)];
                         out += "\t" + std::to_string(static_cast<long long>(weight->counts[static_cast<size_t>(i)])) +
                                "\t" + helixor::FormatPercent(*weight, i) + "\n";
                       }
                       companion::Print(out);
                       return 0;
                     }});
  }
}

}  // namespace helixor_cli
