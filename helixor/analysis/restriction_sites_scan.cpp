#include "helixor/analysis/restriction_sites_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#include "helixor/core/sequence_kernels.h"
#include "helixor/core/sequence_tables.h"
#include "helixor/core/site_pattern.h"
#include "platform/text_rules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace helixor {

// ---- HitList

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) uint32_t BitsWithPopcnt(const uint64_t* words, size_t count) {
  uint64_t n = 0;
  for (size_t k = 0; k < count; ++k) n += static_cast<uint64_t>(__builtin_popcountll(words[k]));
  return static_cast<uint32_t>(n);
}
#endif

uint32_t Bits(const uint64_t* words, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  // Without the instruction the count is a library call per word.
  static const bool popcnt = kernels::VectorKernelsAvailable();
  if (popcnt) return BitsWithPopcnt(words, count);
#endif
  uint32_t n = 0;
  for (size_t k = 0; k < count; ++k) n += static_cast<uint32_t>(std::popcount(words[k]));
  return n;
}

}  // namespace

uint64_t* HitList::Room(size_t words) {
  if (pages_.empty() || pageWords_ - pageUsed_ < words) {
    // Pages grow with the list, so that a site found a few times holds little, and stop at
    // 64 KB, so that the part of a page not yet used stays small beside a crowded list.
    const size_t size = std::max(words, std::min<size_t>(pageWords_ == 0 ? 32 : pageWords_ * 2, 8192));
    pages_.push_back(std::make_unique_for_overwrite<uint64_t[]>(size));
    pageBytes_ += size * sizeof(uint64_t);
    pageWords_ = size;
    pageUsed_ = 0;
  }
  uint64_t* at = pages_.back().get() + pageUsed_;
  pageUsed_ += words;
  return at;
}

void HitList::AddBlock(size_t first, const uint64_t* words, size_t count) {
  assert(count <= 1024);  // offsets within a block fit 16 bits
  const uint32_t n = Bits(words, count);
  if (n == 0) return;
  Chunk c;
  c.first = first;
  c.count = n;
  const size_t packed = (n + 3) / 4;
  if (packed >= count) {
    uint64_t* data = Room(count);
    std::memcpy(data, words, count * sizeof(uint64_t));
    c.data = data;
    c.words = static_cast<uint32_t>(count);
    c.dense = true;
  } else {
    uint64_t* data = Room(packed);
    std::fill(data, data + packed, 0);
    uint32_t i = 0;
    for (size_t k = 0; k < count; ++k)
      for (uint64_t w = words[k]; w; w &= w - 1, ++i)
        data[i / 4] |= static_cast<uint64_t>(64 * k + static_cast<size_t>(std::countr_zero(w))) << (16 * (i % 4));
    c.data = data;
  }
  chunks_.push_back(c);
  count_ += n;
}

void HitList::Clear() {
  std::vector<Chunk>().swap(chunks_);
  std::vector<std::unique_ptr<uint64_t[]>>().swap(pages_);
  pageWords_ = pageUsed_ = 0;
  count_ = 0;
  pageBytes_ = 0;
}

// ---- RisingNumbers

namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kBias = 0xF6 * kOnes;  // '0' is 0xF6 and '9' is 0xFF
constexpr uint64_t kTenTo8 = 100000000;

// n < 10^4 as four digits a byte, units in the low byte: pairs, then single digits, each
// step in lanes of the word.
uint64_t Digits4(uint64_t n) {
  const uint64_t hundreds = (n * 5243) >> 19;
  const uint64_t z = (n - hundreds * 100) | (hundreds << 16);
  const uint64_t tens = ((z * 103) >> 10) & 0x000F000F;
  return (z - tens * 10) | (tens << 8);
}

// n < 10^8 as eight biased digits: the same on two halves of four.
uint64_t Biased8(uint64_t n) {
  const uint64_t y = (n % 10000) | ((n / 10000) << 32);
  const uint64_t hundreds = ((y * 5243) >> 19) & 0x0000007F0000007F;
  const uint64_t z = (y - hundreds * 100) | (hundreds << 16);
  const uint64_t tens = ((z * 103) >> 10) & 0x000F000F000F000F;
  return ((z - tens * 10) | (tens << 8)) + kBias;
}

// Turns the bytes that wrapped past '9' (0x00..0x09 now) back into digits.
uint64_t Rebias(uint64_t x) { return x + ((~x >> 7) & kOnes) * 0xF6; }

