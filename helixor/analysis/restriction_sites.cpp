#include "helixor/analysis/restriction_sites.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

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

}  // namespace

SiteSearchRun SearchSites(std::string_view text, std::string_view list, bool rapid,
                          const std::function<void(const std::string&)>& showEnzyme,
                          const std::function<bool(std::string_view line)>& write, bool circular,
                          size_t heldHitBytes) {
  return SearchSites(text, ParseEnzymeList(list), rapid, showEnzyme, write, circular, heldHitBytes);
}

SiteSearchRun SearchSites(std::string_view text, const EnzymeList& list, bool rapid,
                          const std::function<void(const std::string&)>& showEnzyme,
                          const std::function<bool(std::string_view line)>& write, bool circular,
                          size_t heldHitBytes) {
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
  std::vector<HitList> hits(matcher.Sites());
  std::vector<bool> found(matcher.Sites());
  std::vector<int> users(matcher.Sites());
  LineWriter lines(write, LineWriter::kLarge);
  size_t next = 0;
  while (next < enzymes.size()) {
    size_t end = next;
    double planned = 0;
    std::vector<size_t> ids;
    while (end < enzymes.size()) {
      double more = 0;
      for (size_t id : sitesOf(enzymes[end]))
        if (users[id] == 0 && !occursOnly[id]) more += PlannedBytes(matcher.Density(id), text.size());
      if (end > next && planned + more > static_cast<double>(room)) break;
      planned += more;
      for (size_t id : sitesOf(enzymes[end]))
        if (users[id]++ == 0) ids.push_back(id);
      ++end;
    }
    for (size_t id : ids) found[id] = false;
    if (!ids.empty()) ++run.passes;
    matcher.Scan(
        ids,
        [&](size_t id, size_t first, const uint64_t* words, size_t count) {
          if (users[id] == 0) return false;  // left to the next pass
          if (occursOnly[id]) {
            found[id] = true;
            return false;
          }
          hits[id].AddBlock(first, words, count);
          return true;
        },
        [&] {
          size_t held = 0;
          for (size_t id : ids) held += hits[id].Bytes();
          while (held > room && end > next + 1) {
            --end;
            for (size_t id : sitesOf(enzymes[end]))
              if (--users[id] == 0) {
                held -= hits[id].Bytes();
                hits[id].Clear();
              }
          }
        });

    for (; next < end; ++next) {
      const PlannedEnzyme& e = enzymes[next];
      if (showEnzyme) showEnzyme(e.line.name);
      const HitList* forward = e.forward ? &hits[*e.forward] : nullptr;
      const HitList* reverse = e.reverse ? &hits[*e.reverse] : nullptr;
      int64_t count = 0;
      if (e.forward && occursOnly[*e.forward]) {
        count = found[*e.forward] || (e.reverse && found[*e.reverse]) ? -1 : 0;
        forward = reverse = nullptr;
      } else {
        count = (forward ? forward->Count() : 0) + (reverse ? reverse->Count() : 0);
      }
      EnzymeSites across;
      if (circular) {
        // A circular sequence's sites that run on from its last letters to its first come
        // after each pass's hits inside it.
        across.plain = e.plain;
        across.count = count;
        AddSitesAcrossOrigin(text, e.line, rapid, across);
        if (!e.plain && rapid) count = across.count;
        else count += static_cast<int64_t>(across.forward.size() + across.reverse.size());
      }
      auto each = [](const HitList* list, const std::vector<size_t>& more) {
        return [list, &more](auto&& f) {
          if (list) list->ForEach(f);
          for (size_t p : more) f(p);
        };
      };
      if (!WriteLine(lines, e.line, count, e.plain, each(forward, across.forward), each(reverse, across.reverse))) {
        run.stopped = true;
        run.failed = false;
        return run;
      }
      ++run.enzymes;
    }
    for (size_t id : ids) {
      hits[id].Clear();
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
