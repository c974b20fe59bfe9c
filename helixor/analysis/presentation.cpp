// The presentation's lines as a computation: every line made from left to right on demand,
// the names placed in rows, the blocks cut; the bytes go to a sink, never to a file here.
#include "helixor/analysis/presentation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <charconv>
#include <map>
#include <memory>
#include <vector>

#include "helixor/core/genetic_codes.h"
#include "helixor/core/sequence_kernels.h"
#include "helixor/core/sequence_tables.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr uint64_t kAnnotationMargin = 18;  // blanks past the sequence in every name row
constexpr int kCrowdedRows = 100;
constexpr uint64_t kRowTile = 1 << 16;               // columns of a name row laid down at once
constexpr uint64_t kDocumentTiles = uint64_t{32} << 20;  // bytes of all rows' tiles together
constexpr size_t kMostStretches = size_t{1} << 20;

struct LineExtent {
  uint64_t offset = 0, length = 0;  // the line's bytes, without its CR LF
};

std::string Number(int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

struct Frame {
  bool reverse;
  int frame;
};

std::vector<Frame> FramesOf(int position) {
  const Frame f0{false, 0}, f1{false, 1}, f2{false, 2}, r0{true, 0}, r1{true, 1}, r2{true, 2};
  switch (position) {
    case 0: return {f0, f1, f2, r0, r1, r2};
    case 1: return {f0, f1, f2};
    case 2: return {r0, r1, r2};
    case 3: return {f0};
    case 4: return {f1};
    case 5: return {f2};
    case 6: return {r0};
    case 7: return {r1};
    case 8: return {r2};
    default: return {};
  }
}

// Hands lines to the sink one after another and keeps where each lies, so that the block
// cutter can reach every line by offset without searching for line ends.
class LayoutWriter {
 public:
  LayoutWriter(PresentationSink& sink, std::vector<LineExtent>& lines) : sink_(sink), lines_(lines) {}
  uint64_t Size() const { return size_; }
  void Begin() { start_ = size_; }
  bool Append(std::string_view bytes) {
    size_ += bytes.size();
    return sink_.Layout(bytes);
  }
  bool End() {
    lines_.push_back({start_, size_ - start_});
    return Append("\r\n");
  }

 private:
  PresentationSink& sink_;
  std::vector<LineExtent>& lines_;
  uint64_t size_ = 0;
  uint64_t start_ = 0;
};

// One line of the layout, made from left to right on demand. The ".tmp" is written from
// these and the ".doc" is cut from a second set of them, so it never reads the ".tmp" back.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next bytes of the line, up to `count`; fewer only at its end.
  virtual size_t Take(char* out, size_t count) = 0;
};

// Right-aligned numbers every ten places, each in a field of ten.
class RulerSource : public LineSource {
 public:
  explicit RulerSource(uint64_t n) : n_(n) {}
  size_t Take(char* out, size_t count) override {
    size_t made = 0;
    while (made < count) {
      if (used_ == field_.size()) {
        if (next_ > n_) break;
        const std::string digits = Number(static_cast<int64_t>(next_));
        field_.assign(digits.size() < 10 ? 10 - digits.size() : 0, ' ');
        field_ += digits;
        used_ = 0;
        next_ += 10;
      }
      const size_t take = std::min(count - made, field_.size() - used_);
      std::memcpy(out + made, field_.data() + used_, take);
      made += take;
      used_ += take;
    }
    return made;
  }

 private:
  uint64_t n_, next_ = 10;
  std::string field_;
  size_t used_ = 0;
};

// The text itself, or its complement letter by letter.
class TextSource : public LineSource {
 public:
  TextSource(std::string_view q, bool complement) : q_(q), complement_(complement) {
    if (complement)
      for (int c = 0; c < 256; ++c) table_[static_cast<size_t>(c)] = ComplementBase(static_cast<char>(c));
  }
  size_t Take(char* out, size_t count) override {
    const size_t take = std::min(count, q_.size() - at_);
    if (complement_) {
      for (size_t i = 0; i < take; ++i) out[i] = table_[static_cast<unsigned char>(q_[at_ + i])];
    } else {
      std::memcpy(out, q_.data() + at_, take);
    }
    at_ += take;
    return take;
  }

 private:
  std::string_view q_;
  bool complement_;
  std::array<char, 256> table_{};
  size_t at_ = 0;
};

