#include "helixor/files/assembled_entry.h"

#include <algorithm>
#include <cctype>

namespace helixor {
namespace {

bool StartsWith(std::string_view line, std::string_view word) { return line.substr(0, word.size()) == word; }

// The text of the CONTIG line and its continuation lines (GenBank), or of every CO line (EMBL).
std::string RecipeText(std::string_view header, SeqFormat format) {
  const bool genbank = format == SeqFormat::GenBank;
  std::string text;
  bool inContig = false;
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    if (genbank) {
      if (StartsWith(line, "CONTIG ") || line == "CONTIG") {
        inContig = true;
      } else if (!inContig || line.empty() || line[0] != ' ') {
        inContig = false;
        continue;
      }
    } else if (!StartsWith(line, "CO ") && line != "CO") {
      continue;
    }
    text.append(line.substr(std::min<size_t>(line.size(), genbank ? 12 : 5)));
  }
  return text;
}

bool AccessionChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

}  // namespace

std::vector<std::string> AssembledFrom(std::string_view header, SeqFormat format) {
  std::vector<std::string> entries;
  if (format != SeqFormat::GenBank && format != SeqFormat::Embl && format != SeqFormat::OldEmbl) return entries;
  const std::string text = RecipeText(header, format);
  // Each piece is ACCESSION.VERSION:FROM..TO; gap(N) and the operators name no entry.
  for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    size_t start = colon;
    while (start > 0 && AccessionChar(text[start - 1])) --start;
    if (start == colon) continue;
    std::string entry = text.substr(start, colon - start);
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::string AssembledEntryRefusal(const Document& document, std::string_view sequence, const std::string& name) {
  if (!sequence.empty()) return {};
  const std::vector<std::string> from = AssembledFrom(document.seqHeader, document.seqFormat);
  if (from.empty()) return {};
  std::string entry = document.record < document.records.size() ? document.records[document.record].name : "";
  std::string message = entry.empty() ? "The entry" : "The entry " + entry;
  message += " in \"" + name + "\" holds no sequence: it is assembled from other entries (";
  for (size_t i = 0; i < from.size(); ++i) message += (i == 0 ? "" : ", ") + from[i];
  return message + "). Read those entries instead.";
}

}  // namespace helixor
