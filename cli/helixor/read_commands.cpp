// align-reads: sequencing reads checked against a sequence file, their differences listed.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "code_options.h"
#include "commands.h"
#include "companion.h"
#include "helixor/analysis/read_alignment.h"
#include "helixor/analysis/read_files.h"
#include "json_text.h"

namespace helixor_cli {
namespace {

// A field of the TSV: TABs and line ends in a name would shift the columns.
std::string Field(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

// std::to_string would take the char as a number and give "65" for 'A'.
std::string Char(char c) { return std::string(1, c); }

struct AlignOptions {
  FileOptions sequence;
  std::vector<std::string> reads;
  TopologyOptions topology;
  CodeOptions code;
  bool json = false;
};

// Loads the sequence and all reads, aligns them in one call and prints the differences as JSON or
// as a table. The status is 0 even if no read aligned; only input that can't be loaded gives
// another.
int Run(const AlignOptions& options) {
  LoadedFile file;
  if (int rc = LoadFile(options.sequence, file)) return rc;
  // Has to come before the alignment, which is given the document's topology, as is the "circular"
  // field of the JSON.
  ApplyTopology(options.topology, file.document);
  std::vector<helixor::LoadedRead> reads;
  for (const std::string& path : options.reads) {
    // One path can give several reads, all put in a single list. The first file that fails ends
    // the run before anything is printed.
    platform::Result<std::vector<helixor::LoadedRead>> got = helixor::LoadReads(path);
    if (!got) return companion::Fail(kProgram, got.message());
    for (helixor::LoadedRead& r : got.value()) reads.push_back(std::move(r));
  }
  const std::string& text = file.Text();
  // The JSON below takes each read's path from reads[i] for result[i], so the two lists must keep
  // the same order and length; don't sort or filter one alone.
  const std::vector<helixor::ReadAlignment> result =
      helixor::AlignReads(text, file.document.topology, file.open.Features(), options.code.Choice().Table(),
                          helixor::ReadInputs(reads));
  const helixor::AlignmentSummary s = helixor::Summarize(result, text.size());
  // Large enough for any counts: the fixed words take 72 characters and six numbers of up to 20
  // digits take 120.
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "%zu of %zu reads aligned, %zu of %zu bases covered, %zu differences, %zu low-quality bases", s.aligned,
                s.reads, s.covered, text.size(), s.differences, s.lowQualityBases);
  if (options.json) {
    std::string out = "{\"sequence\": " + JsonString(options.sequence.file) + ", \"length\": " +
                      std::to_string(text.size()) + ", \"circular\": " +
                      (file.document.topology == helixor::Topology::Circular ? "true" : "false") + ",\n \"reads\": [";
    for (size_t i = 0; i < result.size(); ++i) {
      const helixor::ReadAlignment& a = result[i];
      out += std::string(i ? "," : "") + "\n  {\"name\": " + JsonString(a.name) + ", \"file\": " +
             JsonString(reads[i].path) + ", \"aligned\": " + (a.aligned ? "true" : "false");
      // Coordinates and differences are written only for an aligned read; the others get "why"
      // instead, so a consumer must test "aligned" first.
      if (a.aligned) {
        // Positions count from 0 inside and from 1 in the output. The trimmed range excludes its
        // end inside, so only its start is raised: 20 and 700 become [21, 700], both included.
        out += ", \"reverse\": " + std::string(a.reverse ? "true" : "false") + ", \"start\": " +
               std::to_string(a.start + 1) + ", \"covered\": " + std::to_string(a.length) + ", \"trimmed\": [" +
               std::to_string(a.trimStart + 1) + ", " + std::to_string(a.trimEnd) + "], \"identity\": " +
               std::to_string(a.identity) + ", \"differences\": [";
        for (size_t k = 0; k < a.differences.size(); ++k) {
          const helixor::ReadDifference& d = a.differences[k];
          // The position in the sequence and the call in the read are both raised by one, so the
          // first base is 1.
          out += std::string(k ? "," : "") + "\n    {\"position\": " + std::to_string(d.position + 1) +
                 ", \"kind\": \"" + helixor::DifferenceKindName(d.kind) + "\", \"reference\": " +
                 JsonString(Char(d.reference)) + ", \"read\": " + JsonString(Char(d.read)) + ", \"quality\": " +
                 std::to_string(d.quality) + ", \"call\": " + std::to_string(d.call + 1) + ", \"feature\": " +
                 JsonString(d.feature) + ", \"effect\": " + JsonString(d.effect) + "}";
        }
        // Closes the list of differences and then the read; the other branch has no list open and
        // closes only the read.
        out += "]}";
      } else {
        out += ", \"why\": " + JsonString(a.why) + "}";
      }
    }
    out += "],\n \"summary\": {\"reads\": " + std::to_string(s.reads) + ", \"aligned\": " + std::to_string(s.aligned) +
           ", \"covered\": " + std::to_string(s.covered) + ", \"differences\": " + std::to_string(s.differences) +
           ", \"low_quality\": " + std::to_string(s.lowQualityBases) + ", \"text\": " + JsonString(summary) + "}}\n";
    companion::Print(out);
  } else {
    // Printed even when no row follows, so the table has its column names in every run.
    companion::Print("read\tposition\tkind\treference\tbase\tquality\tfeature\teffect\n");
    // One row per difference, so a read that matches perfectly leaves no row, and neither does one
    // without an alignment; the lines on stderr tell them apart.
    for (const helixor::ReadAlignment& a : result)
      for (const helixor::ReadDifference& d : a.differences)
        companion::Print(Field(a.name) + "\t" + std::to_string(d.position + 1) + "\t" +
                         helixor::DifferenceKindName(d.kind) + "\t" + Char(d.reference) + "\t" + Char(d.read) + "\t" +
                         std::to_string(d.quality) + "\t" + Field(d.feature) + "\t" + Field(d.effect) + "\n");
  }
  // What did not match is said, on stderr beside the summary, so the table stays a table.
  for (const helixor::ReadAlignment& a : result)
    if (!a.aligned) std::fprintf(stderr, "%s: %s: not aligned: %s\n", kProgram, a.name.c_str(), a.why.c_str());
  // Goes to stderr in both modes; the JSON also holds the same text under "summary".
  std::fprintf(stderr, "%s: %s\n", kProgram, summary);
  return 0;
}

}  // namespace

void AddReadCommands(CLI::App& app, CommandTable& table) {
  auto options = std::make_shared<AlignOptions>();
  CLI::App* sub = app.add_subcommand(
      "align-reads",
      "Align sequencing reads (ABI or SCF traces, or sequence files) to FILE and list every difference: "
      "read, position, kind, reference base, read base, quality, feature, effect; TAB-separated");
  AddFileOptions(*sub, options->sequence, false);
  // Bound to a vector and required, so it takes one path or more.
  sub->add_option("READ", options->reads, "a trace or sequence file of reads")->required();
  AddTopologyOptions(*sub, options->topology);
  AddCodeOptions(*sub, options->code);
  sub->add_flag("--json", options->json, "write the reads and their differences as JSON");
  // The captured pointer keeps the options alive after this function returns; parsing fills them
  // in before Run reads them.
  table.push_back({sub, [options]() { return Run(*options); }});
}

}  // namespace helixor_cli
