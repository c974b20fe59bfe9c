#include "helixor/analysis/restriction_sites.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <atomic>
#include <optional>
#include <thread>

#include "helixor/analysis/origin_sites.h"
#include "helixor/analysis/restriction_sites_scan.h"
#include "helixor/core/sequence_tables.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr std::array<int8_t, 256> kDigit = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (size_t i = 0; i < BaseOrder.size(); ++i) t[static_cast<unsigned char>(BaseOrder[i])] = static_cast<int8_t>(i);
  return t;
}();

constexpr size_t kBlock = 256;  // words of 64 starts worked on at a time

}  // namespace

SiteText::SiteText(std::string_view text) : text_(text) {
  for (char& c : text_) c = platform::UpperAscii(c);
  // Room past the end for whole blocks and for the shifted reads of the last elements.
  words_ = (text_.size() + 63) / 64 + kBlock + 3;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  const size_t n = text_.size();
  for (size_t d = 0; d < 4; ++d) byteBits_[static_cast<unsigned char>(BaseOrder[d])].assign(words_, 0);
  uint64_t* out[4];
  for (size_t d = 0; d < 4; ++d) out[d] = byteBits_[static_cast<unsigned char>(BaseOrder[d])].data();
  for (size_t w = 0; w * 64 < n; ++w) {
    const size_t from = w * 64, to = std::min(n, from + 64);
    uint64_t word[5] = {};  // A, C, G, T, and a slot for every other letter
    for (size_t j = from; j < to; ++j) {
      const int d = kDigit[bytes[j]];
      word[d < 0 ? 4 : d] |= uint64_t{1} << (j - from);
    }
    for (size_t d = 0; d < 4; ++d) out[d][w] = word[d];
  }
}

const uint64_t* SiteText::ByteBits(unsigned char c) const {
  std::vector<uint64_t>& bits = byteBits_[c];
  if (bits.empty()) {
    bits.assign(words_, 0);
    for (size_t j = 0; j < text_.size(); ++j)
      if (static_cast<unsigned char>(text_[j]) == c) bits[j / 64] |= uint64_t{1} << (j % 64);
  }
  return bits.data();
}

const uint64_t* SiteText::BaseBits(uint8_t mask) const {
  if (std::popcount(mask) == 1) return ByteBits(static_cast<unsigned char>(BaseOrder[std::countr_zero(mask)]));
  std::vector<uint64_t>& bits = baseBits_[mask];
  if (bits.empty()) {
    bits.assign(words_, 0);
    for (size_t d = 0; d < 4; ++d) {
      if (!(mask & (1u << d))) continue;
      const uint64_t* one = ByteBits(static_cast<unsigned char>(BaseOrder[d]));
      for (size_t w = 0; w < words_; ++w) bits[w] |= one[w];
    }
  }
  return bits.data();
}

const uint64_t* SiteText::PairBits(int d1, int d2) const {
  std::vector<uint64_t>& bits = pairBits_[static_cast<size_t>(d1 * 4 + d2)];
  if (bits.empty()) {
    bits.assign(words_, 0);
    const uint64_t* first = ByteBits(static_cast<unsigned char>(BaseOrder[static_cast<size_t>(d1)]));
    const uint64_t* second = ByteBits(static_cast<unsigned char>(BaseOrder[static_cast<size_t>(d2)]));
    for (size_t w = 0; w + 1 < words_; ++w) bits[w] = first[w] & ((second[w] >> 1) | (second[w + 1] << 63));
  }
  return bits.data();
}

std::vector<SiteText::Element> SiteText::Paired(std::vector<Element> elements) const {
  std::vector<Element> out;
  for (size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    if (e.digit >= 0 && i + 1 < elements.size() && elements[i + 1].digit >= 0 &&
        elements[i + 1].offset == e.offset + 1) {
      out.push_back({e.offset, PairBits(e.digit, elements[i + 1].digit)});
      ++i;
    } else {
      out.push_back(e);
    }
  }
  return out;
}

