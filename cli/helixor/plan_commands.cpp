/*
 * Adds `plan`, which lists the ways to clone an insert into a vector, and `ligate`, which writes
 * the product of one of them. Both take their inputs through Molecules: AddMolecules binds the
 * options, and Prepare loads the files and fills the request. Each then sets its own switches on
 * that request before calling PlanCloning. `plan` prints the results as a table or JSON, while
 * `ligate` picks the plan with the enzymes named and hands it to LigateProduct. Data goes to
 * stdout or the output file, remarks to stderr.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/analysis/cloning_plan.h"
#include "helixor/files/entry_header.h"
#include "helixor/files/features.h"
#include "helixor/files/sequence_file.h"
#include "json_text.h"
#include "platform/text_rules.h"

// Cloning plans between a vector and an insert, from the enzyme list the settings name.
namespace helixor_cli {

namespace {

// At most ten significant digits and no trailing zeros, so 12.50 gives "12.5". The longest result,
// with sign and three-digit exponent, is 17 characters and fits the buffer.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

// Each character stands for one buffer and is turned into its name, so three characters give three
// names with slashes between. Empty input gives empty text, which is why the JSON output tests for
// it first and writes null.
std::string BufferLetters(const std::string& numbers) {
  std::string out;
  for (char c : numbers) out += (out.empty() ? "" : "/") + helixor::BufferName(c);
  return out;
}


// The options plan and ligate share, and the request they make.
struct Molecules {
  FileOptions vector;
  FileOptions insert;
  std::string region;
  std::string keep;
  std::string host;  // empty: the host chosen in Setup
  bool ecoKI = false;
  std::string list;
  // Made by Prepare.
  LoadedFile vectorFile, insertFile;
  helixor::EnzymeList enzymes;
  helixor::PlanTables tables;
  // Points into `enzymes` and `tables` of this same object, so a Molecules must not be copied or
  // moved once Prepare has run.
  helixor::PlanRequest request;
};

void AddMolecules(CLI::App& sub, Molecules& m) {
  // Positional arguments are filled in the order they are added here, so VECTOR has to come before
  // INSERT.
  sub.add_option("VECTOR", m.vector.file, "the vector (taken as circular); - for standard input")->required();
  sub.add_option("INSERT", m.insert.file, "the insert")->required();
  sub.add_option("--vector-record", m.vector.record, "the record of VECTOR (default 1)")->check(CLI::PositiveNumber);
  sub.add_option("--insert-record", m.insert.record, "the record of INSERT (default 1)")->check(CLI::PositiveNumber);
  sub.add_option("--region", m.region, "where the vector may be opened, A..B (1-based; default the whole vector)");
  sub.add_option("--keep", m.keep, "the part of the insert to clone, C..D (default the whole insert)");
  sub.add_option("--host", m.host,
                 "the host the DNA was grown in: dam+dcm+, dam-dcm-, dam+dcm-, dam-dcm+, cpg or none (default: as in "
                 "Setup, else dam+dcm+)");
  sub.add_flag("--ecoki", m.ecoKI, "the host methylates EcoKI sites too");
  sub.add_option("--list", m.list, "the enzyme list (default: the one named in Helixor.dat)");
}

// Returns 0 once the request is complete; any other value is the status the command must return at
// once, leaving the request half filled.
int Prepare(Molecules& m) {
  // Standard input can be read only once, so two inputs can't both come from it.
  if (m.vector.file == "-" && m.insert.file == "-")
    return companion::Fail(kProgram, "only one of VECTOR and INSERT can be standard input");
  if (int rc = LoadFile(m.vector, m.vectorFile)) return rc;
  if (int rc = LoadFile(m.insert, m.insertFile)) return rc;
  // Settings are loaded into the vector's file alone; the default host, the EcoKI setting and the
  // default enzyme list below are all taken from there.
  LoadSettings(m.vectorFile.settings);
  const std::optional<helixor::Host> host = m.host.empty() ? helixor::HostFromIndex(m.vectorFile.settings.hostMethylation)
                                                           : helixor::HostFromText(m.host);
  if (!host) return companion::Fail(kProgram, "unknown host \"" + Shown(m.host) + "\"");
  helixor::EnzymeListRead read = m.list.empty() ? m.vectorFile.open.Enzymes() : helixor::ReadEnzymeListFile(m.list);
  // Stricter than `map`, which draws without a list: no enzymes means no plans, so an empty list
  // ends the run as a missing one does.
  if (!read.found || read.list.enzymes.empty()) return companion::Fail(kProgram, read.message);
  if (!read.note.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, Shown(read.note).c_str());
  // Only the list is moved out; read.path is still needed below to find the tables.
  m.enzymes = std::move(read.list);
  helixor::PlanRequest& request = m.request;
  request.vector = m.vectorFile.Text();
  request.insert = m.insertFile.Text();
  request.insertCircular = m.insertFile.open.Circular();
  std::string why;
  // The default must be in place before --keep is parsed, as the parser is called only when the
  // option was given.
  request.keep = helixor::Span{0, request.insert.size()};
  // The `true` stands where --keep passes insertCircular: the vector counts as circular whatever
  // its file says.
  if (!m.region.empty() && !helixor::ParseSpanText(m.region, request.vector.size(), true, request.region, why))
    return companion::Fail(kProgram, "--region: " + why);
  if (!m.keep.empty() &&
      !helixor::ParseSpanText(m.keep, request.insert.size(), request.insertCircular, request.keep, why))
    return companion::Fail(kProgram, "--keep: " + why);
  // On a linear insert a span whose ends coincide is taken as the whole insert; on a circular one
  // it's passed on as parsed.
  if (request.keep.start == request.keep.end && !request.insertCircular)
    request.keep = helixor::Span{0, request.insert.size()};
  request.enzymes = &m.enzymes;
  // Either the flag or the setting is enough, so the command line can turn EcoKI methylation on
  // but not off.
  request.host = helixor::HostMethylation::Of(*host, m.ecoKI || m.vectorFile.settings.ecoKIMethylation);
  m.tables = helixor::ReadPlanTables(read.path, platform::DataDir(), request.host.Any());
  for (const std::string& note : m.tables.notes) std::fprintf(stderr, "%s: %s\n", kProgram, Shown(note).c_str());
  request.methylation = &m.tables.methylation;
  // Without buffer data the pointer keeps its default, so PlanCloning isn't handed an empty table
  // as if it were real.
  if (m.tables.haveBuffers) request.buffers = &m.tables.buffers;
  return 0;
}

struct PlanOptions {
  Molecules molecules;
  // Unset means no limit, which keeps a limit of 0 distinct from none.
  std::optional<double> maxPrice;
  bool twoStep = false;
  bool json = false;
};


}  // namespace

void AddPlanCommands(CLI::App& app, CommandTable& table) {
  {
  auto o = std::make_shared<PlanOptions>();
  CLI::App* sub = app.add_subcommand(
      "plan", "List the cloning plans of one or two enzymes that open VECTOR once and cut the kept part out of "
              "INSERT with ends that join, cheapest first");
  AddMolecules(*sub, o->molecules);
  sub->add_option("--max-price", o->maxPrice, "leave out plans whose enzymes cost more than X in all");
  sub->add_flag("--two-step", o->twoStep, "also list pairs that share no buffer, after the others");
  sub->add_flag("--json", o->json, "print the plans as JSON");
  table.push_back({sub, [o]() -> int {
    Molecules& m = o->molecules;
    if (int rc = Prepare(m)) return rc;
    helixor::PlanRequest& request = m.request;
    // Prepare knows only the shared options, so these two are added after it and before
    // PlanCloning reads the request.
    request.twoStep = o->twoStep;
    request.maxPrice = o->maxPrice;
    const helixor::PlanResult result = helixor::PlanCloning(request);
    const size_t n = request.vector.size();
    const size_t insertLength = request.insert.size();
    std::string out;
    if (o->json) out += "[";
    for (size_t i = 0; i < result.plans.size(); ++i) {
      const helixor::CloningPlan& p = result.plans[i];
      std::string names, makers, prices;
      for (const helixor::PlanEnzyme& e : p.enzymes) {
        names += (names.empty() ? "" : ",") + e.name;
        makers += (makers.empty() ? "" : ",") + e.maker;
      }
      // A plan with one enzyme reports a single vector cut, one with two enzymes reports the left
      // and the right.
      std::vector<size_t> vectorCuts = {helixor::CutAfterBase(p.vectorLeft, n)};
      if (p.enzymes.size() == 2) vectorCuts.push_back(helixor::CutAfterBase(p.vectorRight, n));
      // In a PCR plan the insert's cuts lie on the amplified piece with its added ends, so they
      // are counted against that length and not the file's.
      const size_t primed = p.pcr ? p.pcrInsert.size() : insertLength;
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
        // Raw, because null must stand without quotes, which String would add.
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
        // A PCR plan must carry two primer sites, as both are read here without a check.
        std::string how = p.pcr ? "PCR, primers add " + p.primerSites[0] + " and " + p.primerSites[1] : "digest";
        std::string notes;
        for (const std::string& note : p.notes) notes += (notes.empty() ? "" : "; ") + note;
        // The table says less than the JSON: a reversed insert is named only for directional
        // plans, and a two-step plan shows "two steps" in place of its buffers.
        out += names + "\t" + (p.price ? Number(*p.price) : std::string("no price")) + "\t" + makers + "\t" +
               (p.directional ? (p.insertReversed ? "directional, insert reversed" : "directional")
                              : "not directional") +
               "\t" + (p.twoStep ? std::string("two steps") : BufferLetters(p.buffer)) + "\t" + vc + "\t" + ic +
               "\t" + how + "\t" + notes + "\n";
      }
    }
    // Each object begins with a line break, so the closing bracket gets its own line only after at
    // least one; without plans the output is "[]".
    if (o->json) out += result.plans.empty() ? "]\n" : "\n]\n";
    // The heading is put in front only when there are rows, so no plans means empty stdout. JSON
    // never gets it.
    if (!o->json && !result.plans.empty())
      out = "# enzymes\tprice\tmakers\tdirection\tbuffer\tvector cut after base\tinsert cut after base\thow\tnotes\n" +
            out;
    companion::Print(out);
    // Finding no plan isn't a failure: the reason goes to stderr and the status stays 0, so a
    // script has to look at the output.
    if (result.plans.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, result.message.c_str());
    else std::fprintf(stderr, "%s: %zu plans\n", kProgram, result.plans.size());
    return 0;
  }});
  }
  {
    struct Ligate {
      Molecules molecules;
      std::string enzymes;
      std::string out;
      std::string name = "product";
      bool twoStep = false;
    };
    auto o = std::make_shared<Ligate>();
    CLI::App* sub = app.add_subcommand(
        "ligate", "Write the circular product of cloning INSERT into VECTOR with the plan of the enzymes named, as "
                  "GenBank, features carried over");
    AddMolecules(*sub, o->molecules);
    sub->add_option("--enzymes", o->enzymes, "the plan's enzymes, one or two, comma-separated (A or A,B)")
        ->required()
        ->type_name("NAMES");
    sub->add_option("--out", o->out, "the GenBank file to write (a name ending in .gz is compressed)")->required();
    sub->add_option("--name", o->name, "the product's LOCUS name (default product)");
    sub->add_flag("--two-step", o->twoStep, "allow a pair that shares no buffer");
    table.push_back({sub, [o]() -> int {
      Molecules& m = o->molecules;
      if (int rc = Prepare(m)) return rc;
      // No price limit is set here, unlike in `plan`, so price can't keep the named plan out.
      m.request.twoStep = o->twoStep;
      std::vector<std::string> wanted;
      // "A,B" gives two entries and "A,B,C" three, which is refused below. Empty text still gives
      // one empty entry, and that then matches no plan unless an enzyme has an empty name.
      for (size_t from = 0; from <= o->enzymes.size();) {
        const size_t comma = std::min(o->enzymes.find(',', from), o->enzymes.size());
        wanted.push_back(o->enzymes.substr(from, comma - from));
        from = comma + 1;
      }
      if (wanted.empty() || wanted.size() > 2 || (wanted.size() == 2 && wanted[0] == wanted[1]))
        return companion::Fail(kProgram, "--enzymes names one enzyme or two different ones");
      const helixor::PlanResult result = helixor::PlanCloning(m.request);
      // Points into result.plans, so `result` has to outlive the last use of the chosen plan in
      // ProductHeader.
      const helixor::CloningPlan* chosen = nullptr;
      for (const helixor::CloningPlan& p : result.plans) {
        if (p.enzymes.size() != wanted.size()) continue;
        // A pair matches in either order: "A,B" also finds the plan that lists B first. The first
        // match wins, so among plans with the same enzymes the order PlanCloning returns decides.
        const bool same = wanted.size() == 1 ? p.enzymes[0].name == wanted[0]
                                             : (p.enzymes[0].name == wanted[0] && p.enzymes[1].name == wanted[1]) ||
                                                   (p.enzymes[0].name == wanted[1] && p.enzymes[1].name == wanted[0]);
        if (same) {
          chosen = &p;
          break;
        }
      }
      // The planner's own message is added only when there are no plans at all; otherwise the
      // enzymes named are what doesn't fit.
      if (!chosen)
        return companion::Fail(kProgram, "no plan with " + Shown(o->enzymes) + " (see `plan` for the plans there are" +
                                             (result.plans.empty() ? ": " + result.message : std::string()) + ")");
      const helixor::Product product =
          helixor::LigateProduct(m.request, *chosen, m.vectorFile.open.Features(), m.insertFile.open.Features());
      helixor::ProductNames names;
      names.name = o->name;
      names.vector = BaseName(m.vectorFile.document.currentPath);
      names.insert = BaseName(m.insertFile.document.currentPath);
      // The text as typed, so it is empty when --keep was not given.
      names.keep = m.keep;
      const std::string header =
          helixor::ProductHeader(m.request, *chosen, product, names);
      if (const helixor::FileResult w =
              helixor::WriteSequenceFile(helixor::SeqFormat::GenBank, header, product.sequence, o->out);
          !w)
        return companion::Fail(kProgram, w.message);
      std::fprintf(stderr, "%s: %s: %zu bp, circular, %zu features carried over\n", kProgram, Shown(o->out).c_str(),
                   product.sequence.size(), product.features.size());
      // Features that couldn't be carried over are listed after the file is written and don't
      // change the status.
      for (const std::string& dropped : product.dropped)
        std::fprintf(stderr, "%s: not carried: %s\n", kProgram, Shown(dropped).c_str());
      return 0;
    }});
  }
}

}  // namespace helixor_cli
