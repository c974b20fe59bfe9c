#include "record_loop.h"

#include "companion.h"
#include "helixor/files/sequence_file.h"
#include "platform/terminal_text.h"

namespace helixor_cli {

int ForEachRecord(const FileOptions& options, bool all, const std::function<int(LoadedFile&, size_t)>& each) {
  if (!all) {
    LoadedFile file;
    if (int rc = LoadFile(options, file)) return rc;
    return each(file, options.record - 1);
  }
  std::string bytes, message;
  const bool fromStdin = options.file == "-";
  if (fromStdin && !companion::ReadInput(options.file, bytes, message)) return companion::Fail(kProgram, message);
  size_t count = 1;
  for (size_t i = 0; i < count; ++i) {
    LoadedFile file;
    FileOptions one = options;
    one.record = i + 1;
    if (fromStdin) {
      helixor::Document& doc = file.document;
      doc.currentPath = doc.shortName = "stdin";
      std::string letters;
      helixor::FileResult r = helixor::ReadSequenceBytes(bytes, "standard input", doc, letters, i);
      if (!r) return companion::Fail(kProgram, r.message);
      helixor::DeriveOutputNames(doc);
      file.open.model().SetTextRaw(std::move(letters));
    } else if (int rc = LoadFile(one, file)) {
      return rc;
    }
    count = std::max<size_t>(1, file.document.records.size());
    if (int rc = each(file, i)) return rc;
  }
  return 0;
}

std::string EscapeControls(std::string_view text) { return platform::EscapeControls(text); }

}  // namespace helixor_cli