// One reading frame: each codon's amino acid under its first letter, then two blanks. The
// codons are read from the text followed by two blanks, so a codon cut short by the end
// reads "?", and a remainder shorter than a codon stays as its blanks.
class AminoSource : public LineSource {
 public:
  AminoSource(std::string_view q, Frame f, int64_t s, int64_t n, const GeneticCodeTable& code)
      : q_(q), frame_(f), s_(s), n_(n), amino_(code.amino) {
    for (int c = 0; c < 256; ++c) digit_[static_cast<size_t>(c)] = static_cast<int8_t>(BaseDigit(platform::UpperAscii(static_cast<char>(c))));
    pendingSize_ = static_cast<size_t>(f.frame);
    std::fill(pending_, pending_ + pendingSize_, ' ');
  }
  size_t Take(char* out, size_t count) override {
    size_t made = 0;
    while (made < count) {
      if (used_ == pendingSize_) {
        if (next_ > q_.size()) break;
        // Whole codons straight into `out` while they fit; the last one through `pending_`.
        while (count - made >= kLongest && next_ <= q_.size()) made += NextCodon(out + made);
        if (made == count || next_ > q_.size()) continue;
        pendingSize_ = NextCodon(pending_);
        used_ = 0;
      }
      const size_t take = std::min(count - made, pendingSize_ - used_);
      std::memcpy(out + made, pending_ + used_, take);
      made += take;
      used_ += take;
    }
    return made;
  }

 private:
  static constexpr size_t kLongest = 4;  // a remainder of two blanks and the two after it
  // Writes the next codon's letters and blanks at `w`; returns how many.
  size_t NextCodon(char* w) {
    const size_t i = next_;
    next_ += 3;
    const size_t size = q_.size();
    const size_t from = i - 1 + static_cast<size_t>(frame_.frame);
    const int64_t pos = static_cast<int64_t>(i);
    size_t k = 0;
    if (n_ > 0 && (pos < s_ - 1 || pos > s_ + n_ - 2)) {
      w[k++] = ' ';
    } else if (from + 3 <= size + 2) {
      int d[3];
      for (size_t j = 0; j < 3; ++j) d[j] = from + j < size ? digit_[static_cast<unsigned char>(q_[from + j])] : -1;
      if (from + 3 > size) {
        w[k++] = '?';
      } else if (d[0] < 0 || d[1] < 0 || d[2] < 0) {
        // Ambiguity letters: read as the translator reads them. The complement turns any
        // other character into N, so such a codon is settled before it is complemented.
        const char* c = q_.data() + from;
        const bool letters = kernels::kBaseSet[static_cast<unsigned char>(c[0])] &&
                             kernels::kBaseSet[static_cast<unsigned char>(c[1])] &&
                             kernels::kBaseSet[static_cast<unsigned char>(c[2])];
        const char codon[3] = {c[0], c[1], c[2]};
        const char reversed[3] = {ComplementBase(c[2]), ComplementBase(c[1]), ComplementBase(c[0])};
        w[k++] = !letters ? '?' : TranslateCodon(frame_.reverse ? reversed : codon, amino_.data());
      } else if (frame_.reverse) {
        // The reverse complement of the codon: its complemented letters in reverse order.
        w[k++] = amino_[static_cast<size_t>(CodonIndex(3 - d[2], 3 - d[1], 3 - d[0]))];
      } else {
        w[k++] = amino_[static_cast<size_t>(CodonIndex(d[0], d[1], d[2]))];
      }
    } else {
      for (size_t j = from; j < size + 2; ++j) w[k++] = ' ';
    }
    w[k++] = ' ';
    w[k++] = ' ';
    return k;
  }

  std::string_view q_;
  Frame frame_;
  int64_t s_, n_;
  std::string_view amino_;
  std::array<int8_t, 256> digit_{};
  char pending_[8] = {};
  size_t pendingSize_ = 0, used_ = 0;
  size_t next_ = 1;  // the 1-based position of the next codon
};

// Writes a whole line from its source, in large pieces.
bool WriteLine(LayoutWriter& out, LineSource& source) {
  out.Begin();
  std::string piece(size_t{1} << 16, ' ');
  for (;;) {
    const size_t got = source.Take(piece.data(), piece.size());
    if (got > 0 && !out.Append(std::string_view(piece.data(), got))) return false;
    if (got < piece.size()) break;
  }
  return out.End();
}