// The digits most significant first, in the low bytes of a word as it lies in memory.
uint64_t Ascii(uint64_t biased) { return __builtin_bswap64(biased - 0xC6 * kOnes); }

}  // namespace

size_t RisingNumbers::Write(uint64_t value, char* out) {
  if constexpr (std::endian::native != std::endian::little) {
    return static_cast<size_t>(std::to_chars(out, out + 24, value).ptr - out);
  }
  if (value >= kTenTo8 * kTenTo8) {
    held_ = false;
    return static_cast<size_t>(std::to_chars(out, out + 24, value).ptr - out);
  }
  if (held_ && value >= last_ && value - last_ < 10000) {
    // Digit by digit at once: a byte that passes '9' carries into the next by itself.
    uint64_t low = 0;
    const bool carry = __builtin_add_overflow(low_, Digits4(value - last_), &low);
    low_ = Rebias(low);
    if (carry) high_ = Rebias(high_ + 1);
  } else {
    low_ = Biased8(value % kTenTo8);
    high_ = value < kTenTo8 ? kBias : Biased8(value / kTenTo8);
    held_ = true;
  }
  last_ = value;
  if (high_ != kBias) {
    const size_t digits = 16 - static_cast<size_t>(std::countl_zero(high_ ^ kBias)) / 8;
    const uint64_t first = Ascii(high_) >> (8 * (16 - digits)), rest = Ascii(low_);
    std::memcpy(out, &first, 8);
    std::memcpy(out + digits - 8, &rest, 8);
    return digits;
  }
  const size_t digits = low_ == kBias ? 1 : 8 - static_cast<size_t>(std::countl_zero(low_ ^ kBias)) / 8;
  const uint64_t all = Ascii(low_) >> (8 * (8 - digits));
  std::memcpy(out, &all, 8);
  return digits;
}

// ---- SiteBlockMatcher

namespace {

constexpr size_t kBlockWords = SiteBlockMatcher::kBlockWords;
static_assert(kBlockWords % 4 == 0 && kBlockWords * 64 <= 65536);

// Bitmap slots of a block: the four bases, the sixteen pairs of bases, the classes of
// several bases (by their mask) and single bytes that are no base.
constexpr uint16_t kPair = 4, kClass = 20, kByte = 36, kSlots = 36 + 256;

constexpr std::array<int8_t, 256> kDigit = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (size_t i = 0; i < BaseOrder.size(); ++i) t[static_cast<unsigned char>(BaseOrder[i])] = static_cast<int8_t>(i);
  return t;
}();

// The base of a text byte in either case.
constexpr std::array<int8_t, 256> kTextDigit = [] {
  std::array<int8_t, 256> t = kDigit;
  for (size_t i = 0; i < BaseOrder.size(); ++i)
    t[static_cast<unsigned char>(platform::LowerAscii(BaseOrder[i]))] = static_cast<int8_t>(i);
  return t;
}();

// Whole blocks of a constant length, so that the compiler turns these into vector code.
void CopyShifted(uint64_t* __restrict acc, const uint64_t* __restrict bits, unsigned shift) {
  if (shift == 0) {
    for (size_t k = 0; k < kBlockWords; ++k) acc[k] = bits[k];
  } else {
    for (size_t k = 0; k < kBlockWords; ++k) acc[k] = (bits[k] >> shift) | (bits[k + 1] << (64 - shift));
  }
}

void AndShifted(uint64_t* __restrict acc, const uint64_t* __restrict bits, unsigned shift) {
  if (shift == 0) {
    for (size_t k = 0; k < kBlockWords; ++k) acc[k] &= bits[k];
  } else {
    for (size_t k = 0; k < kBlockWords; ++k) acc[k] &= (bits[k] >> shift) | (bits[k + 1] << (64 - shift));
  }
}

// Bits of the four bases in up to 64 bytes.
void BaseWords(const unsigned char* bytes, size_t count, uint64_t out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
#if defined(__SSE2__)
  if (count == 64) {
    const __m128i fold = _mm_set1_epi8(0x20);  // 'A' | 0x20 == 'a', and no other byte but 'a' gives it
    const __m128i a = _mm_set1_epi8('a'), c = _mm_set1_epi8('c'), g = _mm_set1_epi8('g'), t = _mm_set1_epi8('t');
    for (unsigned q = 0; q < 4; ++q) {
      const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * q)), fold);
      out[0] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, a)))) << (16 * q);
      out[1] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)))) << (16 * q);
      out[2] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, g)))) << (16 * q);
      out[3] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, t)))) << (16 * q);
    }
    return;
  }
