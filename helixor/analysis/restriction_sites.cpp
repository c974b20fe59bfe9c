#include "helixor/analysis/restriction_sites.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <functional>
#include <limits>

#include "helixor/core/sequence_tables.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

namespace helixor {
namespace {

constexpr std::array<int8_t, 256> kDigit = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (size_t i = 0; i < BaseOrder.size(); ++i) t[static_cast<unsigned char>(BaseOrder[i])] = static_cast<int8_t>(i);
  return t;
}();

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllBases(std::string_view s) {
  for (char c : s)
    if (kDigit[static_cast<unsigned char>(c)] < 0) return false;
  return true;
}

// Calls line(text) for each line; CR LF, LF and a lone CR all end a line, and a final line
// end does not start another line.
template <typename Line>
void ForEachLine(std::string_view bytes, Line&& line) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      line(bytes.substr(start));
      return;
    }
    if (!line(bytes.substr(start, end - start))) return;
    start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
}

void AppendNumber(std::string& out, int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

}  // namespace

std::optional<EnzymeLine> ParseEnzymeLine(std::string_view line) {
  const size_t tab1 = line.find('\t');
  if (tab1 == std::string_view::npos) return std::nullopt;
  const size_t tab2 = line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos) return std::nullopt;
  EnzymeLine e;
  e.name = std::string(line.substr(0, tab1));
  e.site = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
  for (char& c : e.site) c = Upper(c);
  e.bothStrands = line.find(',') != std::string_view::npos;
  return e;
}

SiteText::SiteText(std::string_view text) : text_(text) {
  for (char& c : text_) c = Upper(c);
  const size_t n = text_.size();
  // A short text, or one with many letters other than bases (a protein, long runs of N),
  // is cheaper to scan per site than to index.
  if (n < 1024 || n >= std::numeric_limits<uint32_t>::max()) return;
  constexpr uint32_t kMask = (1u << (2 * kWord)) - 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());

  // Calls word(start, code) for each start whose word is all bases, in increasing order.
  auto forEachWord = [&](auto&& word) {
    uint32_t code = 0;
    size_t run = 0;
    for (size_t j = 0; j < n; ++j) {
      const int d = kDigit[bytes[j]];
      if (d < 0) {
        run = 0;
        code = 0;
        continue;
      }
      code = ((code << 2) | static_cast<uint32_t>(d)) & kMask;
      if (++run >= static_cast<size_t>(kWord)) word(j + 1 - kWord, code);
    }
  };

  std::vector<uint32_t> counts(size_t{1} << (2 * kWord), 0);
  size_t regular = 0;
  forEachWord([&](size_t, uint32_t code) {
    ++counts[code];
    ++regular;
  });
  if (n - regular > n / 8) return;

  bucketStart_.assign(counts.size() + 1, 0);
  for (size_t c = 0; c < counts.size(); ++c) bucketStart_[c + 1] = bucketStart_[c] + counts[c];
  positions_.resize(regular);
  irregular_.reserve(n - regular);
  std::vector<uint32_t> fill(bucketStart_.begin(), bucketStart_.end() - 1);
  size_t next = 0;
  forEachWord([&](size_t start, uint32_t code) {
    while (next < start) irregular_.push_back(static_cast<uint32_t>(next++));
    positions_[fill[code]++] = static_cast<uint32_t>(start);
    next = start + 1;
  });
  while (next < n) irregular_.push_back(static_cast<uint32_t>(next++));
  indexed_ = true;
}

// The stretch of base-only elements, at most one word long, whose words hold the fewest
// text positions; worth using only when it cuts the candidates well below a scan.
bool SiteText::ChooseAnchor(const SitePattern& pattern, Anchor& anchor) const {
  if (!indexed_) return false;
  const size_t m = pattern.size();
  double best = 1.0 / 16;
  bool found = false;
  for (size_t o = 0; o < m; ++o) {
    double share = 1.0;
    size_t combos = 1;
    for (size_t w = 1; w <= static_cast<size_t>(kWord) && o + w <= m; ++w) {
      const size_t e = o + w - 1;
      if (!pattern.IsBaseOnly(e)) break;
      const int bases = std::popcount(pattern.BaseMask(e));
      share *= bases / 4.0;
      combos *= static_cast<size_t>(bases);
      if (combos > 1024) break;
      if (share < best || (!found && share <= best)) {
        best = share;
        anchor = {o, w};
        found = true;
      }
    }
  }
  return found;
}

template <typename Visit>
void SiteText::VisitMatches(const SitePattern& pattern, const Anchor& anchor, Visit&& visit) const {
  const size_t n = text_.size(), m = pattern.size();
  auto test = [&](size_t q) {
    if (q < anchor.offset) return true;
    const size_t p = q - anchor.offset;
    if (p + m > n || !pattern.MatchesAt(text_, p)) return true;
    return visit(p);
  };
  // Each combination of the anchor's bases names one run of consecutive words.
  std::vector<int> digits[kWord];
  for (size_t i = 0; i < anchor.length; ++i)
    for (int d = 0; d < 4; ++d)
      if (pattern.BaseMask(anchor.offset + i) & (1 << d)) digits[i].push_back(d);
  std::vector<size_t> pick(anchor.length, 0);
  const int shift = 2 * (kWord - static_cast<int>(anchor.length));
  for (;;) {
    uint32_t prefix = 0;
    for (size_t i = 0; i < anchor.length; ++i) prefix = (prefix << 2) | static_cast<uint32_t>(digits[i][pick[i]]);
    const uint32_t lo = bucketStart_[prefix << shift], hi = bucketStart_[(prefix + 1) << shift];
    for (uint32_t k = lo; k < hi; ++k)
      if (!test(positions_[k])) return;
    size_t i = anchor.length;
    while (i > 0 && ++pick[i - 1] == digits[i - 1].size()) pick[--i] = 0;
    if (i == 0) break;
  }
  for (uint32_t q : irregular_)
    if (!test(q)) return;
}

