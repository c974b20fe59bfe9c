#include "helixor/analysis/presentation_pages.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace helixor {
namespace {

constexpr size_t kChunk = 1 << 16;

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// One line of the layout: where it lies in the ".tmp", and a window of its bytes that only
// moves forward, as the block starts do.
struct PresentationBlockReader::Line {
  uint64_t offset = 0, length = 0;
  uint64_t from = 0;  // column of buffer[0]
  std::string buffer;
};

PresentationBlockReader::PresentationBlockReader() = default;
PresentationBlockReader::~PresentationBlockReader() = default;

bool PresentationBlockReader::Fail(std::string message) {
  if (message_.empty()) message_ = std::move(message);
  return false;
}

platform::Outcome PresentationBlockReader::Open(const std::string& tmpPath, const std::string& docPath, int64_t width,
                                                int outputNum) {
  tmpPath_ = tmpPath;
  docPath_ = docPath;
  if (width < 1) return platform::Outcome::Failure("The line length of the presentation must be at least 1");
  width_ = static_cast<uint64_t>(width);
  along_ = outputNum == 1;
  tmp_.reset(std::fopen(tmpPath.c_str(), "rb"));
  if (!tmp_) return platform::Outcome::Failure("Cannot read \"" + tmpPath + "\": " + std::strerror(errno));
  doc_.reset(std::fopen(docPath.c_str(), "rb"));
  if (!doc_) return platform::Outcome::Failure("Cannot read \"" + docPath + "\": " + std::strerror(errno));

  // The layout's lines end in CR LF, as it is written; their extents are all that is kept.
  std::vector<char> chunk(kChunk);
  uint64_t at = 0, start = 0;
  bool cr = false;
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), tmp_.get());
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i, ++at) {
      if (cr && chunk[i] == '\n') {
        lines_.push_back(Line{start, at - 1 - start, 0, {}});
        start = at + 1;
      }
      cr = chunk[i] == '\r';
    }
  }
  if (std::ferror(tmp_.get())) return platform::Outcome::Failure("Cannot read \"" + tmpPath + "\"");
  if (start != at) return platform::Outcome::Failure(PresentationChangedMessage);
  const size_t sequenceLine = outputNum == 0 ? 1 : 0;
  if (lines_.size() <= sequenceLine) return platform::Outcome::Failure(PresentationChangedMessage);
  sequenceLength_ = lines_[sequenceLine].length;
  for (size_t k = 0; k < lines_.size(); ++k) active_.push_back(k);
  docBuffer_.resize(kChunk);
  return platform::Outcome::Success();
}

bool PresentationBlockReader::ReadDocLine(std::string& line) {
  line.clear();
  bool cr = false;
  for (;;) {
    if (docAt_ == docEnd_) {
      if (docEof_) break;
      docEnd_ = std::fread(docBuffer_.data(), 1, docBuffer_.size(), doc_.get());
      docAt_ = 0;
      if (docEnd_ == 0) {
        docEof_ = true;
        if (std::ferror(doc_.get())) return Fail("Cannot read \"" + docPath_ + "\"");
        break;
      }
    }
    const char c = docBuffer_[docAt_++];
    if (cr && c == '\n') {
      line.pop_back();
      return true;
    }
    line += c;
    cr = c == '\r';
  }
  // A line without its CR LF, or none at all: the file was not written whole.
  return false;
}

bool PresentationBlockReader::Next(PresentationBlock& block) {
  block.lines.clear();
  if (!message_.empty()) return false;
  const uint64_t w = width_;
  std::string docLine;
  // A block may leave no line at all (past the sequence, with nothing under it).
  while (block.lines.empty()) {
    if (next_ >= sequenceLength_ + w) {
      if (ReadDocLine(docLine) || !docLine.empty()) return Fail(PresentationChangedMessage);
      return false;
    }
    const uint64_t b = next_;
    next_ += w;
    for (size_t k : active_) {
      Line& line = lines_[k];
      std::string_view slice;
      if (b < line.length) {
        const uint64_t end = std::min(b + w, line.length);
        if (end > line.from + line.buffer.size()) {
          // Read on from `b`: what lies before it is never asked for again.
          line.from = b;
          const uint64_t want = std::min<uint64_t>(std::max<uint64_t>(kChunk, w), line.length - b);
          line.buffer.resize(static_cast<size_t>(want));
          if (fseeko(tmp_.get(), static_cast<off_t>(line.offset + b), SEEK_SET) != 0 ||
              std::fread(line.buffer.data(), 1, line.buffer.size(), tmp_.get()) != line.buffer.size())
            return Fail("Cannot read \"" + tmpPath_ + "\"");
        }
        slice = std::string_view(line.buffer).substr(static_cast<size_t>(b - line.from), static_cast<size_t>(end - b));
      }
      if (along_ && k == 0) {
        // The sequence line padded to the width, a blank and the running total.
        if (!ReadDocLine(docLine)) return Fail(message_.empty() ? PresentationChangedMessage : message_);
        const std::string_view got(docLine);
        if (got.size() <= w + 1 || got.substr(0, slice.size()) != slice ||
            !platform::Trim(got.substr(slice.size(), w - slice.size())).empty() ||
            got[w] != ' ' || !AllDigits(got.substr(w + 1)))
          return Fail(PresentationChangedMessage);
        block.lines.push_back(docLine);
        continue;
      }
      const std::string_view kept = platform::TrimRight(slice);
      if (kept.empty()) continue;
      if (!ReadDocLine(docLine)) return Fail(message_.empty() ? PresentationChangedMessage : message_);
      if (docLine != kept) return Fail(PresentationChangedMessage);
      block.lines.push_back(docLine);
    }
    // A line that has ended gives no more slices: only the numbered line is always written.
    std::erase_if(active_, [&](size_t k) { return lines_[k].length <= next_ && !(along_ && k == 0); });
  }
  return true;
}

LinePlace PagePlan::Add(int64_t height) {
  if (height < 1) return {page_, used_};
  if (used_ > 0 && used_ + 1 + height <= perPage_) {
    const LinePlace place{page_, used_ + 1};
    used_ += 1 + height;
    return place;
  }
  if (used_ > 0) {
    ++page_;
    used_ = 0;
  }
  const LinePlace place{page_, 0};
  // Taller than a page: the block is split at the page ends, the only block ever split.
  const int64_t more = (height - 1) / perPage_;
  page_ += more;
  used_ = height - more * perPage_;
  return place;
}

LinePlace PagePlan::At(LinePlace first, int64_t k) const {
  const int64_t line = first.line + k;
  return {first.page + line / perPage_, line % perPage_};
}

}  // namespace helixor
