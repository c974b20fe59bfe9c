#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/analysis/digest.h"
#include "helixor/files/settings.h"

// Digests and cut counts from the enzyme list named in "Helixor.dat" (read and found as F5
// reads and finds them).
namespace helixor_cli {

namespace {

// FILE plus the options both commands share.
struct Common {
  FileOptions file;
  TopologyOptions topology;
};

int Load(const Common& options, LoadedFile& file, helixor::EnzymeList& list, bool& circular) {
  if (int rc = LoadFile(options.file, file)) return rc;
  ApplyTopology(options.topology, file.document);
  circular = file.open.Circular();
  LoadSettings(file.settings);
  helixor::EnzymeListRead read = file.open.Enzymes();
  if (!read.found) return companion::Fail(kProgram, read.message);
  if (!read.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, read.note.c_str());
  list = std::move(read.list);
  return 0;
}

}  // namespace

void AddDigestCommands(CLI::App& app, CommandTable& table) {
  {
    struct Digest {
      Common common;
      std::string names;
    };
    auto o = std::make_shared<Digest>();
    CLI::App* sub = app.add_subcommand(
        "digest", "Print the fragments of a digest: start, end, length, left and right enzyme, TAB-separated");
    AddFileOptions(*sub, o->common.file, false);
    sub->add_option("--enzymes", o->names, "the enzymes, comma-separated (A,B,...)")->required();
    AddTopologyOptions(*sub, o->common.topology);
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       helixor::EnzymeList list;
                       bool circular = false;
                       if (int rc = Load(o->common, file, list, circular)) return rc;
                       // The named enzymes, in the order given, are cut in one pass.
                       helixor::EnzymeList named;
                       const std::string& names = o->names;
                       size_t from = 0;
                       while (from <= names.size()) {
                         size_t comma = std::min(names.find(',', from), names.size());
                         const std::string name = names.substr(from, comma - from);
                         from = comma + 1;
                         auto e = std::find_if(list.enzymes.begin(), list.enzymes.end(),
                                               [&](const helixor::DigestEnzyme& d) { return d.name == name; });
                         if (e == list.enzymes.end())
                           return companion::Fail(kProgram, name + " is not in the enzyme list");
                         named.enzymes.push_back(*e);
                       }
                       const std::vector<helixor::EnzymeCuts> cuts = helixor::CountCuts(file.Text(), named, circular);
                       std::string out;
                       for (const helixor::Fragment& f : helixor::DigestFragments(file.Text().size(), cuts, circular))
                         out += std::to_string(f.start) + "\t" + std::to_string(f.end) + "\t" +
                                std::to_string(f.length) + "\t" + f.left + "\t" + f.right + "\n";
                       companion::Print(out);
                       return 0;
                     }});
  }
  {
    struct Cutters {
      Common common;
      std::optional<size_t> exactly, most;
    };
    auto o = std::make_shared<Cutters>();
    CLI::App* sub = app.add_subcommand(
        "cutters", "Print every enzyme of the list with its number of cuts and positions (and maker and price, "
                   "cheapest first, where the list has them)");
    AddFileOptions(*sub, o->common.file, false);
    CLI::Option* cuts = sub->add_option("--cuts", o->exactly, "only the enzymes that cut exactly N times");
    CLI::Option* most = sub->add_option("--max", o->most, "only the enzymes that cut 1 to N times");
    cuts->excludes(most);
    AddTopologyOptions(*sub, o->common.topology);
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       helixor::EnzymeList list;
                       bool circular = false;
                       if (int rc = Load(o->common, file, list, circular)) return rc;
                       std::vector<helixor::EnzymeCuts> all = helixor::CountCuts(file.Text(), list, circular);
                       std::erase_if(all, [&](const helixor::EnzymeCuts& e) {
                         const size_t n = e.positions.size();
                         return (o->exactly && n != *o->exactly) || (o->most && (n == 0 || n > *o->most));
                       });
                       if (list.hasPrices) {
                         // Cheapest first; an enzyme without a price comes after those with one.
                         std::stable_sort(all.begin(), all.end(),
                                          [](const helixor::EnzymeCuts& a, const helixor::EnzymeCuts& b) {
                                            const auto& pa = a.enzyme->price;
                                            const auto& pb = b.enzyme->price;
                                            if (pa.has_value() != pb.has_value()) return pa.has_value();
                                            return pa && *pa < *pb;
                                          });
                       }
                       std::string out;
                       for (const helixor::EnzymeCuts& e : all) {
                         std::string line =
                             e.enzyme->name + "\t" + e.enzyme->site + "\t" + std::to_string(e.positions.size()) + "\t";
                         for (size_t i = 0; i < e.positions.size(); ++i)
                           line += (i ? "," : "") + std::to_string(e.positions[i] + 1);
                         if (list.hasPrices) line += "\t" + e.enzyme->maker + "\t" + e.enzyme->priceText;
                         out += line + "\n";
                       }
                       companion::Print(out);
                       return 0;
                     }});
  }
}

}  // namespace helixor_cli