void SiteText::FindAll(const SitePattern& pattern, std::vector<size_t>& starts) const {
  starts.clear();
  if (pattern.size() == 0) return;
  Anchor anchor;
  if (!ChooseAnchor(pattern, anchor)) {
    pattern.FindAll(text_, starts);
    return;
  }
  VisitMatches(pattern, anchor, [&](size_t p) {
    starts.push_back(p);
    return true;
  });
  if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
}

bool SiteText::Occurs(const SitePattern& pattern) const {
  if (pattern.size() == 0) return false;
  Anchor anchor;
  if (!ChooseAnchor(pattern, anchor)) return pattern.OccursIn(text_);
  bool found = false;
  VisitMatches(pattern, anchor, [&](size_t) {
    found = true;
    return false;
  });
  return found;
}

void SiteText::FindPlain(std::string_view site, std::vector<size_t>& starts) const {
  starts.clear();
  if (site.empty() || site.size() > text_.size()) return;
  if (AllBases(site)) {
    // Made of A, C, G and T only, the site as a pattern is the same plain text.
    FindAll(SitePattern(site), starts);
    return;
  }
  const std::boyer_moore_horspool_searcher searcher(site.begin(), site.end());
  auto from = text_.begin();
  for (;;) {
    auto hit = std::search(from, text_.end(), searcher);
    if (hit == text_.end()) break;
    starts.push_back(static_cast<size_t>(hit - text_.begin()));
    from = hit + 1;
  }
}

EnzymeSites FindEnzymeSites(const SiteText& text, const EnzymeLine& enzyme, bool rapid) {
  EnzymeSites r;
  // An empty site names no site at all; it must not be found at every position.
  if (enzyme.site.empty()) return r;
  const SitePattern forward(enzyme.site);
  r.plain = forward.IsPlain();
  std::string reverse;
  if (enzyme.bothStrands) {
    reverse = enzyme.site;
    ReverseComplement(reverse);
  }
  if (r.plain) {
    text.FindPlain(enzyme.site, r.forward);
    if (enzyme.bothStrands) text.FindPlain(reverse, r.reverse);
    r.count = static_cast<int64_t>(r.forward.size() + r.reverse.size());
    return r;
  }
  if (rapid) {
    const bool occurs = text.Occurs(forward) || (enzyme.bothStrands && text.Occurs(SitePattern(reverse)));
    r.count = occurs ? -1 : 0;
    return r;
  }
  text.FindAll(forward, r.forward);
  if (enzyme.bothStrands) text.FindAll(SitePattern(reverse), r.reverse);
  r.count = static_cast<int64_t>(r.forward.size() + r.reverse.size());
  return r;
}

void AppendResultLine(std::string& out, const EnzymeLine& enzyme, const EnzymeSites& sites) {
  out += enzyme.name;
  out += '\t';
  out += enzyme.site;
  out += "\t[";
  AppendNumber(out, sites.count);
  out += ']';
  for (size_t p : sites.forward) {
    out += "\t ";
    AppendNumber(out, static_cast<int64_t>(p) + 1);
  }
  for (size_t p : sites.reverse) {
    out += "\t ";
    AppendNumber(out, static_cast<int64_t>(p) + 1);
    if (sites.plain) out += '.';
  }
  out += "\r\n";
}

SiteSearchRun SearchSitesInText(std::string_view text, std::string_view list, bool rapid,
                                const std::function<void(const std::string&)>& showEnzyme) {
  SiteSearchRun run;
  const SiteText indexed(text);
  ForEachLine(list, [&](std::string_view line) {
    std::optional<EnzymeLine> enzyme = ParseEnzymeLine(line);
    if (!enzyme) {
      run.failed = true;
      return false;
    }
    if (showEnzyme) showEnzyme(enzyme->name);
    AppendResultLine(run.output, *enzyme, FindEnzymeSites(indexed, *enzyme, rapid));
    ++run.enzymes;
    return true;
  });
  return run;
}

std::string EnzymeListPath(const std::string& setting, const std::string& programDir) {
  if (setting.find('/') != std::string::npos) return setting;
  return platform::ResolveIgnoringCase(programDir, setting);
}

SiteSearchOutcome SearchRestrictionSites(WorkbenchState& state, const Settings& settings,
                                         const ResultHooks& hooks) {
  SiteSearchOutcome outcome;
  auto fail = [&](std::string message) {
    outcome.message = std::move(message);
    if (hooks.showMessage) hooks.showMessage(outcome.message);
    return outcome;
  };
  if (state.sequenceView == 0 && hooks.showSequence) hooks.showSequence();
  if (state.resPath.empty()) return fail(NoSequenceFileMessage);

  const std::string listPath = EnzymeListPath(settings.resenzFile, state.programDir);
  std::string list;
  if (!platform::ReadWholeFile(listPath, list)) return fail(listPath + EnzymeListNotFoundSuffix);

  SiteSearchRun run = SearchSitesInText(state.editorText, list, settings.resenzMode == 1, hooks.showEnzyme);
  outcome.enzymes = run.enzymes;
  // Lines searched before a bad line are kept, as they would be in a file written line by line.
  platform::WriteResult written = platform::WriteFileAtomically(state.resPath, run.output);
  if (!written) return fail(written.message);
  outcome.written = true;
  if (run.failed) return fail(listPath + EnzymeListNotFoundSuffix);
  outcome.completed = true;
  if (settings.openEditor == 1 && hooks.startViewer) hooks.startViewer(settings.editor, state.resPath);
  return outcome;
}

}  // namespace helixor
