#pragma once
// The finished presentation read back for printing: the ".doc" in its blocks, and where the
// blocks go on pages. The ".doc" writes its blocks one after another with no mark between
// them, so the block ends are found from the ".tmp" layout it was cut from.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace helixor {

inline constexpr const char* PresentationChangedMessage =
    "The presentation file does not match its layout file. Please make the presentation again";

// The lines of the ".doc" that one block start of the layout gave, without their CR LF.
struct PresentationBlock {
  std::vector<std::string> lines;
};

// Reads a ".doc" block by block, checking every line against the ".tmp" slice it came from.
// One block is held at a time, so a genome's presentation is never read whole.
class PresentationBlockReader {
 public:
  PresentationBlockReader();
  ~PresentationBlockReader();
  PresentationBlockReader(const PresentationBlockReader&) = delete;
  PresentationBlockReader& operator=(const PresentationBlockReader&) = delete;

  // Once per reader. `width` and `outputNum` as the presentation was made with ("output line=" as a number,
  // "output num=": 0 a ruler above, 1 a running number along).
  platform::Outcome Open(const std::string& tmpPath, const std::string& docPath, int64_t width, int outputNum);
  // The next block; false at the end and on a fault (then Message() is not empty).
  bool Next(PresentationBlock& block);
  const std::string& Message() const { return message_; }

 private:
  struct Line;
  bool ReadDocLine(std::string& line);
  bool Fail(std::string message);

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> tmp_, doc_;
  std::string tmpPath_, docPath_;
  std::vector<Line> lines_;
  std::vector<size_t> active_;  // the lines that still reach the next block start
  uint64_t width_ = 0;
  uint64_t sequenceLength_ = 0;
  bool along_ = false;
  uint64_t next_ = 0;  // the next block start, 0-based
  std::vector<char> docBuffer_;
  size_t docAt_ = 0, docEnd_ = 0;
  bool docEof_ = false;
  std::string message_;
};

// Where a line goes: page (0-based) and line on that page (0-based).
struct LinePlace {
  int64_t page = 0;
  int64_t line = 0;
};

// Puts blocks on pages in order: a block stays whole on one page, one blank line apart from
// the block before it, and goes to the next page when it does not fit. The one exception
// is a block taller than a page: it starts a fresh page and runs on over as many as it needs.
class PagePlan {
 public:
  explicit PagePlan(int64_t linesPerPage) : perPage_(linesPerPage < 1 ? 1 : linesPerPage) {}
  // The place of the first line of a block of `height` lines.
  LinePlace Add(int64_t height);
  // The place of line `k` of the block whose first line is at `first`.
  LinePlace At(LinePlace first, int64_t k) const;
  int64_t Pages() const { return used_ > 0 || page_ > 0 ? page_ + 1 : 0; }
  int64_t LinesPerPage() const { return perPage_; }

 private:
  int64_t perPage_;
  int64_t page_ = 0;
  int64_t used_ = 0;  // lines taken on the current page
};

}  // namespace helixor