// Which columns of each name row are taken, kept beside the file so that finding a free
// row needs no read; the names themselves go into the file by offset. Once rows pile up,
// every (column, name length) searched remembers the lowest row it may still fit in: a
// span found taken stays taken, so each row is tried at most once per column and length,
// instead of every name below a crowded column trying every row from 0 again.
class RowOccupancy {
 public:
  explicit RowOccupancy(uint64_t width) : width_(width), blocks_(static_cast<size_t>((width + kBlock - 1) / kBlock)) {}
  size_t Rows() const { return rows_; }
  void AddRow() { ++rows_; }
  // The lowest row from which `length` columns at `from` are free; rows are added as needed.
  size_t FirstFit(uint64_t from, size_t length) {
    uint16_t* hint = nullptr;
    auto found = hints_.find(length);
    // A length's hints cost as much as 16 rows: they come once the rows outweigh them
    // sixteen times over, so a genome of ordinary depth never pays for them.
    if (found == hints_.end() && rows_ > kDeep * (hints_.size() + 1))
      found = hints_.emplace(length, std::vector<uint16_t>(width_, 0)).first;
    if (found != hints_.end()) hint = &found->second[from];
    size_t r = hint ? *hint : 0;
    const uint64_t bit = from % 64;
    const Block& block = blocks_[static_cast<size_t>(from / kBlock)];
    if (bit + length <= 64) {
      // Within one word: the rows of that word lie side by side.
      const uint64_t mask = (length == 64 ? ~uint64_t{0} : ((uint64_t{1} << length) - 1)) << bit;
      const size_t height = std::min(block.height, rows_);
      const uint64_t* words = block.words.get() + (from % kBlock) / 64 * block.height;
      while (r < height && (words[r] & mask)) ++r;
      if (r >= height && r < rows_ && !block.deep.empty()) r = FirstFreeDeep(block, from, length, r);
    } else {
      while (r < rows_ && !Free(r, from, length)) ++r;
    }
    // Deeper than a hint holds, the search goes on from its largest value.
    if (hint) *hint = static_cast<uint16_t>(std::min<size_t>(r, UINT16_MAX));
    if (r == rows_) AddRow();
    return r;
  }
  void Mark(size_t row, uint64_t from, std::string_view name) {
    for (size_t k = 0; k < name.size();) {
      if (name[k] == ' ') {
        ++k;
        continue;
      }
      // A stretch of letters, cut where a block ends.
      const uint64_t c = from + k;
      Block& block = blocks_[static_cast<size_t>(c / kBlock)];
      size_t end = k;
      while (end < name.size() && name[end] != ' ' && (from + end) / kBlock == c / kBlock) ++end;
      if (row < block.height || (row < kDense && block.deep.empty()) || block.bitsOnly) {
        if (row >= block.height) Grow(block, row + 1);
        for (size_t i = k; i < end; ++i) {
          const uint64_t col = from + i;
          block.words[static_cast<size_t>((col % kBlock) / 64 * block.height + row)] |= uint64_t{1} << (col % 64);
        }
      } else {
        const Span span{static_cast<uint32_t>(row), static_cast<uint16_t>(c % kBlock),
                        static_cast<uint16_t>(c % kBlock + (end - k))};
        // In the order of their first columns, so that a search looks at its neighbours only.
        block.deep.insert(std::upper_bound(block.deep.begin(), block.deep.end(), span,
                                           [](const Span& a, const Span& b) { return a.from < b.from; }),
                          span);
        block.longestDeep = std::max<uint16_t>(block.longestDeep, static_cast<uint16_t>(end - k));
        if (block.deep.size() > kMostDeep) AllBits(block);
      }
      k = end;
    }
  }

