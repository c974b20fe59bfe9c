#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/analysis/cloning_plan.h"
#include "helixor/analysis/digest.h"
#include "helixor/files/settings.h"
#include "json_text.h"
#include "platform/install_paths.h"

// Digests and cut counts from the enzyme list named in "Helixor.dat" (read and found as F5
// reads and finds them), or the one --list names.
namespace helixor_cli {

namespace {

// FILE plus the options both commands share.
struct Common {
  FileOptions file;
  TopologyOptions topology;
  std::string listFile;
  bool json = false;
  // Read once, for the first record: every record is cut by the same list.
  std::optional<helixor::EnzymeList> list;
  std::string listPath;
  // Given: sites the host's methylation blocks do not cut, and are told apart.
  std::string host;
  bool ecoKI = false;
  std::optional<helixor::HostMethylation> methylation;
  helixor::MethylationTable table;
};

void AddCommon(CLI::App& sub, Common& common) {
  AddFileOptions(sub, common.file, false, true);
  AddTopologyOptions(sub, common.topology);
  sub.add_option("--list", common.listFile, "the enzyme list file (default: the one named in Helixor.dat)")
      ->type_name("FILE");
  sub.add_flag("--json", common.json, "one JSON object per record and line (positions count from 1)");
  sub.add_option("--host", common.host,
                 "tell the sites that the host's methylation blocks or impairs: dam+dcm+, dam-dcm-, dam+dcm-, "
                 "dam-dcm+, cpg or none");
  sub.add_flag("--ecoki", common.ecoKI, "with --host: the host methylates EcoKI sites too");
}

std::string Positions(const std::vector<size_t>& positions) {
  std::string out;
  for (size_t i = 0; i < positions.size(); ++i) out += (i ? "," : "") + std::to_string(positions[i] + 1);
  return out;
}

int Load(Common& options, LoadedFile& file, bool& circular) {
  ApplyTopology(options.topology, file.document);
  circular = file.open.Circular();
  if (options.list) return 0;
  LoadSettings(file.settings);
  helixor::EnzymeListRead read =
      options.listFile.empty() ? file.open.Enzymes() : helixor::ReadEnzymeListFile(options.listFile);
  if (!read.found) return companion::Fail(kProgram, read.message);
  if (!read.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, Shown(read.note).c_str());
  options.list = std::move(read.list);
  options.listPath = read.path;
  if (!options.host.empty()) {
    const std::optional<helixor::Host> host = helixor::HostFromText(options.host);
    if (!host) return companion::Fail(kProgram, "unknown host \"" + Shown(options.host) + "\"");
    options.methylation = helixor::HostMethylation::Of(*host, options.ecoKI);
    std::vector<std::string> notes;
    if (options.methylation->Any())
      options.table = helixor::ReadMethylationBeside(options.listPath, platform::DataDir(), notes);
    for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", kProgram, Shown(note).c_str());
  }
  return 0;
}

// The enzymes of `list` named in "A,B,...", in the order given.
int PickEnzymes(const helixor::EnzymeList& list, const std::string& names, helixor::EnzymeList& named) {
  size_t from = 0;
  while (from <= names.size()) {
    size_t comma = std::min(names.find(',', from), names.size());
    const std::string name = names.substr(from, comma - from);
    from = comma + 1;
    auto e = std::find_if(list.enzymes.begin(), list.enzymes.end(),
                          [&](const helixor::DigestEnzyme& d) { return d.name == name; });
    if (e == list.enzymes.end()) return companion::Fail(kProgram, Shown(name) + " is not in the enzyme list");
    named.enzymes.push_back(*e);
  }
  named.hasPrices = list.hasPrices;
  named.layout = list.layout;
  return 0;
}

// What each record's object starts with.
JsonObject RecordObject(const helixor::RecordSummary& record, size_t index, size_t length, bool circular) {
  JsonObject json;
  json.Number("record", index + 1);
  json.String("name", record.name);
  json.Number("length", length);
  json.Bool("circular", circular);
  return json;
}

// With --all-records each line of a table begins with the record's index and name.
std::string RowStart(const Common& options, const helixor::RecordSummary& record, size_t index) {
  return options.file.allRecords ? std::to_string(index + 1) + "\t" + Shown(record.name) + "\t" : std::string();
}

}  // namespace

void AddDigestCommands(CLI::App& app, CommandTable& table) {
  {
    struct Digest {
      Common common;
      std::string names;
      std::optional<helixor::EnzymeList> named;
    };
    auto o = std::make_shared<Digest>();
    CLI::App* sub = app.add_subcommand(
        "digest", "Print the fragments of a digest: start, end, length, left and right enzyme, TAB-separated");
    sub->add_option("--enzymes", o->names, "the enzymes, comma-separated (A,B,...)")->required()->type_name("NAMES");
    AddCommon(*sub, o->common);
    table.push_back({sub, [o]() {
                       return ForRecords(o->common.file, [&](LoadedFile& file, const helixor::RecordSummary& record,
                                                             size_t index) {
                         bool circular = false;
                         if (int rc = Load(o->common, file, circular)) return rc;
                         // The named enzymes, in the order given, are cut in one pass.
                         if (!o->named) {
                           helixor::EnzymeList named;
                           if (int rc = PickEnzymes(*o->common.list, o->names, named)) return rc;
                           o->named = std::move(named);
                         }
                         std::vector<helixor::EnzymeCuts> cuts = helixor::CountCuts(file.Text(), *o->named, circular);
                         if (o->common.methylation) {
                           const helixor::MethylationSplit split = helixor::KeepWhereItCuts(
                               file.Text(), circular, *o->common.methylation, o->common.table, cuts);
                           for (size_t i = 0; i < cuts.size(); ++i) {
                             if (!split.blocked[i].empty())
                               std::fprintf(stderr, "%s: %s: blocked by methylation at %s (not cut)\n", kProgram,
                                            Shown(cuts[i].enzyme->name).c_str(), Positions(split.blocked[i]).c_str());
                             if (!split.impaired[i].empty())
                               std::fprintf(stderr, "%s: %s: impaired by methylation at %s (cut slowly)\n", kProgram,
                                            Shown(cuts[i].enzyme->name).c_str(), Positions(split.impaired[i]).c_str());
                           }
                         }
                         const auto fragments = helixor::DigestFragments(file.Text().size(), cuts, circular);
                         std::string out;
                         if (o->common.json) {
                           JsonObject json = RecordObject(record, index, file.Text().size(), circular);
                           std::string list = "[";
                           for (const helixor::Fragment& f : fragments) {
                             JsonObject fragment;
                             fragment.Number("start", f.start);
                             fragment.Number("end", f.end);
                             fragment.Number("length", f.length);
                             // null at a linear end, where no enzyme cut.
                             fragment.Raw("left", f.left.empty() ? "null" : JsonString(f.left));
                             fragment.Raw("right", f.right.empty() ? "null" : JsonString(f.right));
                             list += (list.size() > 1 ? ", " : "") + fragment.Close();
                           }
                           json.Raw("fragments", list + "]");
                           out = json.Close() + "\n";
                         } else {
                           for (const helixor::Fragment& f : fragments)
                             out += RowStart(o->common, record, index) + std::to_string(f.start) + "\t" +
                                    std::to_string(f.end) + "\t" + std::to_string(f.length) + "\t" + Shown(f.left) +
                                    "\t" + Shown(f.right) + "\n";
                         }
                         companion::Print(out);
                         return 0;
                       });
                     }});
  }
  {
    struct Cutters {
      Common common;
      std::optional<size_t> exactly, most;
      std::string names;
      std::optional<helixor::EnzymeList> named;
    };
    auto o = std::make_shared<Cutters>();
    CLI::App* sub = app.add_subcommand(
        "cutters", "Print every enzyme of the list with its number of cuts and positions (and maker and price, "
                   "cheapest first, where the list has them)");
    CLI::Option* cuts = sub->add_option("--cuts", o->exactly, "only the enzymes that cut exactly N times");
    CLI::Option* most = sub->add_option("--max,--max-cuts", o->most, "only the enzymes that cut 1 to N times");
    cuts->excludes(most);
    sub->add_option("--enzymes", o->names, "only these enzymes of the list, comma-separated (A,B,...)")
        ->type_name("NAMES");
    AddCommon(*sub, o->common);
    table.push_back({sub, [o]() {
                       return ForRecords(o->common.file, [&](LoadedFile& file, const helixor::RecordSummary& record,
                                                             size_t index) {
                         bool circular = false;
                         if (int rc = Load(o->common, file, circular)) return rc;
                         if (!o->named) {
                           helixor::EnzymeList named;
                           if (o->names.empty()) named = *o->common.list;
                           else if (int rc = PickEnzymes(*o->common.list, o->names, named)) return rc;
                           o->named = std::move(named);
                         }
                         const helixor::EnzymeList& list = *o->named;
                         struct Row {
                           helixor::EnzymeCuts cuts;
                           std::vector<size_t> blocked, impaired;
                         };
                         std::vector<helixor::EnzymeCuts> counted = helixor::CountCuts(file.Text(), list, circular);
                         // With a host, the cuts counted are those that will be made.
                         helixor::MethylationSplit split;
                         if (o->common.methylation)
                           split = helixor::KeepWhereItCuts(file.Text(), circular, *o->common.methylation,
                                                            o->common.table, counted);
                         std::vector<Row> rows;
                         for (size_t i = 0; i < counted.size(); ++i)
                           rows.push_back(Row{std::move(counted[i]), o->common.methylation ? split.blocked[i] : std::vector<size_t>{},
                                              o->common.methylation ? split.impaired[i] : std::vector<size_t>{}});
                         std::erase_if(rows, [&](const Row& r) {
                           const size_t n = r.cuts.positions.size();
                           return (o->exactly && n != *o->exactly) || (o->most && (n == 0 || n > *o->most));
                         });
                         if (list.hasPrices) {
                           // Cheapest first; an enzyme without a price comes after those with one.
                           std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                             const auto& pa = a.cuts.enzyme->price;
                             const auto& pb = b.cuts.enzyme->price;
                             if (pa.has_value() != pb.has_value()) return pa.has_value();
                             return pa && *pa < *pb;
                           });
                         }
                         auto plusOne = [](std::vector<size_t> v) {
                           for (size_t& p : v) ++p;
                           return v;
                         };
                         std::string out;
                         if (o->common.json) {
                           JsonObject json = RecordObject(record, index, file.Text().size(), circular);
                           std::string enzymes = "[";
                           for (const Row& r : rows) {
                             const helixor::EnzymeCuts& e = r.cuts;
                             JsonObject enzyme;
                             enzyme.String("name", e.enzyme->name);
                             enzyme.String("site", e.enzyme->site);
                             enzyme.Number("cuts", e.positions.size());
                             enzyme.Numbers("positions", plusOne(e.positions));
                             // null where the list carries no maker and price.
                             enzyme.Raw("maker", list.hasPrices ? JsonString(e.enzyme->maker) : "null");
                             enzyme.Number("price", list.hasPrices ? e.enzyme->price : std::nullopt);
                             if (o->common.methylation) {
                               enzyme.Numbers("blocked", plusOne(r.blocked));
                               enzyme.Numbers("impaired", plusOne(r.impaired));
                             }
                             enzymes += (enzymes.size() > 1 ? ", " : "") + enzyme.Close();
                           }
                           json.Raw("enzymes", enzymes + "]");
                           out = json.Close() + "\n";
                         } else {
                           for (const Row& r : rows) {
                             const helixor::EnzymeCuts& e = r.cuts;
                             std::string line = RowStart(o->common, record, index) + Shown(e.enzyme->name) + "\t" +
                                                Shown(e.enzyme->site) + "\t" + std::to_string(e.positions.size()) +
                                                "\t" + Positions(e.positions);
                             if (list.hasPrices)
                               line += "\t" + Shown(e.enzyme->maker) + "\t" + Shown(e.enzyme->priceText);
                             // Two more cells with a host: where it is blocked and where impaired.
                             if (o->common.methylation) line += "\t" + Positions(r.blocked) + "\t" + Positions(r.impaired);
                             out += line + "\n";
                           }
                         }
                         companion::Print(out);
                         return 0;
                       });
                     }});
  }
}

}  // namespace helixor_cli
