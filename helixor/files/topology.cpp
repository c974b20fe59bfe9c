#include "helixor/files/topology.h"

#include "helixor/files/sequence_formats.h"

#include <cctype>

#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr std::string_view kTag = "[topology=";

std::string Lower(std::string_view s) {
  std::string l(s);
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Where the whole word "circular" or "linear" stands in `line`, and which; npos if neither.
size_t FindWord(std::string_view line, Topology& which) {
  const std::string lower = Lower(line);
  for (size_t i = 0; i < lower.size(); ++i) {
    if (i > 0 && WordChar(lower[i - 1])) continue;
    for (auto [word, t] : {std::pair{std::string_view("circular"), Topology::Circular},
                           std::pair{std::string_view("linear"), Topology::Linear}}) {
      if (lower.compare(i, word.size(), word) != 0) continue;
      const size_t after = i + word.size();
      if (after < lower.size() && WordChar(lower[after])) continue;
      which = t;
      return i;
    }
  }
  return std::string_view::npos;
}

std::string_view FirstLine(std::string_view header) {
  return header.substr(0, std::min(header.size(), header.find_first_of("\r\n")));
}

bool TopologyLine(std::string_view line) { return BeginsEntry(line); }

}  // namespace

Topology ReadTopology(std::string_view header) {
  const std::string_view line = FirstLine(header);
  if (line.rfind(">", 0) == 0) return ReadFastaTopology(line);
  if (!TopologyLine(line)) return Topology::Linear;
  Topology t = Topology::Linear;
  FindWord(line, t);
  return t;
}

std::string WriteTopology(std::string header, Topology topology) {
  const std::string_view line = FirstLine(header);
  if (line.rfind(">", 0) == 0) {
    const size_t n = line.size();
    return WriteFastaTopology(header.substr(0, n), topology) + header.substr(n);
  }
  if (!TopologyLine(line)) return header;
  Topology now = Topology::Linear;
  const size_t at = FindWord(line, now);
  if (at == std::string_view::npos || now == topology) return header;
  const bool genbank = RecogniseFormat(line).code == SeqFormat::GenBank;
  if (topology == Topology::Circular) {
    // The LOCUS line's columns stay where they are: "linear" stands padded to eight.
    size_t take = 6;
    if (genbank && header.compare(at + 6, 2, "  ") == 0) take = 8;
    header.replace(at, take, "circular");
  } else {
    header.replace(at, 8, genbank ? "linear  " : "linear");
  }
  return header;
}

Topology ReadFastaTopology(std::string_view defline) {
  const std::string lower = Lower(defline);
  const size_t at = lower.find(kTag);
  if (at == std::string::npos) return Topology::Linear;
  return lower.compare(at + kTag.size(), 8, "circular") == 0 ? Topology::Circular : Topology::Linear;
}

std::string WriteFastaTopology(std::string defline, Topology topology) {
  const size_t at = Lower(defline).find(kTag);
  if (at == std::string::npos) return defline;
  const size_t from = at + kTag.size();
  const size_t close = defline.find(']', from);
  if (close == std::string::npos) return defline;
  defline.replace(from, close - from, topology == Topology::Circular ? "circular" : "linear");
  return defline;
}

}  // namespace helixor