std::vector<SiteText::Element> SiteText::PatternElements(const SitePattern& pattern) const {
  std::vector<Element> out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint8_t mask = pattern.BaseMask(i);
    const int bases = std::popcount(mask);
    if (pattern.IsBaseOnly(i)) out.push_back({i, BaseBits(mask), bases == 1 ? std::countr_zero(mask) : -1});
    else if (mask == 0) out.push_back({i, ByteBits(static_cast<unsigned char>(pattern.Site()[i]))});
    // Otherwise "?": any character, no condition.
  }
  return Paired(std::move(out));
}

std::vector<SiteText::Element> SiteText::PlainElements(std::string_view site) const {
  std::vector<Element> out;
  for (size_t i = 0; i < site.size(); ++i)
    out.push_back({i, ByteBits(static_cast<unsigned char>(site[i])), kDigit[static_cast<unsigned char>(site[i])]});
  return Paired(std::move(out));
}

namespace {

// Whole blocks of a constant length, so that the compiler turns these into vector code.
void AndBlock(uint64_t* __restrict acc, const uint64_t* __restrict bits) {
  for (size_t k = 0; k < kBlock; ++k) acc[k] &= bits[k];
}

void AndShiftedBlock(uint64_t* __restrict acc, const uint64_t* __restrict bits, unsigned shift) {
  for (size_t k = 0; k < kBlock; ++k) acc[k] &= (bits[k] >> shift) | (bits[k + 1] << (64 - shift));
}

}  // namespace

template <typename Hits>
void SiteText::Match(const std::vector<Element>& elements, size_t length, Hits&& hits) const {
  const size_t n = text_.size();
  if (length == 0 || length > n) return;
  const size_t last = n - length;  // the last start a match can have
  const size_t starts = last / 64 + 1;
  uint64_t acc[kBlock];
  for (size_t w0 = 0; w0 < starts; w0 += kBlock) {
    const size_t count = std::min(kBlock, starts - w0);
    std::fill(acc, acc + kBlock, ~uint64_t{0});
    for (const Element& e : elements) {
      const uint64_t* bits = e.bits + w0 + e.offset / 64;
      const unsigned shift = e.offset % 64;
      if (shift == 0) AndBlock(acc, bits);
      else AndShiftedBlock(acc, bits, shift);
    }
    if (w0 + count == starts && last % 64 != 63) acc[count - 1] &= (uint64_t{1} << (last % 64 + 1)) - 1;
    for (size_t k = 0; k < count; ++k)
      if (acc[k] && !hits((w0 + k) * 64, acc[k])) return;
  }
}

namespace {

void Collect(std::vector<size_t>& starts, size_t first, uint64_t word) {
  while (word) {
    starts.push_back(first + static_cast<size_t>(std::countr_zero(word)));
    word &= word - 1;
  }
}

}  // namespace

void SiteText::FindAll(const SitePattern& pattern, std::vector<size_t>& starts) const {
  starts.clear();
  Match(PatternElements(pattern), pattern.size(), [&](size_t first, uint64_t word) {
    Collect(starts, first, word);
    return true;
  });
}

bool SiteText::Occurs(const SitePattern& pattern) const {
  bool found = false;
  Match(PatternElements(pattern), pattern.size(), [&](size_t, uint64_t) {
    found = true;
    return false;
  });
  return found;
}

void SiteText::FindPlain(std::string_view site, std::vector<size_t>& starts) const {
  starts.clear();
  Match(PlainElements(site), site.size(), [&](size_t first, uint64_t word) {
    Collect(starts, first, word);
    return true;
  });
}

void SiteText::FindAllWords(const SitePattern& pattern, HitWords& words) const {
  words.clear();
  Match(PatternElements(pattern), pattern.size(), [&](size_t first, uint64_t word) {
    words.emplace_back(first, word);
    return true;
  });
}

