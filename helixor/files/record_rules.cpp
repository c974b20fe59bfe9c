#include "helixor/files/record_rules.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "platform/text_rules.h"

namespace helixor {

PastedText SequenceFromPaste(std::string text) {
  PastedText out;
  std::string_view line;
  if (RecogniseFormat(text).records == RecordSplit::Deflines) {
    std::string kept;
    kept.reserve(text.size());
    platform::LineSplitter all(text);
    while (all.Next(line)) {
      if (!line.empty() && line.front() == '>') continue;
      kept.append(line);
      kept += '\n';
    }
    if (!kept.empty()) kept.pop_back();
    out.text = std::move(kept);
  } else {
    out.text = std::move(text);
  }
  out.dropped = CountDroppedCharacters(out.text);
  return out;
}

std::string RecordTitleSuffix(const Document& document) {
  if (document.records.size() < 2 || document.record >= document.records.size()) return {};
  std::string s = " (record " + std::to_string(document.record + 1) + " of " + std::to_string(document.records.size());
  const std::string& name = document.records[document.record].name;
  if (!name.empty()) s += ": " + name;
  return s + ")";
}

std::string RecordSaveNote(const Document& document) {
  if (document.records.size() < 2 || document.record >= document.records.size()) return {};
  return "The file holds " + std::to_string(document.records.size()) + " records; only record " +
         std::to_string(document.record + 1) + " (" + document.records[document.record].name +
         "), the one in the editor, is saved.";
}

std::string ReplaceRecordsQuestion(const Document& document, const std::string& path) {
  if (document.records.size() < 2 || document.recordsPath.empty()) return {};
  std::error_code ec;
  if (path != document.recordsPath && !std::filesystem::equivalent(path, document.recordsPath, ec)) return {};
  return "\"" + path + "\" holds " + std::to_string(document.records.size()) +
         " records. Saving replaces them all with record " + std::to_string(document.record + 1) +
         " only. Do you want to replace the file?";
}

void KeepOnlyCurrentRecord(Document& document) {
  if (document.records.size() < 2 || document.record >= document.records.size()) return;
  RecordSummary kept = document.records[document.record];
  kept.format = document.seqFormat;
  document.records = {kept};
  document.record = 0;
  document.recordsPath = document.currentPath;
}

std::string DroppedNotice(size_t dropped, const std::string& name) {
  std::string s = std::to_string(dropped) + (dropped == 1 ? " character that is" : " characters that are") +
                  " not sequence (" + "prose, punctuation or other signs) " + (dropped == 1 ? "was" : "were") +
                  " dropped from ";
  return s + (name.empty() ? std::string("the pasted text.") : "\"" + name + "\".");
}

}  // namespace helixor