 private:
  // Rows side by side make a deep search cheap: hints only pay where rows go very deep.
  static constexpr size_t kDeep = 256;
  // The columns are kept in blocks. In a block the upper rows, which a genome fills densely,
  // are bits, each word of 64 columns with its rows side by side, so a search down the rows
  // reads a cache line or two; the names below them, a few to a block, are kept as spans.
  // A block crowded with deep names (a short sequence with many hits) turns to bits whole.
  static constexpr uint64_t kBlock = 4096;
  static constexpr size_t kWords = kBlock / 64;
  static constexpr size_t kGrowth = 4;      // rows of bits added to a block at once
  static constexpr size_t kDense = 16;      // rows kept as bits in every block
  static constexpr size_t kMostDeep = 1024;  // spans a block keeps before it turns to bits
  struct Span {
    uint32_t row;
    uint16_t from, to;  // columns [from, to) of the block
  };
  struct Block {
    size_t height = 0;                  // rows of bits
    std::unique_ptr<uint64_t[]> words;  // [word * height + row]
    std::vector<Span> deep;             // names in rows from `height` down, by first column
    uint16_t longestDeep = 0;           // the widest span there
    bool bitsOnly = false;
  };
  // The spans of a block that may meet columns [lo, hi) of it.
  static std::pair<const Span*, const Span*> Near(const Block& block, uint64_t lo, uint64_t hi) {
    const uint64_t first = lo > block.longestDeep ? lo - block.longestDeep : 0;
    const Span* begin = std::lower_bound(block.deep.data(), block.deep.data() + block.deep.size(), first,
                                         [](const Span& a, uint64_t c) { return a.from < c; });
    const Span* end = std::lower_bound(begin, block.deep.data() + block.deep.size(), hi,
                                       [](const Span& a, uint64_t c) { return a.from < c; });
    return {begin, end};
  }
  static void Grow(Block& block, size_t rows) {
    // A few rows at a time up to the dense ones; a crowded block grows by half, so that
    // thousands of rows are not copied thousands of times.
    size_t height = (rows + kGrowth - 1) / kGrowth * kGrowth;
    if (block.height >= kDense) height = std::max(height, block.height + block.height / 2);
    std::unique_ptr<uint64_t[]> words = std::make_unique<uint64_t[]>(kWords * height);  // zeroed
    for (size_t w = 0; w < kWords && block.height > 0; ++w)
      std::memcpy(words.get() + w * height, block.words.get() + w * block.height, block.height * sizeof(uint64_t));
    block.words = std::move(words);
    block.height = height;
  }
  static void AllBits(Block& block) {
    size_t deepest = block.height;
    for (const Span& s : block.deep) deepest = std::max<size_t>(deepest, s.row + 1);
    Grow(block, deepest);
    for (const Span& s : block.deep)
      for (size_t c = s.from; c < s.to; ++c) block.words[c / 64 * block.height + s.row] |= uint64_t{1} << (c % 64);
    std::vector<Span>().swap(block.deep);
    block.longestDeep = 0;
    block.bitsOnly = true;
  }
  // The lowest row from `r` on (all below the block's bits) where no span of the block
  // meets [from, from + length).
  size_t FirstFreeDeep(const Block& block, uint64_t from, size_t length, size_t r) {
    const uint64_t lo = from % kBlock, hi = lo + length;
    taken_.clear();
    const auto [begin, end] = Near(block, lo, hi);
    for (const Span* s = begin; s != end; ++s)
      if (s->row >= r && s->to > lo) taken_.push_back(s->row);
    std::sort(taken_.begin(), taken_.end());
    for (uint32_t row : taken_) {
      if (row > r) break;
      if (row == r) ++r;
    }
    return r;
  }
  uint64_t Word(size_t row, uint64_t word) const {
    const Block& block = blocks_[static_cast<size_t>(word / kWords)];
    return row < block.height ? block.words[static_cast<size_t>(word % kWords * block.height + row)] : 0;
  }
  bool Free(size_t row, uint64_t from, size_t length) const {
    uint64_t c = from;
    const uint64_t end = from + length;
    while (c < end) {
      const uint64_t bit = c % 64;
      const uint64_t take = std::min<uint64_t>(64 - bit, end - c);
      const uint64_t mask = (take == 64 ? ~uint64_t{0} : ((uint64_t{1} << take) - 1)) << bit;
      if (Word(row, c / 64) & mask) return false;
      c += take;
    }
    // The spans of the blocks the columns reach, which all lie below the blocks' bits.
    for (uint64_t b = from / kBlock; b <= (end - 1) / kBlock; ++b) {
      const Block& block = blocks_[static_cast<size_t>(b)];
      if (row < block.height) continue;
      const uint64_t start = b * kBlock;
      const uint64_t lo = from > start ? from - start : 0, hi = std::min(end - start, kBlock);
      const auto [first, last] = Near(block, lo, hi);
      for (const Span* s = first; s != last; ++s)
        if (s->row == row && s->to > lo) return false;
    }
    return true;
  }

  uint64_t width_;
  std::vector<Block> blocks_;
  size_t rows_ = 0;
  std::map<size_t, std::vector<uint16_t>> hints_;
  std::vector<uint32_t> taken_;
};