void SiteText::FindPlainWords(std::string_view site, HitWords& words) const {
  words.clear();
  Match(PlainElements(site), site.size(), [&](size_t first, uint64_t word) {
    words.emplace_back(first, word);
    return true;
  });
}

namespace {

// The hits of one enzyme as words.
struct CompactSites {
  int64_t count = 0;
  bool plain = true;
  SiteText::HitWords forward, reverse;
};

int64_t CountOf(const SiteText::HitWords& words) {
  int64_t n = 0;
  for (const auto& w : words) n += std::popcount(w.second);
  return n;
}

void FindCompactSites(const SiteText& text, const EnzymeLine& enzyme, bool rapid, CompactSites& r) {
  r.count = 0;
  r.plain = true;
  r.forward.clear();
  r.reverse.clear();
  // An empty site names no site at all; it must not be found at every position.
  if (enzyme.site.empty()) return;
  const SitePattern forward(enzyme.site);
  r.plain = forward.IsPlain();
  std::string reverse;
  if (enzyme.bothStrands) {
    reverse = enzyme.site;
    ReverseComplement(reverse);
  }
  if (r.plain) {
    text.FindPlainWords(enzyme.site, r.forward);
    if (enzyme.bothStrands) text.FindPlainWords(reverse, r.reverse);
    r.count = CountOf(r.forward) + CountOf(r.reverse);
    return;
  }
  if (rapid) {
    const bool occurs = text.Occurs(forward) || (enzyme.bothStrands && text.Occurs(SitePattern(reverse)));
    r.count = occurs ? -1 : 0;
    return;
  }
  text.FindAllWords(forward, r.forward);
  if (enzyme.bothStrands) text.FindAllWords(SitePattern(reverse), r.reverse);
  r.count = CountOf(r.forward) + CountOf(r.reverse);
}

template <typename F>
void ForEachStart(const SiteText::HitWords& words, F&& f) {
  for (auto [first, word] : words)
    while (word) {
      f(first + static_cast<size_t>(std::countr_zero(word)));
      word &= word - 1;
    }
}

}  // namespace

EnzymeSites FindEnzymeSites(const SiteText& text, const EnzymeLine& enzyme, bool rapid) {
  EnzymeSites r;
  FindEnzymeSites(text, enzyme, rapid, r);
  return r;
}

void FindEnzymeSites(const SiteText& text, const EnzymeLine& enzyme, bool rapid, EnzymeSites& r) {
  CompactSites c;
  FindCompactSites(text, enzyme, rapid, c);
  r.count = c.count;
  r.plain = c.plain;
  r.forward.clear();
  r.reverse.clear();
  ForEachStart(c.forward, [&](size_t p) { r.forward.push_back(p); });
  ForEachStart(c.reverse, [&](size_t p) { r.reverse.push_back(p); });
}

namespace {

// Result lines of genome scans hold millions of positions: they are formatted into a
// buffer and handed over a piece at a time. Pieces larger than the result file's own
// buffer are written without being copied through it.
class LineWriter {
 public:
  using Sink = std::function<bool(std::string_view)>;
  static constexpr size_t kLarge = (size_t{1} << 20) + 4096;
  explicit LineWriter(const Sink& sink, size_t capacity = 8192)
      : sink_(sink), buf_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}
  // Hands over what is left; false when the sink refused any part since the last call.
  bool Finish() {
    Drain();
    const bool ok = ok_;
    ok_ = true;
    return ok;
  }
  void Text(std::string_view s) {
    if (s.size() > capacity_ - used_) {
      Drain();
      if (s.size() > capacity_) {
        ok_ = ok_ && sink_(s);
        return;
      }
    }
    std::memcpy(buf_.get() + used_, s.data(), s.size());
    used_ += s.size();
  }
  // TAB, blank, the number and an optional mark.
  void Position(int64_t value, bool dot) {
    if (capacity_ - used_ < 32) Drain();
    char* out = buf_.get() + used_;
    out[0] = '\t';
    out[1] = ' ';
    used_ += 2 + digits_.Write(static_cast<uint64_t>(value), out + 2);
    if (dot) buf_[used_++] = '.';
  }
  void Number(int64_t value) {
    if (capacity_ - used_ < 24) Drain();
    used_ = static_cast<size_t>(std::to_chars(buf_.get() + used_, buf_.get() + capacity_, value).ptr - buf_.get());
  }

