#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "code_options.h"
#include "commands.h"
#include "companion.h"
#include "paint_calls.h"
#include "helixor/analysis/cloning_plan.h"
#include "helixor/analysis/map_layout.h"
#include "platform/install_paths.h"

// The map of a sequence written as a picture, without a window.
namespace helixor_cli {

void AddMapCommands(CLI::App& app, CommandTable& table) {
  struct Map {
    FileOptions file;
    TopologyOptions topology;
    CodeOptions code;
    std::string out;
    std::string enzymes;  // names, or (the old spelling) the list file
    std::string list;
    int width = 1000;
    bool all = false;
    size_t maxCuts = 2;
    size_t orfs = 0;
    std::string host;
    bool ecoKI = false;
  };
  auto o = std::make_shared<Map>();
  CLI::App* sub = app.add_subcommand(
      "map", "Write the map of FILE (features, restriction sites, ORFs, ruler) as an SVG, PNG or PDF picture");
  AddFileOptions(*sub, o->file, false);
  sub->add_option("--out", o->out, "the picture: a name ending in .svg, .png or .pdf")
      ->required()
      ->check([](const std::string& name) {
        return helixor::MapFormatOf(name) ? std::string() : std::string("the name must end in .svg, .png or .pdf");
      });
  AddTopologyOptions(*sub, o->topology);
  sub->add_option("--width", o->width, "width of the picture in pixels (default 1000)")->check(CLI::Range(200, 10000));
  sub->add_flag("--all-enzymes", o->all, "draw every enzyme of the list that cuts, not only those cutting once or twice");
  sub->add_option("--max-cuts", o->maxCuts, "draw the enzymes cutting 1 to N times (default 2)")->check(CLI::Range(1, 1000000));
  sub->add_option("--host", o->host,
                  "leave out the sites the host's methylation blocks: dam+dcm+, dam-dcm-, dam+dcm-, dam-dcm+, cpg or none");
  sub->add_flag("--ecoki", o->ecoKI, "with --host: the host methylates EcoKI sites too");
  sub->add_option("--orfs", o->orfs, "draw the ORFs of at least N bases (default 0: none)");
  sub->add_option("--list", o->list, "the enzyme list file (default: the one named in Helixor.dat)")->type_name("FILE");
  sub->add_option("--enzymes", o->enzymes,
                  "draw only these enzymes of the list wherever they cut, comma-separated (A,B,...); without "
                  "--list, an existing file here is taken as --list FILE, its old spelling")
      ->type_name("NAMES");
  AddCodeOptions(*sub, o->code);
  table.push_back({sub, [o]() {
                     LoadedFile file;
                     if (int rc = LoadFile(o->file, file)) return rc;
                     ApplyTopology(o->topology, file.document);
                     LoadSettings(file.settings);
                     file.settings.geneticCode = o->code.code;
                     file.settings.alternativeStarts = o->code.alternativeStarts;
                     std::string listFile = o->list, names = o->enzymes;
                     if (!names.empty() && listFile.empty() && std::filesystem::is_regular_file(names)) {
                       listFile = names;
                       names.clear();
                       std::fprintf(stderr, "%s: --enzymes FILE is the old spelling of --list FILE\n", kProgram);
                     }
                     helixor::EnzymeListRead read =
                         listFile.empty() ? file.open.Enzymes() : helixor::ReadEnzymeListFile(listFile);
                     if (!read.found && !listFile.empty()) return companion::Fail(kProgram, read.message);
                     if (!read.found && !names.empty())
                       return companion::Fail(kProgram, "--enzymes " + names +
                                                            ": no such file, and no enzyme list to take the names "
                                                            "from: " + read.message);
                     if (!read.found)
                       std::fprintf(stderr, "%s: %s: the map shows no sites\n", kProgram, read.message.c_str());
                     if (!read.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, read.note.c_str());
                     if (!names.empty()) {
                       // Only the named ones, each drawn wherever it cuts.
                       helixor::EnzymeList named;
                       named.layout = read.list.layout;
                       named.hasPrices = read.list.hasPrices;
                       size_t from = 0;
                       while (from <= names.size()) {
                         const size_t comma = std::min(names.find(',', from), names.size());
                         const std::string name = names.substr(from, comma - from);
                         from = comma + 1;
                         auto e = std::find_if(read.list.enzymes.begin(), read.list.enzymes.end(),
                                               [&](const helixor::DigestEnzyme& d) { return d.name == name; });
                         if (e == read.list.enzymes.end())
                           return companion::Fail(kProgram, name + " is not in the enzyme list" +
                                                                (names.find_first_of("./") != std::string::npos
                                                                     ? " (nor a file)" : ""));
                         named.enzymes.push_back(*e);
                       }
                       read.list = std::move(named);
                     }
                     helixor::MapOptions options;
                     options.circular = file.open.Circular();
                     options.allEnzymes = o->all || !names.empty();
                     options.maxCuts = o->maxCuts;
                     options.orfMinLength = o->orfs;
                     options.code = file.open.Code();
                     helixor::MethylationTable table;
                     if (!o->host.empty()) {
                       const std::optional<helixor::Host> host = helixor::HostFromText(o->host);
                       if (!host) return companion::Fail(kProgram, "unknown host \"" + o->host + "\"");
                       options.host = helixor::HostMethylation::Of(*host, o->ecoKI);
                       std::vector<std::string> notes;
                       if (options.host.Any())
                         table = helixor::ReadMethylationBeside(read.path, platform::DataDir(), notes);
                       options.methylation = &table;
                     }
                     std::string why;
                     const PaintCalls* paint = LoadPaintCalls(why);
                     if (!paint) return companion::Fail(kProgram, why);
                     const helixor::MapData map = helixor::BuildMap(helixor::MapName(file.document), file.Text(),
                                                                    file.open.Features(), read.found ? &read.list : nullptr,
                                                                    options);
                     if (const PaintResult written = paint->map(map, o->width, o->out); !written.ok)
                       return companion::Fail(kProgram, written.message);
                     if (map.sitesLeftOut > 0)
                       std::fprintf(stderr, "%s: %zu sites are not drawn: too many (the rarest cutters are)\n",
                                    kProgram, map.sitesLeftOut);
                     if (map.sitesBlocked > 0)
                       std::fprintf(stderr, "%s: %zu sites are not drawn: the host's methylation blocks them\n", kProgram,
                                    map.sitesBlocked);
                     if (map.orfsLeftOut > 0)
                       std::fprintf(stderr, "%s: %zu shorter ORFs are not drawn: too many (the longest are)\n",
                                    kProgram, map.orfsLeftOut);
                     if (map.unreadable > 0)
                       std::fprintf(stderr, "%s: %zu features with a location that cannot be read or lies past the end are not drawn\n",
                                    kProgram, map.unreadable);
                     return 0;
                   }});
}

}  // namespace helixor_cli
