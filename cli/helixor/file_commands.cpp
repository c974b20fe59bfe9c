#include <charconv>
#include <cstdio>
#include <string>

#include "commands.h"
#include "helixor/analysis/sequence_commands.h"
#include "helixor/files/sequence_file.h"
#include "helixor/workbench/editor_model.h"

namespace helixor_cli {
namespace {

bool ParseFormat(const std::string& name, helixor::SeqFormat& format) {
  if (name == "staden") format = helixor::SeqFormat::Staden;
  else if (name == "genbank") format = helixor::SeqFormat::GenBank;
  else if (name == "embl") format = helixor::SeqFormat::Embl;
  else if (name == "old-embl") format = helixor::SeqFormat::OldEmbl;
  else return false;
  return true;
}

// A whole decimal number, nothing else; false when it does not fit.
bool ParseNumber(const std::string& text, size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

void Print(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// FILE [--select START:LENGTH], then one of the two editor commands; prints what the box
// shows afterwards, in the "all" edit mode.
int RunEditorCommand(const Args& args, const char* usage, void (*command)(helixor::WorkbenchState&)) {
  helixor::WorkbenchState state;
  if (int rc = LoadFileWithSelection(args, usage, state)) return rc;
  command(state);
  helixor::AcceptCommandResult(state);
  Print(state.editorText);
  Print("\n");
  return 0;
}

}  // namespace

int Usage(const char* usage) {
  std::fprintf(stderr, "usage: helixor-cli %s\n", usage);
  return 2;
}

bool ParseSelection(const std::string& text, size_t& start, size_t& length) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  return ParseNumber(text.substr(0, colon), start) && ParseNumber(text.substr(colon + 1), length);
}

int LoadSequence(const std::string& path, helixor::WorkbenchState& state) {
  state.currentPath = path;
  size_t slash = path.rfind('/');
  state.shortName = slash == std::string::npos ? path : path.substr(slash + 1);
  state.fileDir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  state.sequenceView = 1;
  helixor::FileResult r = helixor::ReadSequenceFile(state, path);
  if (!r) {
    std::fprintf(stderr, "helixor-cli: %s\n", r.message.c_str());
    return 1;
  }
  helixor::DeriveOutputNames(state);
  return 0;
}

int ApplySelection(const std::string& text, helixor::WorkbenchState& state) {
  size_t start = 0, length = 0;
  if (!ParseSelection(text, start, length)) return 2;
  const size_t size = state.editorText.size();
  if (start > size || length > size - start) {
    std::fprintf(stderr, "helixor-cli: the selection %zu:%zu lies outside the sequence of %zu letters\n",
                 start, length, size);
    return 1;
  }
  state.selStart = start;
  state.selLength = length;
  return 0;
}

int RunRead(const Args& args) {
  const char* usage = "read FILE";
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return Usage(usage);
  helixor::WorkbenchState state;
  if (int rc = LoadSequence(args[0], state)) return rc;
  std::printf("%d\n", static_cast<int>(state.seqFormat));
  Print(state.seqHeader);
  Print(state.editorText);
  Print("\n");
  return 0;
}

int RunConvert(const Args& args) {
  const char* usage = "convert IN OUT --format staden|genbank|embl|old-embl";
  std::string in, out, formatName;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--format") {
      if (i + 1 >= args.size() || !formatName.empty()) return Usage(usage);
      formatName = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      return Usage(usage);
    } else if (in.empty()) {
      in = args[i];
    } else if (out.empty()) {
      out = args[i];
    } else {
      return Usage(usage);
    }
  }
  helixor::SeqFormat format{};
  if (in.empty() || out.empty() || !ParseFormat(formatName, format)) return Usage(usage);
  helixor::WorkbenchState state;
  if (int rc = LoadSequence(in, state)) return rc;
  if (format != state.seqFormat) {
    // As the Save dialog does when another layout is chosen.
    size_t slash = out.rfind('/');
    state.seqHeader = helixor::MinimalHeader(format, slash == std::string::npos ? out : out.substr(slash + 1));
    state.seqFormat = format;
  }
  helixor::FileResult r = helixor::WriteSequenceFile(state, out);
  if (!r) {
    std::fprintf(stderr, "helixor-cli: %s\n", r.message.c_str());
    return 1;
  }
  return 0;
}

int RunRevcomp(const Args& args) {
  return RunEditorCommand(args, "revcomp FILE [--select START:LENGTH]", helixor::ComplementCommand);
}

int RunTranslate(const Args& args) {
  return RunEditorCommand(args, "translate FILE [--select START:LENGTH]", helixor::TranslateCommand);
}


int LoadFileWithSelection(const Args& args, const char* usage, helixor::WorkbenchState& state) {
  std::string file, select;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--select") {
      if (i + 1 >= args.size() || !select.empty()) return Usage(usage);
      select = args[++i];
    } else if (args[i].rfind("--", 0) == 0 || !file.empty()) {
      return Usage(usage);
    } else {
      file = args[i];
    }
  }
  if (file.empty()) return Usage(usage);
  if (int rc = LoadSequence(file, state)) return rc;
  if (!select.empty()) {
    if (int rc = ApplySelection(select, state)) return rc == 2 ? Usage(usage) : rc;
  }
  return 0;
}

}  // namespace helixor_cli