 private:
  void Drain() {
    if (used_ > 0) ok_ = ok_ && sink_(std::string_view(buf_.get(), used_));
    used_ = 0;
  }
  const Sink& sink_;
  std::unique_ptr<char[]> buf_;
  size_t capacity_;
  size_t used_ = 0;
  bool ok_ = true;
  RisingNumbers digits_;  // the starts of a list increase
};

// One line of the ".res": name, site, "[count]", the first pass's starts, then the second
// pass's (a "." after a plain one); `forward` and `reverse` call their argument per start.
template <typename Forward, typename Reverse>
bool WriteLine(LineWriter& w, const EnzymeLine& enzyme, int64_t count, bool plain, Forward&& forward,
               Reverse&& reverse) {
  w.Text(enzyme.name);
  w.Text("\t");
  w.Text(enzyme.site);
  w.Text("\t[");
  w.Number(count);
  w.Text("]");
  forward([&](size_t p) { w.Position(static_cast<int64_t>(p) + 1, false); });
  reverse([&](size_t p) { w.Position(static_cast<int64_t>(p) + 1, plain); });
  w.Text("\r\n");
  return w.Finish();
}

bool WriteResultLine(const LineWriter::Sink& sink, const EnzymeLine& enzyme, const EnzymeSites& sites) {
  auto each = [](const std::vector<size_t>& starts) {
    return [&starts](auto&& f) {
      for (size_t p : starts) f(p);
    };
  };
  LineWriter w(sink);
  return WriteLine(w, enzyme, sites.count, sites.plain, each(sites.forward), each(sites.reverse));
}

}  // namespace

void AppendResultLine(std::string& out, const EnzymeLine& enzyme, const EnzymeSites& sites) {
  WriteResultLine([&](std::string_view bytes) {
    out.append(bytes);
    return true;
  }, enzyme, sites);
}

namespace {

// An enzyme of the list with the sites its line asks for.
struct PlannedEnzyme {
  EnzymeLine line;
  bool plain = true;
  std::optional<size_t> forward, reverse;  // ids in the matcher
};

// Room for the hits held between the pass and the lines: as much as the sequence itself,
// and never so little that a small sequence takes more than one pass.
size_t HeldHitBytes(size_t letters, size_t asked) {
  if (asked) return asked;
  return std::max<size_t>(letters, size_t{64} << 20);
}

// What a site's hits will hold on a text of evenly mixed bases, in HitList's terms.
double PlannedBytes(double density, size_t letters) {
  const double block = SiteBlockMatcher::kBlockWords * 64.0;
  const double blocks = std::ceil(static_cast<double>(letters) / block);
  const double hits = density * block;
  return blocks * (std::min(hits / 4, static_cast<double>(SiteBlockMatcher::kBlockWords)) * 8 + std::min(hits, 1.0) * 32);
}

size_t SearchThreads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 32); }

// Runs `work` on `count` threads, this one among them.
void RunOnThreads(size_t count, const std::function<void()>& work) {
  std::vector<std::jthread> others;
  for (size_t i = 1; i < count; ++i) others.emplace_back(work);
  work();
}

// Result lines a piece at a time, as they would come from a buffer of LineWriter::kLarge.
bool WriteInPieces(const std::function<bool(std::string_view)>& write, std::string_view line) {
  for (size_t at = 0; at < line.size(); at += LineWriter::kLarge)
    if (!write(line.substr(at, LineWriter::kLarge))) return false;
  return true;
}

