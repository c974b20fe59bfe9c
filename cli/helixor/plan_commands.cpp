#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/analysis/cloning_plan.h"
#include "json_text.h"
#include "platform/text_rules.h"

// Cloning plans between a vector and an insert, from the enzyme list the settings name.
namespace helixor_cli {

namespace {

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

std::string BufferLetters(const std::string& numbers) {
  std::string out;
  for (char c : numbers) out += (out.empty() ? "" : "/") + helixor::BufferName(c);
  return out;
}

struct PlanOptions {
  FileOptions vector;
  FileOptions insert;
  std::string region;
  std::string keep;
  std::string host;  // empty: the host chosen in Setup
  bool ecoKI = false;
  std::optional<double> maxPrice;
  bool twoStep = false;
  bool json = false;
  std::string list;
};

}  // namespace

void AddPlanCommands(CLI::App& app, CommandTable& table) {
  auto o = std::make_shared<PlanOptions>();
  CLI::App* sub = app.add_subcommand(
      "plan", "List the cloning plans of one or two enzymes that open VECTOR once and cut the kept part out of "
              "INSERT with ends that join, cheapest first");
  sub->add_option("VECTOR", o->vector.file, "the vector (taken as circular); - for standard input")->required();
  sub->add_option("INSERT", o->insert.file, "the insert")->required();
  sub->add_option("--vector-record", o->vector.record, "the record of VECTOR (default 1)")->check(CLI::PositiveNumber);
  sub->add_option("--insert-record", o->insert.record, "the record of INSERT (default 1)")->check(CLI::PositiveNumber);
  sub->add_option("--region", o->region, "where the vector may be opened, A..B (1-based; default the whole vector)");
  sub->add_option("--keep", o->keep, "the part of the insert to clone, C..D (default the whole insert)");
  sub->add_option("--host", o->host,
                  "the host the DNA was grown in: dam+dcm+, dam-dcm-, dam+dcm-, dam-dcm+, cpg or none (default: as in Setup, else dam+dcm+)");
  sub->add_flag("--ecoki", o->ecoKI, "the host methylates EcoKI sites too");
  sub->add_option("--max-price", o->maxPrice, "leave out plans whose enzymes cost more than X in all");
  sub->add_flag("--two-step", o->twoStep, "also list pairs that share no buffer, after the others");
  sub->add_flag("--json", o->json, "print the plans as JSON");
  sub->add_option("--list", o->list, "the enzyme list (default: the one named in Helixor.dat)");
  table.push_back({sub, [o]() -> int {
    LoadedFile vector, insert;
    if (o->vector.file == "-" && o->insert.file == "-")
      return companion::Fail(kProgram, "only one of VECTOR and INSERT can be standard input");
    if (int rc = LoadFile(o->vector, vector)) return rc;
    if (int rc = LoadFile(o->insert, insert)) return rc;
    LoadSettings(vector.settings);
    const std::optional<helixor::Host> host =
        o->host.empty() ? helixor::HostFromIndex(vector.settings.hostMethylation) : helixor::HostFromText(o->host);
    if (!host) return companion::Fail(kProgram, "unknown host \"" + o->host + "\"");
    const helixor::EnzymeListRead read =
        o->list.empty() ? vector.open.Enzymes() : helixor::ReadEnzymeListFile(o->list);
    if (!read.found || read.list.enzymes.empty()) return companion::Fail(kProgram, read.message);
    if (!read.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, read.note.c_str());

    helixor::PlanRequest request;
    request.vector = vector.Text();
    request.insert = insert.Text();
    request.insertCircular = insert.open.Circular();
    std::string why;
    request.keep = helixor::Span{0, request.insert.size()};
    if (!o->region.empty() && !helixor::ParseSpanText(o->region, request.vector.size(), true, request.region, why))
      return companion::Fail(kProgram, "--region: " + why);
    if (!o->keep.empty() && !helixor::ParseSpanText(o->keep, request.insert.size(), request.insertCircular, request.keep, why))
      return companion::Fail(kProgram, "--keep: " + why);
    if (request.keep.start == request.keep.end && !request.insertCircular)
      request.keep = helixor::Span{0, request.insert.size()};
    request.enzymes = &read.list;
    request.host = helixor::HostMethylation::Of(*host, o->ecoKI || vector.settings.ecoKIMethylation);
    request.twoStep = o->twoStep;
    request.maxPrice = o->maxPrice;

    const helixor::PlanTables tables = helixor::ReadPlanTables(read.path, platform::DataDir(), request.host.Any());
    for (const std::string& note : tables.notes) std::fprintf(stderr, "%s: %s\n", kProgram, note.c_str());
    request.methylation = &tables.methylation;
    if (tables.haveBuffers) request.buffers = &tables.buffers;

    const helixor::PlanResult result = helixor::PlanCloning(request);
    const size_t n = request.vector.size();
    const size_t m = request.insert.size();
    std::string out;
    if (o->json) out += "[";
    for (size_t i = 0; i < result.plans.size(); ++i) {
      const helixor::CloningPlan& p = result.plans[i];
      std::string names, makers, prices;
      for (const helixor::PlanEnzyme& e : p.enzymes) {
        names += (names.empty() ? "" : ",") + e.name;
        makers += (makers.empty() ? "" : ",") + e.maker;
      }
      std::vector<size_t> vectorCuts = {helixor::CutAfterBase(p.vectorLeft, n)};
      if (p.enzymes.size() == 2) vectorCuts.push_back(helixor::CutAfterBase(p.vectorRight, n));
      const size_t primed = p.pcr ? p.pcrInsert.size() : m;
      const std::vector<size_t> insertCuts = {helixor::CutAfterBase(p.insertLeft, primed),
                                              helixor::CutAfterBase(p.insertRight, primed)};
      if (o->json) {
        std::string enzymes, makerList, notes, primers;
        for (const helixor::PlanEnzyme& e : p.enzymes) {
          enzymes += (enzymes.empty() ? "" : ",") + JsonString(e.name);
          makerList += (makerList.empty() ? "" : ",") + JsonString(e.maker);
        }
        for (const std::string& note : p.notes) notes += (notes.empty() ? "" : ",") + JsonString(note);
        for (const std::string& site : p.primerSites) primers += (primers.empty() ? "" : ",") + JsonString(site);
        JsonObject plan;
        plan.Raw("enzymes", "[" + enzymes + "]");
        plan.Number("price", p.price);
        plan.Raw("makers", "[" + makerList + "]");
        plan.Bool("directional", p.directional);
        plan.Bool("insert_reversed", p.insertReversed);
        plan.Raw("buffer", p.buffer.empty() ? std::string("null") : JsonString(BufferLetters(p.buffer)));
        plan.Bool("two_step", p.twoStep);
        plan.Numbers("vector_cuts", vectorCuts);
        plan.Numbers("insert_cuts", insertCuts);
        plan.Bool("pcr", p.pcr);
        plan.Raw("primer_sites", "[" + primers + "]");
        plan.Raw("notes", "[" + notes + "]");
        out += std::string(i ? "," : "") + "\n  " + plan.Close();
      } else {
        std::string vc, ic;
        for (size_t c : vectorCuts) vc += (vc.empty() ? "" : ",") + std::to_string(c);
        for (size_t c : insertCuts) ic += (ic.empty() ? "" : ",") + std::to_string(c);
        std::string how = p.pcr ? "PCR, primers add " + p.primerSites[0] + " and " + p.primerSites[1] : "digest";
        std::string notes;
        for (const std::string& note : p.notes) notes += (notes.empty() ? "" : "; ") + note;
        out += names + "\t" + (p.price ? Number(*p.price) : std::string("no price")) + "\t" + makers + "\t" +
               (p.directional ? (p.insertReversed ? "directional, insert reversed" : "directional")
                              : "not directional") +
               "\t" + (p.twoStep ? std::string("two steps") : BufferLetters(p.buffer)) + "\t" + vc + "\t" + ic +
               "\t" + how + "\t" + notes + "\n";
      }
    }
    if (o->json) out += result.plans.empty() ? "]\n" : "\n]\n";
    if (!o->json && !result.plans.empty())
      out = "# enzymes\tprice\tmakers\tdirection\tbuffer\tvector cut after base\tinsert cut after base\thow\tnotes\n" +
            out;
    companion::Print(out);
    if (result.plans.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, result.message.c_str());
    else std::fprintf(stderr, "%s: %zu plans\n", kProgram, result.plans.size());
    return 0;
  }});
}

}  // namespace helixor_cli
