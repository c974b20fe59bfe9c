#pragma once
// Many recognition sites matched together: the text is read a block at a time, the letter
// bitmaps of the block are built once (from the text as given, either case), and every
// site still wanted is matched against them while they are in cache. Nothing the size of
// the text is held besides the hits the caller keeps.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace helixor {

// Increasing starts of one site, kept per block of the text as 16-bit offsets or, where
// the block is crowded, as its bitmap: at most 2 bytes a hit and 1 bit a letter.
class HitList {
 public:
  // The starts of one block: bit b of words[k] is start first + 64 k + b. Blocks come in
  // increasing order.
  void AddBlock(size_t first, const uint64_t* words, size_t count);
  int64_t Count() const { return count_; }
  // Room held, page and chunk tables included.
  size_t Bytes() const { return pageBytes_ + chunks_.capacity() * sizeof(Chunk); }
  void Clear();

  // Blocks that hold starts, and the starts of one.
  size_t Chunks() const { return chunks_.size(); }
  uint32_t ChunkCount(size_t i) const { return chunks_[i].count; }

  template <typename F>
  void ForEach(F&& f) const {
    ForEach(f, 0, chunks_.size());
  }
  // The starts of the chunks from..to-1.
  template <typename F>
  void ForEach(F&& f, size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
      const Chunk& c = chunks_[i];
      if (c.dense) {
        for (size_t k = 0; k < c.words; ++k)
          for (uint64_t w = c.data[k]; w; w &= w - 1) f(c.first + 64 * k + static_cast<size_t>(std::countr_zero(w)));
      } else {
        for (uint32_t i = 0; i < c.count; ++i) f(c.first + ((c.data[i / 4] >> (16 * (i % 4))) & 0xFFFF));
      }
    }
  }

 private:
  struct Chunk {
    size_t first = 0;
    const uint64_t* data = nullptr;
    uint32_t count = 0;  // starts held
    uint32_t words = 0;  // of the bitmap, when dense
    bool dense = false;
  };
  uint64_t* Room(size_t words);

  std::vector<Chunk> chunks_;
  std::vector<std::unique_ptr<uint64_t[]>> pages_;
  size_t pageWords_ = 0, pageUsed_ = 0;
  int64_t count_ = 0;
  size_t pageBytes_ = 0;
};

// The decimal digits of a rising series of numbers, such as the starts of one site: a
// number a few above the last is added to the digits held, any other is converted afresh.
// The digits sit a byte each, units first, biased so that a carry runs through nines on its
// own; the work is a few word operations, with no division and no reread of stored bytes.
class RisingNumbers {
 public:
  // Writes the digits of `value` at out, which has room for 24 bytes; returns how many.
  size_t Write(uint64_t value, char* out);

 private:
  uint64_t last_ = 0;
  bool held_ = false;
  uint64_t low_ = 0, high_ = 0;  // the last 8 digits and the 8 before them
};

class SiteBlockMatcher {
 public:
  // Starts per block: a multiple of 64, and at most 65536 so that HitList's offsets fit.
  static constexpr size_t kBlockWords = 1024;

  explicit SiteBlockMatcher(std::string_view text);
  ~SiteBlockMatcher();

  // Registers a site (upper case): taken letter by letter when `plain`, or with its
  // ambiguity letters as classes. The same site in the same mode gives the same id.
  size_t Add(std::string_view site, bool plain);
  size_t Sites() const { return sites_.size(); }
  // Expected hits per letter on a text of evenly mixed bases, to plan how much to hold.
  double Density(size_t id) const;

  // One pass over the text for the sites `ids`, in increasing order of position: hits(id,
  // first, words, count) gets each block's starts of a site that has any (a bit per start,
  // as HitList::AddBlock takes them) and returns false to drop that site from the rest of
  // the pass; afterBlock() runs after each block. The pass ends early once no site is left.
  // Only the starts from `from` up to before `to` are looked at, both multiples of a block's
  // letters (kBlockWords * 64), so that stripes of the text can be scanned side by side and
  // give the same blocks as one pass.
  using HitsFn = std::function<bool(size_t id, size_t first, const uint64_t* words, size_t count)>;
  void Scan(std::vector<size_t> ids, const HitsFn& hits, const std::function<void()>& afterBlock, size_t from = 0,
            size_t to = SIZE_MAX) const;

 private:
  struct Compiled;
  struct Block;
  void BuildBlock(Block& block, size_t w0) const;

  std::string_view text_;
  size_t maxLength_ = 0;
  std::vector<std::unique_ptr<Compiled>> sites_;
  std::unordered_map<std::string, size_t> ids_;  // by mode and site
};

}  // namespace helixor
