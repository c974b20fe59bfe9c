#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "code_options.h"
#include "commands.h"
#include "companion.h"
#include "paint_calls.h"
#include "helixor/analysis/map_layout.h"

// The map of a sequence written as a picture, without a window.
namespace helixor_cli {

void AddMapCommands(CLI::App& app, CommandTable& table) {
  struct Map {
    FileOptions file;
    TopologyOptions topology;
    CodeOptions code;
    std::string out;
    std::string enzymes;
    int width = 1000;
    bool all = false;
    size_t maxCuts = 2;
    size_t orfs = 0;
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
  sub->add_option("--orfs", o->orfs, "draw the ORFs of at least N bases (default 0: none)");
  sub->add_option("--enzymes", o->enzymes, "the enzyme list (default: the one named in Helixor.dat)");
  AddCodeOptions(*sub, o->code);
  table.push_back({sub, [o]() {
                     LoadedFile file;
                     if (int rc = LoadFile(o->file, file)) return rc;
                     ApplyTopology(o->topology, file.document);
                     LoadSettings(file.settings);
                     file.settings.geneticCode = o->code.code;
                     file.settings.alternativeStarts = o->code.alternativeStarts;
                     const helixor::EnzymeListRead read =
                         o->enzymes.empty() ? file.open.Enzymes() : helixor::ReadEnzymeListFile(o->enzymes);
                     if (!read.found && !o->enzymes.empty()) return companion::Fail(kProgram, read.message);
                     if (!read.found)
                       std::fprintf(stderr, "%s: %s: the map shows no sites\n", kProgram, read.message.c_str());
                     if (!read.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, read.note.c_str());
                     helixor::MapOptions options;
                     options.circular = file.open.Circular();
                     options.allEnzymes = o->all;
                     options.maxCuts = o->maxCuts;
                     options.orfMinLength = o->orfs;
                     options.code = file.open.Code();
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
