// Ctrl+P as a workflow: the result file read, the layout and blocks written through staged
// files, the viewer started. The lines themselves come from PresentationLayout.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "helixor/analysis/presentation.h"
#include "helixor/files/result_guard.h"
#include "platform/staged_file.h"

namespace helixor {
namespace {

// Splits a file read in chunks into lines (CR LF, LF and a lone CR end a line) and hands
// each line over in pieces as they arrive: a line of a genome's million positions is never
// held whole. `begin()` starts a line, `bytes(piece)` continues it, `end()` ends it.
template <typename Begin, typename Bytes, typename End>
bool SplitLines(std::FILE* file, Begin&& begin, Bytes&& bytes, End&& end) {
  std::vector<char> chunk(1 << 16);
  bool inLine = false;     // bytes or a line start seen since the last line end
  bool afterCr = false;    // the last byte was a CR, so an LF now belongs to it
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
    if (got == 0) break;
    const char* p = chunk.data();
    const char* stop = p + got;
    while (p < stop) {
      if (afterCr) {
        afterCr = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      const char* q = p;
      while (q < stop && *q != '\r' && *q != '\n') ++q;
      if (!inLine) {
        begin();
        inLine = true;
      }
      if (q > p) bytes(std::string_view(p, static_cast<size_t>(q - p)));
      if (q == stop) break;
      end();
      inLine = false;
      afterCr = *q == '\r';
      p = q + 1;
    }
  }
  if (std::ferror(file)) return false;
  if (inLine) end();
  return true;
}

// Which lines of a result file hold "[0]" or "[-1]" anywhere (no positions to place).
bool LinesWithoutHits(std::FILE* file, std::vector<bool>& skip) {
  std::string tail;  // the last bytes of the line so far, for a mark split between pieces
  bool found = false;
  auto marked = [](std::string_view s) {
    return s.find("[0]") != std::string_view::npos || s.find("[-1]") != std::string_view::npos;
  };
  return SplitLines(
      file,
      [&] {
        tail.clear();
        found = false;
      },
      [&](std::string_view piece) {
        if (found) return;
        found = marked(piece) || marked(tail + std::string(piece.substr(0, 3)));
        tail = (tail + std::string(piece.substr(piece.size() > 3 ? piece.size() - 3 : 0)));
        if (tail.size() > 3) tail.erase(0, tail.size() - 3);
      },
      [&] { skip.push_back(found); });
}

// The result lines in order, as the name (text before the first TAB) and each position (the
// fields after the third TAB, each up to the next TAB or the line end); lines with "[0]" or
// "[-1]" are passed over. `line(name)` starts a line once its name is complete, `position`
// takes each value, `done()` ends the line.
template <typename Line, typename Position, typename Done>
bool ReadResultFile(std::FILE* file, Line&& line, Position&& position, Done&& done) {
  std::vector<bool> skip;
  if (!LinesWithoutHits(file, skip) || std::fseek(file, 0, SEEK_SET) != 0) return false;
  size_t index = 0;
  bool skipped = false;
  size_t tabs = 0;
  std::string name, field;
  return SplitLines(
      file,
      [&] {
        // A file grown between the two reads: its new lines are passed over.
        skipped = index < skip.size() ? skip[index] : true;
        ++index;
        tabs = 0;
        name.clear();
        field.clear();
      },
      [&](std::string_view piece) {
        if (skipped) return;
        while (!piece.empty()) {
          const size_t tab = piece.find('\t');
          const std::string_view part = piece.substr(0, tab);
          if (tabs == 0) name.append(part);
          else if (tabs >= 3) field.append(part);
          if (tab == std::string_view::npos) break;
          if (tabs == 0) line(name);
          if (tabs >= 3) {
            position(WholeNumberValue(field));
            field.clear();
          }
          ++tabs;
          piece.remove_prefix(tab + 1);
        }
      },
      [&] {
        if (skipped) return;
        if (tabs >= 3) position(WholeNumberValue(field));
        if (tabs > 0) done();
      });
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The layout into the ".tmp" and the blocks into the ".doc", remembering which of them
// failed so that its message is the one shown.
class StagedSink : public PresentationSink {
 public:
  StagedSink(platform::StagedFile& tmp, platform::StagedFile& doc) : tmp_(tmp), doc_(doc) {}
  bool Layout(std::string_view bytes) override { return Check(tmp_, tmp_.Append(bytes)); }
  bool LayoutAt(uint64_t offset, char* out, size_t count) override {
    return Check(tmp_, tmp_.ReadAt(offset, out, count));
  }
  bool Blocks(std::string_view bytes) override { return Check(doc_, doc_.Append(bytes)); }
  // Why the file that refused bytes refused them.
  const std::string& Message() const { return failed_ ? failed_->Message() : tmp_.Message(); }

 private:
  bool Check(platform::StagedFile& file, bool ok) {
    if (!ok) failed_ = &file;
    return ok;
  }
  platform::StagedFile& tmp_;
  platform::StagedFile& doc_;
  platform::StagedFile* failed_ = nullptr;
};

// What stops Ctrl+P before any file is touched; empty when it may go on.
std::string RefusalOf(const Document& document, const Settings& settings) {
  if (document.tmpPath.empty() || document.docPath.empty() || document.resPath.empty())
    return NoSequenceFileMessage;
  if (platform::Outcome kept = CheckResultNames(document, {document.tmpPath, document.docPath}); !kept)
    return kept.message;
  const int64_t width = WholeNumberValue(settings.outputLine);
  if (width < 1 || width > MaxLineWidth) return LineWidthMessage;
  return {};
}

// The result file, made to exist (as an empty file when there was none) and opened; null
// when it cannot be read or is empty.
std::unique_ptr<std::FILE, FileCloser> OpenResultFile(const std::string& path) {
  int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (created >= 0) ::close(created);
  std::unique_ptr<std::FILE, FileCloser> res(std::fopen(path.c_str(), "rb"));
  struct stat st {};
  if (!res || ::fstat(::fileno(res.get()), &st) != 0 || st.st_size == 0) res.reset();
  return res;
}

// Reads the result lines into the layout's name rows.
bool ReadNames(std::FILE* res, PresentationLayout& layout) {
  return ReadResultFile(
      res, [&](const std::string& name) { layout.NameLine(name); },
      [&](int64_t p) { layout.NamePosition(p); }, [&] { layout.NameLineDone(); });
}

}  // namespace

PresentationOutcome MakePresentation(std::string_view q, Selection selection, const Document& document,
                                     const Settings& settings, const ResultHooks& hooks) {
  PresentationOutcome outcome;
  auto show = [&](const std::string& message) {
    if (outcome.message.empty()) outcome.message = message;
    if (hooks.showMessage) hooks.showMessage(message);
  };
  if (q.empty()) return outcome;
  if (const std::string refused = RefusalOf(document, settings); !refused.empty()) {
    show(refused);
    return outcome;
  }
  platform::StagedFile tmp, doc;
  StagedSink sink(tmp, doc);
  auto failed = [&](const std::string& message) {
    show(message);
    return outcome;
  };
  if (!tmp.Open(document.tmpPath)) return failed(tmp.Message());
  PresentationLayout layout(q, selection, settings);
  outcome.outputOrf = layout.outputOrf();
  outcome.undoTextIsText = layout.translated();
  if (!layout.WriteTextLines(sink)) return failed(sink.Message());
  if (settings.outputRes) {
    std::unique_ptr<std::FILE, FileCloser> res = OpenResultFile(document.resPath);
    if (!res) {
      // A layout that could not be written is the news, not the missing sites.
      if (!tmp.Commit(false)) return failed(tmp.Message());
      outcome.layoutWritten = true;
      show(NoRestrictionFileMessage);
      return outcome;
    }
    if (!layout.BeginNames()) {
      show(TooLongForRowsMessage);
      return outcome;
    }
    const bool read = ReadNames(res.get(), layout);
    // One box per run: a crowded genome would otherwise raise thousands.
    if (layout.crowded()) show(UnexpectedErrorMessage);
    if (!read) {
      show("Cannot read \"" + document.resPath + "\"");
      return outcome;
    }
    res.reset();
    layout.EndNames();
    if (!layout.WriteNameRows()) return failed(sink.Message());
  }
  if (!tmp.Commit(false)) return failed(tmp.Message());
  outcome.layoutWritten = true;
  if (!doc.Open(document.docPath)) return failed(doc.Message());
  if (!layout.WriteBlocks(sink)) return failed(sink.Message());
  if (!doc.Commit()) return failed(doc.Message());
  outcome.written = true;
  if (settings.openEditor && hooks.startViewer) hooks.startViewer(settings.editor, document.docPath);
  return outcome;
}

}  // namespace helixor