// A part of a result line, and how many bytes it can take at most.
struct Piece {
  enum Kind { kHead, kForward, kForwardAcross, kReverse, kReverseAcross };
  size_t enzyme = 0;
  Kind kind = kHead;
  size_t stripe = 0;
  size_t bound = 0;
  size_t fromChunk = 0, toChunk = 0;  // of the stripe's hits
};
constexpr size_t kTaskBytes = size_t{1} << 19;

// The bytes of a run of pieces, and where each piece ends.
struct TaskBytes {
  std::unique_ptr<char[]> data;
  size_t capacity = 0, used = 0;
  std::vector<size_t> ends;
  void Reserve(size_t bytes) {
    // The digits are written 8 bytes at a time.
    bytes += 32;
    if (capacity < bytes || capacity > 4 * bytes + (size_t{1} << 20)) {
      data = std::make_unique_for_overwrite<char[]>(bytes);
      capacity = bytes;
    }
    used = 0;
  }
  void Text(std::string_view s) {
    std::memcpy(data.get() + used, s.data(), s.size());
    used += s.size();
  }
};

// Makes the items 0..count-1 on up to `threads` threads, at most a few ahead of the one
// handed to `take`, which gets them on this thread in order; false as soon as take does.
bool MakeInOrder(size_t count, size_t threads, const std::function<void(size_t, TaskBytes&)>& make,
                 const std::function<bool(size_t, const TaskBytes&)>& take) {
  const size_t makers = std::min(threads > 1 ? threads - 1 : 0, count);
  if (makers <= 1) {
    TaskBytes made;
    for (size_t i = 0; i < count; ++i) {
      make(i, made);
      if (!take(i, made)) return false;
    }
    return true;
  }
  const size_t ahead = 2 * makers;
  std::vector<TaskBytes> slots(ahead);
  std::vector<char> ready(ahead);
  std::mutex m;
  std::condition_variable madeOne, tookOne;
  size_t claimed = 0, taken = 0;
  bool stop = false;
  auto maker = [&] {
    TaskBytes made;
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock lock(m);
        tookOne.wait(lock, [&] { return stop || claimed == count || claimed < taken + ahead; });
        if (stop || claimed == count) return;
        i = claimed++;
      }
      make(i, made);
      {
        std::lock_guard lock(m);
        std::swap(slots[i % ahead], made);
        ready[i % ahead] = 1;
      }
      madeOne.notify_one();
    }
  };
  std::vector<std::jthread> workers;
  for (size_t k = 0; k < makers; ++k) workers.emplace_back(maker);
  bool ok = true;
  TaskBytes made;
  for (size_t i = 0; i < count && ok; ++i) {
    {
      std::unique_lock lock(m);
      // Makers finish out of order: the one awaited may not be the one that woke this thread.
      madeOne.wait(lock, [&] { return ready[i % ahead] != 0; });
      std::swap(made, slots[i % ahead]);
      ready[i % ahead] = 0;
      taken = i + 1;
    }
    tookOne.notify_one();
    ok = take(i, made);
  }
  {
    std::lock_guard lock(m);
    stop = true;
  }
  tookOne.notify_all();
  return ok;
}

}  // namespace

SiteSearchRun SearchSites(std::string_view text, std::string_view list, bool rapid,
                          const std::function<void(const std::string&)>& showEnzyme,
                          const std::function<bool(std::string_view line)>& write, bool circular,
                          size_t heldHitBytes, size_t stripeLetters) {
  return SearchSites(text, ParseEnzymeList(list), rapid, showEnzyme, write, circular, heldHitBytes, stripeLetters);
}