// Reads the slices of one layout line block after block; `from` only moves forward, so
// every byte of the line is read back from the sink once.
class LineCursor {
 public:
  LineCursor(PresentationSink& sink, LineExtent extent) : sink_(sink), extent_(extent) {}
  bool Slice(uint64_t from, uint64_t count, std::string_view& out) {
    out = {};
    if (from >= extent_.length) return true;
    const uint64_t end = std::min(from + count, extent_.length);
    const uint64_t have = bufferFrom_ + buffer_.size();
    if (have < end) {
      // Keep what is still ahead of `from`, then read on from where the buffer ends.
      if (from >= have) {
        buffer_.clear();
        bufferFrom_ = from;
      } else {
        buffer_.erase(0, static_cast<size_t>(from - bufferFrom_));
        bufferFrom_ = from;
      }
      const uint64_t at = bufferFrom_ + buffer_.size();
      const uint64_t want = std::min(std::max<uint64_t>(end - at, kChunk), extent_.length - at);
      const size_t old = buffer_.size();
      buffer_.resize(old + static_cast<size_t>(want));
      if (!sink_.LayoutAt(extent_.offset + at, buffer_.data() + old, static_cast<size_t>(want))) return false;
    }
    out = std::string_view(buffer_).substr(static_cast<size_t>(from - bufferFrom_), static_cast<size_t>(end - from));
    return true;
  }

 private:
  static constexpr uint64_t kChunk = 32768;
  PresentationSink& sink_;
  LineExtent extent_;
  std::string buffer_;
  uint64_t bufferFrom_ = 0;
};

// The names placed in one row, in the order they were placed: the columns, each as its
// distance from the one before in a variable number of bytes (the hits of one result line
// come together and in order, so most take one or two), and runs of them that belong to
// one name. A genome has tens of millions of hits.
// Bytes kept in chunks of a fixed size: a row's list grows without the doubling of a
// vector, which can leave half of a genome's largest lists unused at the end.
class ChunkedBytes {
 public:
  void push_back(uint8_t b) {
    if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<uint8_t[]>(kChunk));
    chunks_.back()[size_ % kChunk] = b;
    ++size_;
  }
  size_t size() const { return size_; }
  uint8_t operator[](size_t k) const { return chunks_[k / kChunk][k % kChunk]; }

 private:
  static constexpr size_t kChunk = 16384;
  std::vector<std::unique_ptr<uint8_t[]>> chunks_;
  size_t size_ = 0;
};

class RowNames {
 public:
  void Add(uint64_t column, uint32_t name) {
    // Each run starts from column 0, so that it can be read on its own.
    if (runs_.empty() || runs_.back().second != name) last_ = 0;
    const int64_t delta = static_cast<int64_t>(column) - static_cast<int64_t>(last_);
    uint64_t v = (static_cast<uint64_t>(delta) << 1) ^ static_cast<uint64_t>(delta >> 63);
    while (v >= 0x80) {
      bytes_.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
    last_ = column;
    if (runs_.empty() || runs_.back().second != name)
      runs_.emplace_back(bytes_.size(), name);
    else
      runs_.back().first = bytes_.size();
  }
  // Calls f(column, name) in the order of Add.
  template <typename F>
  void ForEach(F&& f) const {
    size_t k = 0;
    uint64_t column = 0;
    for (const auto& [end, name] : runs_) {
      column = 0;
      while (k < end) {
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
          const uint8_t b = bytes_[k++];
          v |= static_cast<uint64_t>(b & 0x7f) << shift;
          if (!(b & 0x80)) break;
        }
        const int64_t delta = static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
        column = static_cast<uint64_t>(static_cast<int64_t>(column) + delta);
        f(column, name);
      }
    }
  }
  void Clear() {
    bytes_ = ChunkedBytes();
    std::vector<std::pair<size_t, uint32_t>>().swap(runs_);
  }
  // Reads a stretch of a run whose columns go up, from left to right.
  class RunReader {
   public:
    // At the entry of `column` whose bytes end at `next`; the stretch ends at `end`.
    RunReader(const ChunkedBytes& bytes, size_t next, size_t end, uint32_t name, uint64_t column)
        : bytes_(&bytes), k_(next), end_(end), name_(name), column_(column) {}
    bool Done() const { return done_; }
    uint64_t Column() const { return column_; }
    uint32_t Name() const { return name_; }
    void Advance() {
      if (k_ == end_) {
        done_ = true;
        return;
      }
      uint64_t v = 0;
      for (int shift = 0;; shift += 7) {
        const uint8_t b = (*bytes_)[k_++];
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
      }
      const int64_t delta = static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
      column_ = static_cast<uint64_t>(static_cast<int64_t>(column_) + delta);
    }