#endif
  uint64_t w[5] = {};  // A, C, G, T and a slot for every other byte
  for (size_t j = 0; j < count; ++j) {
    const int d = kTextDigit[bytes[j]];
    w[d < 0 ? 4 : d] |= uint64_t{1} << j;
  }
  std::copy(w, w + 4, out);
}

}  // namespace

struct SiteBlockMatcher::Compiled {
  struct Element {
    size_t offset = 0;
    uint16_t slot = 0;
  };
  std::string site;
  bool plain = true;
  std::vector<Element> elements;
  double density = 1;
};

struct SiteBlockMatcher::Block {
  size_t words = 0;  // per bitmap: the block's starts and the letters the longest site reads past them
  std::vector<uint64_t> storage;
  std::array<uint64_t*, kSlots> bits{};
  std::vector<uint16_t> pairs, classes, bytes;  // the slots in use
};

SiteBlockMatcher::SiteBlockMatcher(std::string_view text) : text_(text) {}
SiteBlockMatcher::~SiteBlockMatcher() = default;

size_t SiteBlockMatcher::Add(std::string_view site, bool plain) {
  auto [known, added] = ids_.try_emplace(std::string(plain ? "P" : "A") + std::string(site), sites_.size());
  if (!added) return known->second;
  auto c = std::make_unique<Compiled>();
  c->site = std::string(site);
  c->plain = plain;
  struct Raw {
    size_t offset;
    uint16_t slot;
    int digit;
  };
  std::vector<Raw> raw;
  auto byteElement = [&](size_t i) {
    raw.push_back({i, static_cast<uint16_t>(kByte + static_cast<unsigned char>(site[i])), -1});
    c->density /= 64;  // rare in a sequence
  };
  if (plain) {
    for (size_t i = 0; i < site.size(); ++i) {
      const int d = kDigit[static_cast<unsigned char>(site[i])];
      if (d < 0) {
        byteElement(i);
      } else {
        raw.push_back({i, static_cast<uint16_t>(d), d});
        c->density /= 4;
      }
    }
  } else {
    const SitePattern pattern(site);
    for (size_t i = 0; i < pattern.size(); ++i) {
      const uint8_t mask = pattern.BaseMask(i);
      const int bases = std::popcount(mask);
      if (pattern.IsBaseOnly(i)) {
        if (bases == 1) raw.push_back({i, static_cast<uint16_t>(std::countr_zero(mask)), std::countr_zero(mask)});
        else raw.push_back({i, static_cast<uint16_t>(kClass + mask), -1});
        c->density *= bases / 4.0;
      } else if (mask == 0) {
        byteElement(i);
      }
      // Otherwise "?": any byte, no condition.
    }
  }
  // Neighbouring single bases taken two at a time: half the work per site.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].digit >= 0 && i + 1 < raw.size() && raw[i + 1].digit >= 0 && raw[i + 1].offset == raw[i].offset + 1) {
      c->elements.push_back({raw[i].offset, static_cast<uint16_t>(kPair + raw[i].digit * 4 + raw[i + 1].digit)});
      ++i;
    } else {
      c->elements.push_back({raw[i].offset, raw[i].slot});
    }
  }
  maxLength_ = std::max(maxLength_, site.size());
  sites_.push_back(std::move(c));
  return sites_.size() - 1;
}

double SiteBlockMatcher::Density(size_t id) const { return sites_[id]->density; }