SiteSearchRun SearchSites(std::string_view text, const EnzymeList& list, bool rapid,
                          const std::function<void(const std::string&)>& showEnzyme,
                          const std::function<bool(std::string_view line)>& write, bool circular,
                          size_t heldHitBytes, size_t stripeLetters) {
  SiteSearchRun run;
  std::vector<PlannedEnzyme> enzymes;
  // The result lines are TAB-separated list lines: a site list names no such line, and a
  // list that stopped at a line that is none keeps the lines before it.
  run.failed = list.layout != EnzymeListLayout::Tabbed || list.stoppedAt.has_value();
  if (list.layout == EnzymeListLayout::Tabbed)
    for (const DigestEnzyme& e : list.enzymes) enzymes.push_back({EnzymeLine{e.name, e.site, e.bothStrands}, true, {}, {}});

  // Isoschizomers share a site, and a site on one strand is often another's on the other:
  // each distinct site is matched once.
  SiteBlockMatcher matcher(text);
  std::vector<bool> occursOnly;  // a pattern site in rapid mode: whether it occurs is enough
  for (PlannedEnzyme& e : enzymes) {
    // An empty site names no site at all; it must not be found at every position.
    if (e.line.site.empty()) continue;
    e.plain = e.line.site.find_first_of(SiteAmbiguityLetters) == std::string::npos;
    e.forward = matcher.Add(e.line.site, e.plain);
    if (e.line.bothStrands) {
      std::string reverse = e.line.site;
      ReverseComplement(reverse);
      e.reverse = matcher.Add(reverse, e.plain);
    }
    occursOnly.resize(matcher.Sites(), rapid && !e.plain);
  }
  auto sitesOf = [](const PlannedEnzyme& e) {
    std::vector<size_t> ids;
    if (e.forward) ids.push_back(*e.forward);
    if (e.reverse && e.reverse != e.forward) ids.push_back(*e.reverse);
    return ids;
  };

  // The lines come out in the list's order, each with all its hits, so a pass keeps the hits
  // of the enzymes it serves until their lines are written. The enzymes of a pass are those
  // whose hits fit the room; if a text holds more than planned, the last ones are left to
  // the next pass.
  const size_t room = HeldHitBytes(text.size(), heldHitBytes);
  const size_t threads = SearchThreads();
  // Stripes of whole blocks, a few per thread so that a thread slowed by others' work is
  // made up for; each holds its own hits, given back stripe after stripe.
  constexpr size_t kBlockLetters = SiteBlockMatcher::kBlockWords * 64;
  const size_t blocks = std::max<size_t>(1, (text.size() + kBlockLetters - 1) / kBlockLetters);
  const size_t stripeBlocks =
      stripeLetters ? std::max<size_t>(1, stripeLetters / kBlockLetters)
                    : (blocks + std::min(blocks, 2 * threads) - 1) / std::min(blocks, 2 * threads);
  const size_t stripes = (blocks + stripeBlocks - 1) / stripeBlocks;
  const size_t share = std::max<size_t>(1, room / stripes);
  std::vector<std::vector<HitList>> hits(stripes);
  for (auto& stripe : hits) stripe.resize(matcher.Sites());
  std::vector<std::vector<char>> found(stripes, std::vector<char>(matcher.Sites()));
  std::unique_ptr<std::atomic<int>[]> users(new std::atomic<int>[matcher.Sites()]);
  for (size_t id = 0; id < matcher.Sites(); ++id) users[id] = 0;
  size_t next = 0;
  while (next < enzymes.size()) {
    size_t planEnd = next;
    double planned = 0;
    std::vector<size_t> ids;
    while (planEnd < enzymes.size()) {
      double more = 0;
      for (size_t id : sitesOf(enzymes[planEnd]))
        if (users[id] == 0 && !occursOnly[id]) more += PlannedBytes(matcher.Density(id), text.size());
      if (planEnd > next && planned + more > static_cast<double>(room)) break;
      planned += more;
      for (size_t id : sitesOf(enzymes[planEnd]))
        if (users[id]++ == 0) ids.push_back(id);
      ++planEnd;
    }
    if (!ids.empty()) ++run.passes;

    // Enzymes past `end` are left to the next pass when a stripe's hits outgrow its share of
    // the room; a site none of the remaining enzymes uses is dropped by every stripe.
    std::atomic<size_t> end = planEnd;
    std::mutex dropping;
    std::atomic<size_t> nextStripe = 0;
    auto scanStripes = [&] {
      for (size_t s; (s = nextStripe++) < stripes;) {
        std::vector<HitList>& mine = hits[s];
        matcher.Scan(
            ids,
            [&](size_t id, size_t first, const uint64_t* words, size_t count) {
              if (users[id] == 0) return false;  // left to the next pass
              if (occursOnly[id]) {
                found[s][id] = 1;
                return false;
              }
              mine[id].AddBlock(first, words, count);
              return true;
            },
            [&] {
              size_t held = 0;
              for (size_t id : ids) {
                if (users[id] == 0) mine[id].Clear();
                held += mine[id].Bytes();
              }
              if (held <= share) return;
              std::lock_guard lock(dropping);
              size_t e = end;
              while (held > share && e > next + 1) {
                --e;
                for (size_t id : sitesOf(enzymes[e]))
                  if (--users[id] == 0) {
                    held -= mine[id].Bytes();
                    mine[id].Clear();
                  }
              }
              end = e;
            },
            s * stripeBlocks * kBlockLetters, (s + 1) * stripeBlocks * kBlockLetters);
      }
    };
    RunOnThreads(std::min(threads, stripes), scanStripes);

    const size_t passEnd = end;
    // Each line is cut into pieces (its head, then its starts stripe by stripe), and runs of
    // pieces of about kTaskBytes are made side by side, a few ahead of the one being written,
    // so that neither a crowded line nor the lines in flight hold much.
    struct Line {
      int64_t count = 0;
      std::optional<size_t> forward, reverse;
      EnzymeSites across;
    };
    std::vector<Line> lineOf(passEnd - next);
    std::vector<Piece> pieces;
    for (size_t i = next; i < passEnd; ++i) {
      const PlannedEnzyme& e = enzymes[i];
      Line& l = lineOf[i - next];
      l.forward = e.forward;
      l.reverse = e.reverse;
      if (e.forward && occursOnly[*e.forward]) {
        bool any = false;
        for (size_t s = 0; s < stripes; ++s) any = any || found[s][*e.forward] || (e.reverse && found[s][*e.reverse]);
        l.count = any ? -1 : 0;
        l.forward = l.reverse = std::nullopt;
      } else {
        for (size_t s = 0; s < stripes; ++s)
          l.count += (l.forward ? hits[s][*l.forward].Count() : 0) + (l.reverse ? hits[s][*l.reverse].Count() : 0);
      }
      if (circular) {
        // A circular sequence's sites that run on from its last letters to its first come
        // after each pass's hits inside it.
        l.across.plain = e.plain;
        l.across.count = l.count;
        AddSitesAcrossOrigin(text, e.line, rapid, l.across);
        if (!e.plain && rapid) l.count = l.across.count;
        else l.count += static_cast<int64_t>(l.across.forward.size() + l.across.reverse.size());
      }
      // Room for TAB, blank, the digits and a mark per start.
      const size_t width = 3 + std::to_string(text.size()).size();
      pieces.push_back({i, Piece::kHead, 0, e.line.name.size() + e.line.site.size() + 32, 0, 0});
      for (int strand = 0; strand < 2; ++strand) {
        const std::optional<size_t>& id = strand == 0 ? l.forward : l.reverse;
        if (id)
          for (size_t s = 0; s < stripes; ++s) {
            const HitList& list = hits[s][*id];
            // A site found every few letters is cut further, block by block.
            for (size_t c = 0, from = 0, bytes = 0; c < list.Chunks(); ++c) {
              bytes += list.ChunkCount(c) * width;
              if (bytes >= kTaskBytes / 2 || c + 1 == list.Chunks()) {
                pieces.push_back({i, strand == 0 ? Piece::kForward : Piece::kReverse, s, bytes, from, c + 1});
                from = c + 1;
                bytes = 0;
              }
            }
          }
        const auto& more = strand == 0 ? l.across.forward : l.across.reverse;
        pieces.push_back(
            {i, strand == 0 ? Piece::kForwardAcross : Piece::kReverseAcross, 0, more.size() * width + 2, 0, 0});
      }
    }
    std::vector<std::pair<size_t, size_t>> tasks;  // runs of pieces
    for (size_t p = 0, bytes = 0; p < pieces.size(); ++p) {
      if (tasks.empty() || bytes + pieces[p].bound > kTaskBytes) {
        tasks.push_back({p, p});
        bytes = 0;
      }
      tasks.back().second = p + 1;
      bytes += pieces[p].bound;
    }
    auto makeTask = [&](size_t t, TaskBytes& out) {
      size_t bound = 0;
      for (size_t p = tasks[t].first; p < tasks[t].second; ++p) bound += pieces[p].bound;
      out.Reserve(bound + 64);
      out.ends.clear();
      for (size_t p = tasks[t].first; p < tasks[t].second; ++p) {
        const Piece& piece = pieces[p];
        const PlannedEnzyme& e = enzymes[piece.enzyme];
        const Line& l = lineOf[piece.enzyme - next];
        RisingNumbers digits;
        auto position = [&](size_t start, bool dot) {
          char* at = out.data.get() + out.used;
          at[0] = '\t';
          at[1] = ' ';
          out.used += 2 + digits.Write(static_cast<uint64_t>(start) + 1, at + 2);
          if (dot) out.data[out.used++] = '.';
        };
        switch (piece.kind) {
          case Piece::kHead: {
            out.Text(e.line.name);
            out.Text("\t");
            out.Text(e.line.site);
            out.Text("\t[");
            char number[24];
            out.Text(std::string_view(number, static_cast<size_t>(std::to_chars(number, number + 24, l.count).ptr - number)));
            out.Text("]");
            break;
          }
          case Piece::kForward:
            hits[piece.stripe][*l.forward].ForEach([&](size_t start) { position(start, false); }, piece.fromChunk,
                                                   piece.toChunk);
            break;
          case Piece::kReverse:
            hits[piece.stripe][*l.reverse].ForEach([&](size_t start) { position(start, e.plain); }, piece.fromChunk,
                                                   piece.toChunk);
            break;
          case Piece::kForwardAcross:
            for (size_t start : l.across.forward) position(start, false);
            break;
          case Piece::kReverseAcross:
            for (size_t start : l.across.reverse) position(start, e.plain);
            out.Text("\r\n");
            break;
        }
        out.ends.push_back(out.used);
      }
    };
    const bool ok = MakeInOrder(tasks.size(), threads, makeTask, [&](size_t t, const TaskBytes& made) {
      // One write per line, or per piece of a line that runs over tasks.
      size_t from = 0;
      for (size_t p = tasks[t].first; p < tasks[t].second; ++p) {
        const Piece& piece = pieces[p];
        if (piece.kind == Piece::kHead && showEnzyme) showEnzyme(enzymes[piece.enzyme].line.name);
        const bool lineEnds = piece.kind == Piece::kReverseAcross;
        if (!lineEnds && p + 1 < tasks[t].second) continue;
        const size_t to = made.ends[p - tasks[t].first];
        if (!WriteInPieces(write, std::string_view(made.data.get() + from, to - from))) return false;
        from = to;
        if (lineEnds) ++run.enzymes;
      }
      return true;
    });
    if (!ok) {
      run.stopped = true;
      run.failed = false;
      return run;
    }
    next = passEnd;
    for (size_t id : ids) {
      for (size_t s = 0; s < stripes; ++s) {
        hits[s][id].Clear();
        found[s][id] = 0;
      }
      users[id] = 0;
    }
  }
  return run;
}

SiteSearchRun SearchSitesInText(std::string_view text, std::string_view list, bool rapid,
                                const std::function<void(const std::string&)>& showEnzyme, bool circular) {
  std::string output;
  SiteSearchRun run = SearchSites(text, list, rapid, showEnzyme, [&](std::string_view line) {
    output.append(line);
    return true;
  }, circular);
  run.output = std::move(output);
  return run;
}

}  // namespace helixor