   private:
    const ChunkedBytes* bytes_;
    size_t k_, end_;
    uint32_t name_;
    uint64_t column_ = 0;
    bool done_ = false;
  };
  // The row cut into stretches whose columns go up: the hits of a result line come in
  // order, one stretch for each strand at most; a file edited by hand may have more.
  std::vector<RunReader> Stretches() const {
    std::vector<RunReader> out;
    size_t k = 0;
    for (const auto& [end, name] : runs_) {
      uint64_t column = 0, previous = 0;
      size_t first = k;  // where the stretch's first entry begins
      uint64_t firstColumn = 0;
      size_t afterFirst = k;
      while (k < end) {
        const size_t at = k;
        column = Decode(k, column);
        if (at == first) {
          firstColumn = column;
          afterFirst = k;
        } else if (column < previous) {
          out.emplace_back(bytes_, afterFirst, at, name, firstColumn);
          first = at;
          firstColumn = column;
          afterFirst = k;
        }
        previous = column;
      }
      if (first < end) out.emplace_back(bytes_, afterFirst, end, name, firstColumn);
    }
    return out;
  }

 private:
  uint64_t Decode(size_t& k, uint64_t column) const {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = bytes_[k++];
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    const int64_t delta = static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    return static_cast<uint64_t>(static_cast<int64_t>(column) + delta);
  }

  ChunkedBytes bytes_;
  std::vector<std::pair<size_t, uint32_t>> runs_;  // (end in bytes_, name)
  uint64_t last_ = 0;
};

// A name row made tile by tile from its runs: only the names of the tile at hand (and
// what the last one put past its end) are laid into a small buffer, never the whole row.
class RowSource : public LineSource {
 public:
  RowSource(std::vector<RowNames::RunReader> stretches, const std::vector<std::string>& names, uint64_t width,
            uint64_t tile, size_t longest)
      : names_(names), width_(width), tile_(tile), buffer_(static_cast<size_t>(tile) + longest, ' '),
        readers_(std::move(stretches)) {}
  size_t Take(char* out, size_t count) override {
    size_t made = 0;
    while (made < count && at_ < width_) {
      if (at_ == end_) NextTile();
      const size_t take = static_cast<size_t>(std::min<uint64_t>(count - made, end_ - at_));
      std::memcpy(out + made, buffer_.data() + (at_ - start_), take);
      made += take;
      at_ += take;
    }
    return made;
  }

 private:
  void NextTile() {
    // What the names of the last tile put past its end comes first.
    if (end_ > 0) {
      const size_t carried = buffer_.size() - static_cast<size_t>(end_ - start_);
      std::memmove(buffer_.data(), buffer_.data() + (end_ - start_), carried);
      std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(carried), buffer_.end(), ' ');
    }
    start_ = end_;
    end_ = std::min(start_ + tile_, width_);
    for (RowNames::RunReader& run : readers_) {
      for (; !run.Done() && run.Column() < end_; run.Advance()) {
        const uint64_t column = run.Column();
        const std::string& name = names_[run.Name()];
        const size_t fits = static_cast<size_t>(std::min<uint64_t>(name.size(), width_ - column));
        char* at = buffer_.data() + (column - start_);
        for (size_t i = 0; i < fits; ++i)
          if (name[i] != ' ') at[i] = name[i];
      }
    }
  }

  const std::vector<std::string>& names_;
  uint64_t width_, tile_;
  std::string buffer_;
  std::vector<RowNames::RunReader> readers_;
  uint64_t start_ = 0, end_ = 0, at_ = 0;
};

// Appends the name rows: blanks with the names' letters, each row ended by CR LF. Only
// the non-blank letters of a name are laid down; a later name may take the blank inside
// an earlier one, and no two names share a letter, so the order does not matter.
bool WriteRows(LayoutWriter& layout, uint64_t width, std::vector<RowNames>& rows,
               const std::vector<std::string>& names) {
  std::string row(static_cast<size_t>(width), ' ');
  for (RowNames& placed : rows) {
    std::fill(row.begin(), row.end(), ' ');
    placed.ForEach([&](uint64_t column, uint32_t nameIndex) {
      const std::string& name = names[nameIndex];
      const size_t fits = static_cast<size_t>(std::min<uint64_t>(name.size(), width - column));
      for (size_t i = 0; i < fits; ++i)
        if (name[i] != ' ') row[static_cast<size_t>(column) + i] = name[i];
    });
    if (!layout.Append(row) || !layout.Append("\r\n")) return false;
    placed.Clear();  // done with this row
  }
  return true;
}


}  // namespace

int64_t WholeNumberValue(std::string_view text) { return platform::LeadingWholeNumber(text); }

struct PresentationLayout::Impl {
  Impl(std::string_view text, Selection selection, const Settings& settings);

