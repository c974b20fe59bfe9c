#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/analysis/digest.h"
#include "helixor/files/settings.h"
#include "json_text.h"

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
};

void AddCommon(CLI::App& sub, Common& common) {
  AddFileOptions(sub, common.file, false, true);
  AddTopologyOptions(sub, common.topology);
  sub.add_option("--list", common.listFile, "the enzyme list file (default: the one named in Helixor.dat)")
      ->type_name("FILE");
  sub.add_flag("--json", common.json, "one JSON object per record and line (positions count from 1)");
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
                         const std::vector<helixor::EnzymeCuts> cuts =
                             helixor::CountCuts(file.Text(), *o->named, circular);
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
                         if (o->common.json) {
                           JsonObject json = RecordObject(record, index, file.Text().size(), circular);
                           std::string enzymes = "[";
                           for (const helixor::EnzymeCuts& e : all) {
                             JsonObject enzyme;
                             enzyme.String("name", e.enzyme->name);
                             enzyme.String("site", e.enzyme->site);
                             enzyme.Number("cuts", e.positions.size());
                             std::vector<size_t> positions = e.positions;
                             for (size_t& p : positions) ++p;
                             enzyme.Numbers("positions", positions);
                             // null where the list carries no maker and price.
                             enzyme.Raw("maker", list.hasPrices ? JsonString(e.enzyme->maker) : "null");
                             enzyme.Number("price", list.hasPrices ? e.enzyme->price : std::nullopt);
                             enzymes += (enzymes.size() > 1 ? ", " : "") + enzyme.Close();
                           }
                           json.Raw("enzymes", enzymes + "]");
                           out = json.Close() + "\n";
                         } else {
                           for (const helixor::EnzymeCuts& e : all) {
                             std::string line = RowStart(o->common, record, index) + Shown(e.enzyme->name) + "\t" +
                                                Shown(e.enzyme->site) + "\t" + std::to_string(e.positions.size()) + "\t";
                             for (size_t i = 0; i < e.positions.size(); ++i)
                               line += (i ? "," : "") + std::to_string(e.positions[i] + 1);
                             if (list.hasPrices)
                               line += "\t" + Shown(e.enzyme->maker) + "\t" + Shown(e.enzyme->priceText);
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
