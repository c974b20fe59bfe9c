#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/files/features.h"
#include "json_text.h"
#include "platform/terminal_text.h"

namespace helixor_cli {
namespace {

enum class FeatureFormat { Tsv, Gff3, Json };

// The entry's name for a seqid or a record label: its LOCUS/ID name, else the file's.
std::string EntryName(const LoadedFile& file) {
  const auto& doc = file.document;
  if (doc.record < doc.records.size() && !doc.records[doc.record].name.empty()) return doc.records[doc.record].name;
  return doc.shortName;
}

// --- TSV: key, first, last, strand, name, then the location as written ------------------

void Tsv(const std::vector<helixor::Feature>& features, std::string& out) {
  for (const auto& f : features) {
    const std::string tail = "\t" + platform::EscapeControls(f.Name()) + "\t" + platform::EscapeControls(f.location) + "\n";
    if (!f.readable) {
      out += platform::EscapeControls(f.key) + "\t?\t?\t." + tail;
      std::fprintf(stderr, "%s: unreadable location of %s: %s\n", kProgram, platform::EscapeControls(f.key).c_str(),
                   platform::EscapeControls(f.location).c_str());
      continue;
    }
    if (f.ranges.empty()) {  // wholly in other entries
      out += platform::EscapeControls(f.key) + "\t.\t.\t." + tail;
      continue;
    }
    // 1-based first and last base; a site between bases shows the bases on either side.
    const bool site = f.Start() == f.End();
    out += platform::EscapeControls(f.key) + "\t" + std::to_string(site ? f.Start() : f.Start() + 1) + "\t" +
           std::to_string(site ? f.End() + 1 : f.End()) + "\t" + helixor::StrandText(f.FeatureStrand()) + tail;
  }
}

// --- JSON -------------------------------------------------------------------------------

void JsonFeatures(const std::vector<helixor::Feature>& features, std::string& out) {
  out += '[';
  bool firstFeature = true;
  for (const auto& f : features) {
    out += firstFeature ? "\n  {" : ",\n  {";
    firstFeature = false;
    out += "\"type\": ";
    out += JsonString(f.key);
    out += ", \"location\": ";
    out += JsonString(f.location);
    if (!f.readable) out += ", \"readable\": false";
    out += ", \"parts\": [";
    bool first = true;
    for (const auto& p : f.parts) {
      out += first ? "{" : ", {";
      first = false;
      // 1-based first and last base; a site between two bases has start == end, lying after it.
      out += "\"start\": " + std::to_string(p.between ? p.start : p.start + 1) +
             ", \"end\": " + std::to_string(p.end) + ", \"strand\": \"" + helixor::StrandText(p.strand) + "\"";
      if (p.fuzzyStart) out += std::string(", \"fuzzy_start\": \"") + (p.fuzzyStartIsAfter ? ">" : "<") + "\"";
      if (p.fuzzyEnd) out += std::string(", \"fuzzy_end\": \"") + (p.fuzzyEndIsBefore ? "<" : ">") + "\"";
      if (p.between) out += ", \"between\": true";
      if (p.Remote()) {
        out += ", \"reference\": ";
        out += JsonString(p.remote);
      }
      out += '}';
    }
    out += "], \"qualifiers\": [";
    for (size_t i = 0; i < f.qualifiers.size(); ++i) {
      out += i == 0 ? "[" : ", [";
      out += JsonString(f.qualifiers[i].first);
      out += ", ";
      if (f.FormOf(i) == helixor::QualifierForm::Flag) out += "null";
      else out += JsonString(f.qualifiers[i].second);
      out += ']';
    }
    out += "]}";
  }
  out += features.empty() ? "]" : "\n]";
}

// --- GFF3 -------------------------------------------------------------------------------

// The Sequence Ontology term of a feature key; a key without one is a sequence_feature.
std::string SoTerm(const std::string& key) {
  static const std::map<std::string, std::string> kTerms = {
      {"source", "region"}, {"gene", "gene"}, {"mRNA", "mRNA"}, {"CDS", "CDS"}, {"exon", "exon"},
      {"intron", "intron"}, {"tRNA", "tRNA"}, {"rRNA", "rRNA"}, {"ncRNA", "ncRNA"}, {"tmRNA", "tmRNA"},
      {"misc_RNA", "transcript"}, {"precursor_RNA", "primary_transcript"}, {"5'UTR", "five_prime_UTR"},
      {"3'UTR", "three_prime_UTR"}, {"promoter", "promoter"}, {"terminator", "terminator"},
      {"enhancer", "enhancer"}, {"regulatory", "regulatory_region"}, {"RBS", "ribosome_entry_site"},
      {"polyA_signal", "polyA_signal_sequence"}, {"polyA_site", "polyA_site"},
      {"misc_signal", "regulatory_region"}, {"rep_origin", "origin_of_replication"},
      {"oriT", "origin_of_transfer"}, {"primer_bind", "primer_binding_site"},
      {"protein_bind", "protein_binding_site"}, {"misc_binding", "binding_site"},
      {"repeat_region", "repeat_region"}, {"LTR", "long_terminal_repeat"},
      {"mobile_element", "mobile_genetic_element"}, {"sig_peptide", "signal_peptide"},
      {"mat_peptide", "mature_protein_region"}, {"transit_peptide", "transit_peptide"},
      {"stem_loop", "stem_loop"}, {"variation", "sequence_alteration"},
      {"misc_difference", "sequence_difference"}, {"modified_base", "modified_DNA_base"},
      {"gap", "gap"}, {"assembly_gap", "assembly_component"}, {"operon", "operon"},
      {"STS", "STS"}, {"telomere", "telomere"}, {"centromere", "centromere"},
      {"misc_feature", "sequence_feature"}, {"misc_recomb", "recombination_feature"},
      {"V_segment", "V_gene_segment"}, {"D_segment", "D_gene_segment"}, {"J_segment", "J_gene_segment"},
      {"C_region", "C_gene_segment"}, {"iDNA", "iDNA"}, {"D-loop", "D_loop"}, {"unsure", "sequence_uncertainty"},
  };
  const auto it = kTerms.find(key);
  return it == kTerms.end() ? "sequence_feature" : it->second;
}

// Column 9 and the seqid escape what GFF3 reserves as %XX.
std::string GffEscape(std::string_view s, bool attribute) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    const bool reserved = c < 0x20 || c == 0x7f || c == '%' ||
                          (attribute ? (c == ';' || c == '=' || c == '&' || c == ',')
                                     : !(std::isalnum(c) || std::string_view(".:^*$@!+_?-|").find(ch) !=
                                                                std::string_view::npos || c >= 0x80));
    if (!reserved) {
      out += ch;
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

void Gff3(const LoadedFile& file, const std::vector<helixor::Feature>& features, size_t record, std::string& out) {
  const std::string seqid = GffEscape(EntryName(file), false);
  out += "##sequence-region " + seqid + " 1 " + std::to_string(file.Text().size()) + "\n";
  size_t n = 0;
  for (const auto& f : features) {
    ++n;
    if (!f.readable) {
      std::fprintf(stderr, "%s: unreadable location of %s: %s\n", kProgram, platform::EscapeControls(f.key).c_str(),
                   platform::EscapeControls(f.location).c_str());
      out += "# " + platform::EscapeControls(f.key) + " " + platform::EscapeControls(f.location) + ": location not read\n";
      continue;
    }
    if (f.ranges.empty()) {
      out += "# " + platform::EscapeControls(f.key) + " " + platform::EscapeControls(f.location) + ": in other entries\n";
      continue;
    }
    std::string attributes = "ID=" + std::string(record > 0 ? "r" + std::to_string(record + 1) + "_" : "") +
                             "f" + std::to_string(n);
    const std::string name = f.Label();
    if (!name.empty()) attributes += ";Name=" + GffEscape(name, true);
    attributes += ";gbkey=" + GffEscape(f.key, true);
    if (f.HasRemoteParts()) attributes += ";insdc_location=" + GffEscape(f.location, true);
    // Qualifiers of one name go together, their values comma-separated, in file order.
    std::vector<std::pair<std::string, std::string>> grouped;
    for (size_t i = 0; i < f.qualifiers.size(); ++i) {
      const std::string& q = f.qualifiers[i].first;
      const std::string& v = f.qualifiers[i].second;
      const std::string value = f.FormOf(i) == helixor::QualifierForm::Flag ? "true" : GffEscape(v, true);
      auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& g) { return g.first == q; });
      if (it == grouped.end()) grouped.emplace_back(q, value);
      else it->second += "," + value;
    }
    for (const auto& [q, v] : grouped) {
      // Names that begin upper case are GFF3's own.
      const std::string key = !q.empty() && std::isupper(static_cast<unsigned char>(q[0])) ? "insdc_" + q : q;
      attributes += ";" + GffEscape(key, true) + "=" + v;
    }
    // A CDS carries the phase of each part: where its first whole codon begins.
    const bool cds = f.key == "CDS";
    size_t phaseStart = 0;
    if (const std::string* cs = f.Qualifier("codon_start"); cs && (*cs == "2" || *cs == "3"))
      phaseStart = static_cast<size_t>((*cs)[0] - '1');
    size_t before = 0;  // bases read before the part, those in other entries too
    for (const auto& p : f.parts) {
      const size_t start = p.between ? p.start : p.start + 1;
      const size_t len = p.end - p.start;
      std::string phase = ".";
      if (cds) phase = std::to_string(before < phaseStart ? phaseStart - before : (3 - (before - phaseStart) % 3) % 3);
      before += len;
      if (p.Remote()) continue;
      out += seqid + "\t.\t" + SoTerm(f.key) + "\t" + std::to_string(start) + "\t" +
             std::to_string(p.between ? p.start : p.end) + "\t.\t" + helixor::StrandText(p.strand) + "\t" + phase +
             "\t" + attributes + "\n";
    }
  }
}

}  // namespace