void SiteBlockMatcher::BuildBlock(Block& block, size_t w0) const {
  const auto* text = reinterpret_cast<const unsigned char*>(text_.data());
  const size_t n = text_.size(), words = block.words;
  uint64_t* base[4] = {block.bits[0], block.bits[1], block.bits[2], block.bits[3]};
  for (size_t k = 0; k < words; ++k) {
    const size_t from = (w0 + k) * 64;
    uint64_t w[4] = {};
    if (from < n) BaseWords(text + from, std::min<size_t>(64, n - from), w);
    for (int d = 0; d < 4; ++d) base[d][k] = w[d];
  }
  for (uint16_t slot : block.pairs) {
    const uint64_t* first = base[(slot - kPair) / 4];
    const uint64_t* second = base[(slot - kPair) % 4];
    uint64_t* out = block.bits[slot];
    for (size_t k = 0; k + 1 < words; ++k) out[k] = first[k] & ((second[k] >> 1) | (second[k + 1] << 63));
    out[words - 1] = first[words - 1] & (second[words - 1] >> 1);
  }
  for (uint16_t slot : block.classes) {
    uint64_t* out = block.bits[slot];
    std::fill(out, out + words, 0);
    for (int d = 0; d < 4; ++d)
      if ((slot - kClass) & (1 << d))
        for (size_t k = 0; k < words; ++k) out[k] |= base[d][k];
  }
  for (uint16_t slot : block.bytes) {
    // Matched against the text upper-cased, as the site is.
    const char wanted = static_cast<char>(slot - kByte);
    uint64_t* out = block.bits[slot];
    std::fill(out, out + words, 0);
    for (size_t j = w0 * 64, end = std::min(n, (w0 + words) * 64); j < end; ++j)
      if (platform::UpperAscii(static_cast<char>(text[j])) == wanted) out[j / 64 - w0] |= uint64_t{1} << (j % 64);
  }
}

void SiteBlockMatcher::Scan(std::vector<size_t> ids, const HitsFn& hits, const std::function<void()>& afterBlock,
                            size_t from, size_t to) const {
  assert(from % (kBlockWords * 64) == 0 && (to == SIZE_MAX || to % (kBlockWords * 64) == 0));
  const size_t n = text_.size();
  // A site longer than the text, or empty, is found nowhere.
  std::erase_if(ids, [&](size_t id) { return sites_[id]->site.empty() || sites_[id]->site.size() > n; });
  if (ids.empty()) return;

  Block block;
  size_t longest = 0;
  std::vector<bool> used(kSlots, false);
  for (int d = 0; d < 4; ++d) used[static_cast<size_t>(d)] = true;
  for (size_t id : ids) {
    longest = std::max(longest, sites_[id]->site.size());
    for (const auto& e : sites_[id]->elements) used[e.slot] = true;
  }
  // Shifted reads go one word past the furthest letter a start of the block can reach.
  block.words = kBlockWords + longest / 64 + 2;
  size_t slots = 0;
  for (uint16_t s = 0; s < kSlots; ++s) {
    if (!used[s]) continue;
    ++slots;
    if (s >= kByte) block.bytes.push_back(s);
    else if (s >= kClass) block.classes.push_back(s);
    else if (s >= kPair) block.pairs.push_back(s);
  }
  block.storage.assign(slots * block.words, 0);
  size_t at = 0;
  for (uint16_t s = 0; s < kSlots; ++s)
    if (used[s]) block.bits[s] = block.storage.data() + block.words * at++;

  size_t shortest = n;
  for (size_t id : ids) shortest = std::min(shortest, sites_[id]->site.size());
  const size_t lastStart = n - shortest;  // of any site
  std::vector<uint64_t> acc(kBlockWords);
  for (size_t w0 = from / 64; w0 * 64 <= lastStart && w0 * 64 < to && !ids.empty(); w0 += kBlockWords) {
    BuildBlock(block, w0);
    std::erase_if(ids, [&](size_t id) {
      const Compiled& site = *sites_[id];
      const size_t last = n - site.site.size();
      if (w0 * 64 > last) return true;  // no start of it is left
      const auto& elements = site.elements;
      if (elements.empty()) {
        std::fill(acc.begin(), acc.end(), ~uint64_t{0});
      } else {
        CopyShifted(acc.data(), block.bits[elements[0].slot] + elements[0].offset / 64,
                    static_cast<unsigned>(elements[0].offset % 64));
        for (size_t i = 1; i < elements.size(); ++i)
          AndShifted(acc.data(), block.bits[elements[i].slot] + elements[i].offset / 64,
                     static_cast<unsigned>(elements[i].offset % 64));
      }
      // No start past the last one the site fits after.
      size_t count = kBlockWords;
      if (last / 64 < w0 + kBlockWords) {
        count = last / 64 - w0 + 1;
        if (last % 64 != 63) acc[count - 1] &= (uint64_t{2} << (last % 64)) - 1;
      }
      uint64_t any = 0;
      for (size_t k = 0; k < count; ++k) any |= acc[k];
      return any != 0 && !hits(id, w0 * 64, acc.data(), count);
    });
    if (afterBlock) afterBlock();
  }
}

}  // namespace helixor