  // The lines above the names, made afresh for the layout and for the blocks.
  std::vector<std::unique_ptr<LineSource>> TextLines() const;
  bool WriteTextLines(PresentationSink& sink);
  bool BeginNames();
  void NamePosition(int64_t p);
  void EndNames();
  bool WriteNameRows();
  bool WriteBlocks(PresentationSink& sink);
  // One slice of every line, block after block; false when the sink refused.
  bool WriteBlock(PresentationSink& sink, uint64_t b, std::vector<std::unique_ptr<LineSource>>& sources,
                  std::vector<LineCursor>& cursors, std::string& piece);

  std::string_view q;
  uint64_t n, w;
  bool along;
  int64_t s, len;
  bool ruler, complement;
  std::vector<Frame> frames;
  std::optional<int> outputOrf;
  bool translated = false;
  const GeneticCodeTable* code;

  std::vector<LineExtent> lines;
  std::unique_ptr<LayoutWriter> layout;  // while the layout is written

  // The name rows, once placed: laid down tile by tile from memory when every result line's
  // positions go up, else written whole and cut from the layout as it lies.
  std::vector<std::string> names;
  std::vector<RowNames> placements;
  bool fromMemory = true;
  uint64_t rowWidth = 0;
  size_t longest = 0;
  std::unique_ptr<RowOccupancy> rows;  // while the names are placed
  size_t rowCount = 0;
  std::string name;  // of the result line at hand
  uint32_t nameIndex = 0;
  bool used = false;
  bool crowded = false;

  int64_t total = 0;  // letters so far, for the running numbers
  std::string text;
};

PresentationLayout::Impl::Impl(std::string_view text, Selection selection, const Settings& settings)
    : q(text), n(text.size()), w(static_cast<uint64_t>(WholeNumberValue(settings.outputLine))),
      along(settings.outputNum == 1), s(static_cast<int64_t>(selection.start)),
      len(static_cast<int64_t>(selection.length)), ruler(settings.outputNum == 0), complement(settings.outputComp) {
  if (settings.outputOrfOn) {
    int position = settings.outputOrf;
    if (settings.adjustOrf && len > 0) {
      position = static_cast<int>(s % 3) + 3;
      outputOrf = position;
    }
    translated = true;
    frames = FramesOf(position);
  }
  code = FindGeneticCode(settings.geneticCode);
  if (!code) code = &StandardGeneticCode();
}

std::vector<std::unique_ptr<LineSource>> PresentationLayout::Impl::TextLines() const {
  std::vector<std::unique_ptr<LineSource>> made;
  if (ruler) made.push_back(std::make_unique<RulerSource>(n));
  made.push_back(std::make_unique<TextSource>(q, false));
  if (complement) made.push_back(std::make_unique<TextSource>(q, true));
  for (Frame f : frames) made.push_back(std::make_unique<AminoSource>(q, f, s, len, *code));
  return made;
}

bool PresentationLayout::Impl::WriteTextLines(PresentationSink& sink) {
  layout = std::make_unique<LayoutWriter>(sink, lines);
  for (const std::unique_ptr<LineSource>& line : TextLines())
    if (!WriteLine(*layout, *line)) return false;
  return true;
}

bool PresentationLayout::Impl::BeginNames() {
  rowWidth = n + kAnnotationMargin;
  if (rowWidth > UINT32_MAX) return false;
  // Rows are chosen name by name exactly as if each name were written into the layout at
  // once; the bytes themselves are then written row after row in one sequential pass,
  // instead of one small write per name.
  rows = std::make_unique<RowOccupancy>(rowWidth);
  rows->AddRow();
  placements.resize(1);
  return true;
}

void PresentationLayout::Impl::NamePosition(int64_t p) {
  // A stale result file may name positions outside this sequence; a name is cut at
  // its row's end so that it never reaches the line end.
  if (p < 1 || static_cast<uint64_t>(p) > rowWidth) return;
  const uint64_t column = static_cast<uint64_t>(p) - 1;
  const std::string_view placed = std::string_view(name).substr(0, static_cast<size_t>(rowWidth - column));
  if (placed.empty()) return;
  const size_t r = rows->FirstFit(column, placed.size());
  while (placements.size() < rows->Rows()) placements.emplace_back();
  if (r > kCrowdedRows) crowded = true;
  rows->Mark(r, column, placed);
  placements[r].Add(column, nameIndex);
  used = true;
}

