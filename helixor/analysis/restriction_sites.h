#pragma once
// Mapping the recognition site of every enzyme of an enzyme list onto the sequence: one
// line per enzyme in the ".res" file, with the hit positions on one strand, or on both
// when the list line holds a comma.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/analysis/enzyme_list.h"
#include "helixor/core/site_pattern.h"

namespace helixor {

// The sequence upper-cased, with one bitmap per letter built once. A site is matched by
// AND-ing the letter bitmaps of its elements, each shifted by the element's offset, 64
// positions a word: one sequential pass of a few word operations per element, whatever
// the site, with the hits coming out in increasing order.
class SiteText {
 public:
  explicit SiteText(std::string_view text);

  std::string_view Text() const { return text_; }

  // Every 0-based start of `pattern`, increasing.
  void FindAll(const SitePattern& pattern, std::vector<size_t>& starts) const;
  bool Occurs(const SitePattern& pattern) const;
  // Every 0-based start of `site` taken as plain text (overlapping hits included).
  void FindPlain(std::string_view site, std::vector<size_t>& starts) const;
  // The same starts kept as words: (first start of 64, a bit per start that matches), in
  // increasing order. Where a site is found every few letters this takes a fraction of
  // the room of one number per hit.
  using HitWords = std::vector<std::pair<size_t, uint64_t>>;
  void FindAllWords(const SitePattern& pattern, HitWords& words) const;
  void FindPlainWords(std::string_view site, HitWords& words) const;

 private:
  struct Element {
    size_t offset = 0;
    const uint64_t* bits = nullptr;  // positions whose letter the element accepts
    int digit = -1;                  // the base, when the element is exactly one base
  };
  const uint64_t* ByteBits(unsigned char c) const;
  const uint64_t* BaseBits(uint8_t mask) const;
  // Positions holding base d1 followed by base d2.
  const uint64_t* PairBits(int d1, int d2) const;
  // Neighbouring single-base elements taken two at a time: half the work per site.
  std::vector<Element> Paired(std::vector<Element> elements) const;
  std::vector<Element> PatternElements(const SitePattern& pattern) const;
  std::vector<Element> PlainElements(std::string_view site) const;
  // Calls hits(firstStart, word) for each word of 64 starts that holds a match, in order,
  // until it returns false.
  template <typename Hits>
  void Match(const std::vector<Element>& elements, size_t length, Hits&& hits) const;

  std::string text_;
  size_t words_ = 0;  // words per bitmap, with room for the shifted reads past the end
  // Built on first use (the bases in the constructor); the text never changes.
  mutable std::vector<std::vector<uint64_t>> byteBits_ = std::vector<std::vector<uint64_t>>(256);
  mutable std::vector<std::vector<uint64_t>> baseBits_ = std::vector<std::vector<uint64_t>>(16);
  mutable std::vector<std::vector<uint64_t>> pairBits_ = std::vector<std::vector<uint64_t>>(16);
};

struct EnzymeSites {
  int64_t count = 0;            // -1 in rapid mode for a pattern site that occurs
  bool plain = true;            // decided from the site as read
  std::vector<size_t> forward;  // 0-based starts of the first pass
  std::vector<size_t> reverse;  // of the second pass (reverse complement)
};

EnzymeSites FindEnzymeSites(const SiteText& text, const EnzymeLine& enzyme, bool rapid);
// The same into `sites`, reusing its lists.
void FindEnzymeSites(const SiteText& text, const EnzymeLine& enzyme, bool rapid, EnzymeSites& sites);

// Appends name, TAB, site, TAB, "[count]" and a TAB and " position" per hit (a "." after
// a second-pass plain hit), then CR LF.
void AppendResultLine(std::string& out, const EnzymeLine& enzyme, const EnzymeSites& sites);

struct SiteSearchRun {
  std::string output;   // the result lines (SearchSitesInText only)
  size_t enzymes = 0;   // lines searched
  bool failed = false;  // a line with fewer than two TABs ended the search
  bool stopped = false; // `write` refused a line
  size_t passes = 0;    // over the sequence
};

// Searches every enzyme of `list` in `text`. When the list stopped at a line that is no
// enzyme line, or is a site list, `failed` is set after the enzymes before it are searched.
// All sites are matched together in one pass over the text, or in a few when their hits
// would hold more than `heldHitBytes` (0: about the text's own size); each result line goes
// to `write` in the list's order, on this thread (as is showEnzyme). On a circular text the
// sites across the origin follow each pass's other hits. The text is scanned in stripes of
// `stripeLetters` (rounded down to whole blocks; 0: a few per core) side by side, and the
// lines are made side by side a few ahead of the one being written.
SiteSearchRun SearchSites(std::string_view text, const EnzymeList& list, bool rapid,
                          const std::function<void(const std::string&)>& showEnzyme,
                          const std::function<bool(std::string_view line)>& write, bool circular = false,
                          size_t heldHitBytes = 0, size_t stripeLetters = 0);

// The same over the bytes of a list (CR LF, LF or CR line ends), read by ParseEnzymeList.
SiteSearchRun SearchSites(std::string_view text, std::string_view list, bool rapid,
                          const std::function<void(const std::string&)>& showEnzyme,
                          const std::function<bool(std::string_view line)>& write, bool circular = false,
                          size_t heldHitBytes = 0, size_t stripeLetters = 0);

// The same, collecting the lines in `output`.
SiteSearchRun SearchSitesInText(std::string_view text, std::string_view list, bool rapid,
                                const std::function<void(const std::string&)>& showEnzyme = {}, bool circular = false);

}  // namespace helixor