void AddFeatureCommands(CLI::App& app, CommandTable& table) {
  struct Options {
    FileOptions file;
    bool all = false;
    FeatureFormat format = FeatureFormat::Tsv;
  };
  auto options = std::make_shared<Options>();
  // An entry assembled from others has no letters but has features: they are listed.
  options->file.assembledEntries = true;
  CLI::App* sub = app.add_subcommand(
      "features",
      "List the features of FILE: key, start, end, strand, name and location, TAB-separated, one per line");
  AddFileOptions(*sub, options->file, false);
  sub->add_flag("--all-records", options->all, "every record of the file, one after another");
  sub->add_option("--format", options->format, "tsv (default), gff3 or json")
      ->transform(CLI::CheckedTransformer(std::map<std::string, FeatureFormat>{
          {"tsv", FeatureFormat::Tsv}, {"gff3", FeatureFormat::Gff3}, {"json", FeatureFormat::Json}}));
  table.push_back({sub, [options]() {
                     std::string out;
                     const bool json = options->format == FeatureFormat::Json;
                     if (options->format == FeatureFormat::Gff3) out += "##gff-version 3\n";
                     if (json && options->all) out += "[";
                     options->file.allRecords = options->all;
                     const int rc = ForRecords(options->file, [&](LoadedFile& file, const helixor::RecordSummary&,
                                                                  size_t index) {
                       const auto features = file.open.Features();
                       switch (options->format) {
                         case FeatureFormat::Tsv:
                           if (options->all) out += "# record " + std::to_string(index + 1) + " " +
                                                    platform::EscapeControls(EntryName(file)) + "\n";
                           Tsv(features, out);
                           break;
                         case FeatureFormat::Gff3: Gff3(file, features, options->all ? index : 0, out); break;
                         case FeatureFormat::Json:
                           if (!options->all) {
                             JsonFeatures(features, out);
                             break;
                           }
                           out += index == 0 ? "\n{" : ",\n{";
                           out += "\"record\": " + std::to_string(index + 1) + ", \"name\": ";
                           out += JsonString(EntryName(file));
                           out += ", \"features\": ";
                           JsonFeatures(features, out);
                           out += "}";
                           break;
                       }
                       // Printed record by record, so a long file shows its first at once.
                       companion::Print(out);
                       out.clear();
                       return 0;
                     });
                     if (rc) return rc;
                     if (json) out += options->all ? "\n]\n" : "\n";
                     companion::Print(out);
                     return 0;
                   }});
}

}  // namespace helixor_cli