void PresentationLayout::Impl::EndNames() {
  rowCount = rows->Rows();
  rows.reset();  // the occupancy is no longer needed
  // Each stretch is read by a cursor of its own; stretches by the million (hits in no
  // order, as only a hand could make) are cut from the layout instead.
  size_t stretches = 0;
  for (const RowNames& row : placements) stretches += row.Stretches().size();
  fromMemory = stretches <= kMostStretches;
  for (const std::string& placedName : names) longest = std::max(longest, placedName.size());
  longest = static_cast<size_t>(std::min<uint64_t>(longest, rowWidth));
}

bool PresentationLayout::Impl::WriteNameRows() {
  if (fromMemory) {
    for (const RowNames& row : placements) {
      RowSource line(row.Stretches(), names, rowWidth, kRowTile, longest);
      if (!WriteLine(*layout, line)) return false;
    }
    return true;
  }
  const uint64_t l0 = layout->Size();
  const uint64_t rowBytes = rowWidth + 2;
  if (!WriteRows(*layout, rowWidth, placements, names)) return false;
  for (size_t r = 0; r < rowCount; ++r) lines.push_back({l0 + r * rowBytes, rowWidth});
  return true;
}

bool PresentationLayout::Impl::WriteBlocks(PresentationSink& sink) {
  layout.reset();
  // Each line's next slice: from its source, or read back from the layout.
  std::vector<std::unique_ptr<LineSource>> sources;
  std::vector<LineCursor> cursors;
  if (fromMemory) {
    sources = TextLines();
    // The rows' tiles are held side by side: their width shrinks with their number.
    const uint64_t tile = std::clamp<uint64_t>(kDocumentTiles / std::max<size_t>(placements.size(), 1), 1024, kRowTile);
    for (const RowNames& row : placements)
      sources.push_back(std::make_unique<RowSource>(row.Stretches(), names, rowWidth, tile, longest));
  } else {
    cursors.reserve(lines.size());
    for (const LineExtent& e : lines) cursors.emplace_back(sink, e);
  }
  std::string piece(static_cast<size_t>(w), ' ');
  for (uint64_t b = 0; b < n + w; b += w)
    if (!WriteBlock(sink, b, sources, cursors, piece)) return false;
  return true;
}

bool PresentationLayout::Impl::WriteBlock(PresentationSink& sink, uint64_t b,
                                          std::vector<std::unique_ptr<LineSource>>& sources,
                                          std::vector<LineCursor>& cursors, std::string& piece) {
  const size_t lineCount = fromMemory ? sources.size() : cursors.size();
  for (size_t k = 0; k < lineCount; ++k) {
    std::string_view slice;
    if (fromMemory) {
      slice = std::string_view(piece.data(), sources[k]->Take(piece.data(), piece.size()));
    } else if (!cursors[k].Slice(b, w, slice)) {
      return false;
    }
    if (along && k == 0) {
      total += static_cast<int64_t>(platform::Trim(slice).size());
      text.assign(slice);
      text.append(static_cast<size_t>(w - slice.size()), ' ');
      text += ' ';
      text += Number(total);
      if (!sink.Blocks(text) || !sink.Blocks("\r\n")) return false;
      continue;
    }
    const std::string_view kept = platform::TrimRight(slice);
    if (kept.empty()) continue;
    if (!sink.Blocks(kept) || !sink.Blocks("\r\n")) return false;
  }
  return true;
}

PresentationLayout::PresentationLayout(std::string_view text, Selection selection, const Settings& settings)
    : impl_(std::make_unique<Impl>(text, selection, settings)) {}

PresentationLayout::~PresentationLayout() = default;

std::optional<int> PresentationLayout::outputOrf() const { return impl_->outputOrf; }

bool PresentationLayout::translated() const { return impl_->translated; }

bool PresentationLayout::WriteTextLines(PresentationSink& sink) { return impl_->WriteTextLines(sink); }

bool PresentationLayout::BeginNames() { return impl_->BeginNames(); }

void PresentationLayout::NameLine(const std::string& name) {
  impl_->name = name;
  impl_->nameIndex = static_cast<uint32_t>(impl_->names.size());
  impl_->used = false;
}

void PresentationLayout::NamePosition(int64_t position) { impl_->NamePosition(position); }

void PresentationLayout::NameLineDone() {
  if (impl_->used) impl_->names.push_back(impl_->name);
}

void PresentationLayout::EndNames() { impl_->EndNames(); }

bool PresentationLayout::crowded() const { return impl_->crowded; }

bool PresentationLayout::WriteNameRows() { return impl_->WriteNameRows(); }

bool PresentationLayout::WriteBlocks(PresentationSink& sink) { return impl_->WriteBlocks(sink); }

}  // namespace helixor
