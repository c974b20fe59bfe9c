#include "helixor/analysis/digest.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "helixor/analysis/restriction_sites_scan.h"
#include "helixor/core/sequence_tables.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

std::string Reversed(const std::string& site) {
  std::string r = site;
  ReverseComplement(r);
  return r;
}

// Adds the 0-based boundaries of the hits that `each` gives (increasing) to `out`. The cuts
// then increase too, but on a circle some wrap round: those past the end go to the front of
// the run and those before the start to its back, so the run stays in order.
template <typename Each>
void AddEachCut(Each&& each, long offset, long n, bool circular, std::vector<size_t>& out) {
  const auto first = static_cast<std::ptrdiff_t>(out.size());
  std::vector<size_t> pastEnd, beforeStart;
  each([&](long s) {
    const long p = s + offset;
    if (p > 0 && p < n) {
      out.push_back(static_cast<size_t>(p));
    } else if (circular) {
      const long q = ((p % n) + n) % n;
      (p < 0 ? beforeStart : pastEnd).push_back(static_cast<size_t>(q));
    }
  });
  out.insert(out.begin() + first, pastEnd.begin(), pastEnd.end());
  out.insert(out.end(), beforeStart.begin(), beforeStart.end());
}

void AddCuts(const std::vector<long>& starts, long offset, long n, bool circular, std::vector<size_t>& out) {
  AddEachCut([&](auto&& f) { for (long s : starts) f(s); }, offset, n, circular, out);
}

// Each strand's cuts come in order but where the sites across the origin follow or a cut
// wraps; a frequent cutter's millions are merged rather than sorted.
void MergeCuts(std::vector<size_t>& cuts, std::ptrdiff_t mid) {
  if (std::is_sorted(cuts.begin(), cuts.begin() + mid) && std::is_sorted(cuts.begin() + mid, cuts.end())) {
    std::inplace_merge(cuts.begin(), cuts.begin() + mid, cuts.end());
  } else {
    std::sort(cuts.begin(), cuts.end());
  }
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
}

// Starts (in `text`, upper case) of the matches of `site` that run across the origin.
void AddAcross(std::string_view t, const std::string& site, std::vector<long>& out) {
  const size_t k = site.size();
  if (k < 2 || t.empty()) return;
  // The last k-1 letters joined to the first k-1: every match here runs across the origin.
  const size_t tail = std::min(k - 1, t.size());
  std::string joined(t.substr(t.size() - tail));
  while (joined.size() < tail + k - 1) joined += t.substr(0, std::min(t.size(), tail + k - 1 - joined.size()));
  std::vector<size_t> across;
  SitePattern(site).FindAll(joined, across);
  for (size_t j : across) {
    if (j < tail) out.push_back(static_cast<long>(t.size() - tail + j));
  }
}

// Starts of `site` in `text`, with the ones across the origin when circular.
std::vector<long> Hits(const SiteText& text, const std::string& site, bool plain, bool circular) {
  std::vector<size_t> starts;
  if (plain) {
    text.FindPlain(site, starts);
  } else {
    text.FindAll(SitePattern(site), starts);
  }
  std::vector<long> out(starts.begin(), starts.end());
  if (circular) AddAcross(text.Text(), site, out);
  return out;
}

}  // namespace

std::vector<size_t> CutPositions(const SiteText& text, const DigestEnzyme& enzyme, bool circular) {
  std::vector<size_t> cuts;
  const long n = static_cast<long>(text.Text().size());
  if (enzyme.site.empty() || n == 0) return cuts;
  const bool plain = SitePattern(enzyme.site).IsPlain();
  AddCuts(Hits(text, enzyme.site, plain, circular), enzyme.topCut - 1, n, circular, cuts);
  const auto mid = static_cast<std::ptrdiff_t>(cuts.size());
  if (!enzyme.palindromic) {
    // The site on the other strand: its bottom-strand cut is the cut in this strand.
    AddCuts(Hits(text, Reversed(enzyme.site), plain, circular), enzyme.bottomCut, n, circular, cuts);
  }
  MergeCuts(cuts, mid);
  return cuts;
}

std::vector<Fragment> DigestFragments(size_t length, const std::vector<EnzymeCuts>& cuts, bool circular) {
  // Every cut with the enzyme that makes it, along the sequence; where several cut at one
  // place they stay in the order of `cuts`. A genome's millions of cuts are sorted once, and
  // not at all for one enzyme, whose cuts are in order already.
  std::vector<std::pair<size_t, uint32_t>> all;
  size_t total = 0;
  for (const EnzymeCuts& c : cuts) total += c.positions.size();
  all.reserve(total);
  for (size_t i = 0; i < cuts.size(); ++i)
    for (size_t p : cuts[i].positions) all.emplace_back(p, static_cast<uint32_t>(i));
  auto byPlace = [](const std::pair<size_t, uint32_t>& x, const std::pair<size_t, uint32_t>& y) {
    return x.first < y.first;
  };
  if (!std::is_sorted(all.begin(), all.end(), byPlace)) std::stable_sort(all.begin(), all.end(), byPlace);

  // One boundary per place, the names of the enzymes cutting there joined "A/B".
  std::vector<std::pair<size_t, std::string>> b;
  for (size_t i = 0; i < all.size();) {
    const size_t place = all[i].first;
    std::string names;
    for (bool first = true; i < all.size() && all[i].first == place; ++i, first = false) {
      const EnzymeCuts& c = cuts[all[i].second];
      if (!first) names += "/";
      names += c.enzyme ? c.enzyme->name : std::string();
    }
    b.emplace_back(place, std::move(names));
  }

  std::vector<Fragment> out;
  if (length == 0) return out;
  if (b.empty()) {
    Fragment f;
    f.start = 1;
    f.end = length;
    f.length = length;
    f.circle = circular;
    out.push_back(f);
    return out;
  }
  out.reserve(b.size() + 1);
  auto piece = [&](size_t from, size_t to, const std::string& left, const std::string& right) {
    Fragment f;
    f.start = from + 1;
    f.end = to == 0 ? length : to;  // `to` is the boundary after the last base
    f.length = to > from ? to - from : to + length - from;
    f.left = left;
    f.right = right;
    out.push_back(std::move(f));
  };
  if (!circular) {
    piece(0, b.front().first, "", b.front().second);
  }
  for (size_t i = 0; i + 1 < b.size(); ++i) piece(b[i].first, b[i + 1].first, b[i].second, b[i + 1].second);
  if (circular) {
    piece(b.back().first, b.front().first, b.back().second, b.front().second);
  } else {
    piece(b.back().first, length, b.back().second, "");
  }
  return out;
}

std::vector<EnzymeCuts> CountCuts(std::string_view text, const EnzymeList& list, bool circular) {
  // Every site of the list is matched in one pass, its hits held compactly until the last
  // enzyme that asks for it has made its cuts.
  SiteBlockMatcher matcher(text);
  struct Planned {
    std::optional<size_t> forward, reverse;
    bool plain = true;
  };
  std::vector<Planned> planned(list.enzymes.size());
  for (size_t i = 0; i < list.enzymes.size(); ++i) {
    const DigestEnzyme& e = list.enzymes[i];
    if (e.site.empty() || text.empty()) continue;
    Planned& p = planned[i];
    p.plain = SitePattern(e.site).IsPlain();
    p.forward = matcher.Add(e.site, p.plain);
    if (!e.palindromic) p.reverse = matcher.Add(Reversed(e.site), p.plain);
  }
  std::vector<HitList> hits(matcher.Sites());
  std::vector<size_t> lastUser(matcher.Sites());
  std::vector<size_t> ids;
  for (size_t i = 0; i < planned.size(); ++i)
    for (const std::optional<size_t>& id : {planned[i].forward, planned[i].reverse})
      if (id) lastUser[*id] = i;
  for (size_t id = 0; id < matcher.Sites(); ++id) ids.push_back(id);
  matcher.Scan(
      ids,
      [&](size_t id, size_t first, const uint64_t* words, size_t count) {
        hits[id].AddBlock(first, words, count);
        return true;
      },
      {});

  // Only the letters a site across the origin can read are upper-cased, as the site
  // matchers see them: the text's first and last letters, or all of a short text.
  std::string origin;
  long shift = 0;
  if (circular) {
    size_t longest = 0;
    for (const DigestEnzyme& e : list.enzymes) longest = std::max(longest, e.site.size());
    if (text.size() <= 2 * longest) {
      origin = platform::UpperAsciiCopy(text);
    } else {
      // Read as a circle of its own, its origin is the text's.
      origin = platform::UpperAsciiCopy(text.substr(0, longest)) +
               platform::UpperAsciiCopy(text.substr(text.size() - longest));
      shift = static_cast<long>(text.size() - origin.size());
    }
  }
  const long n = static_cast<long>(text.size());
  std::vector<EnzymeCuts> out;
  out.reserve(list.enzymes.size());
  for (size_t i = 0; i < list.enzymes.size(); ++i) {
    const DigestEnzyme& e = list.enzymes[i];
    const Planned& p = planned[i];
    if (e.site.empty()) continue;  // names no site: nothing to cut
    EnzymeCuts cuts{&e, {}};
    if (p.forward) {
      const std::string reverse = p.reverse ? Reversed(e.site) : std::string();
      std::vector<long> forwardAcross, reverseAcross;
      if (circular) {
        AddAcross(origin, e.site, forwardAcross);
        if (p.reverse) AddAcross(origin, reverse, reverseAcross);
        for (long& s : forwardAcross) s += shift;
        for (long& s : reverseAcross) s += shift;
      }
      // Room for every cut at once: a frequent cutter's list is the largest thing held.
      cuts.positions.reserve(static_cast<size_t>(hits[*p.forward].Count()) + forwardAcross.size() +
                             (p.reverse ? static_cast<size_t>(hits[*p.reverse].Count()) + reverseAcross.size() : 0));
      auto strand = [&](size_t id, const std::vector<long>& across, long offset) {
        AddEachCut(
            [&](auto&& f) {
              hits[id].ForEach([&](size_t s) { f(static_cast<long>(s)); });
              for (long s : across) f(s);
            },
            offset, n, circular, cuts.positions);
      };
      strand(*p.forward, forwardAcross, e.topCut - 1);
      const auto mid = static_cast<std::ptrdiff_t>(cuts.positions.size());
      // The site on the other strand: its bottom-strand cut is the cut in this strand.
      if (p.reverse) strand(*p.reverse, reverseAcross, e.bottomCut);
      MergeCuts(cuts.positions, mid);
      for (const std::optional<size_t>& id : {p.forward, p.reverse})
        if (id && lastUser[*id] == i) hits[*id].Clear();
    }
    out.push_back(std::move(cuts));
  }
  return out;
}

std::vector<long> SiteStarts(const SiteText& text, const std::string& site, bool circular) {
  if (site.empty()) return {};
  return Hits(text, site, SitePattern(site).IsPlain(), circular);
}

long CutStagger(const DigestEnzyme& enzyme) {
  return static_cast<long>(enzyme.site.size()) + 1 - enzyme.topCut - enzyme.bottomCut;
}

FragmentEnd EndAt(const DigestEnzyme& enzyme, std::string_view text, size_t cut, bool circular) {
  FragmentEnd end;
  if (enzyme.site.empty()) return end;
  const long overhang = CutStagger(enzyme);
  const size_t n = text.size();
  const size_t length = static_cast<size_t>(overhang < 0 ? -overhang : overhang);
  if (overhang == 0) {
    end.kind = EndKind::Blunt;
    return end;
  }
  if (n == 0 || length > n) return end;
  // A 5' overhang runs on from the top-strand cut, a 3' one ends at it.
  const size_t from = overhang > 0 ? cut : (cut + n - length) % n;
  if (!circular && (overhang > 0 ? cut + length > n : cut < length)) return end;
  for (size_t i = 0; i < length; ++i) end.bases += text[(from + i) % n];
  end.kind = overhang > 0 ? EndKind::FivePrime : EndKind::ThreePrime;
  return end;
}

std::string EndDescription(const FragmentEnd& end) {
  switch (end.kind) {
    case EndKind::Blunt: return "blunt";
    case EndKind::FivePrime: return "5' overhang " + end.bases;
    case EndKind::ThreePrime: return "3' overhang " + end.bases;
    case EndKind::Unknown: break;
  }
  return "?";
}

std::vector<PartialPiece> PartialDigest(size_t length, const std::vector<size_t>& cuts, bool circular, double p) {
  std::vector<PartialPiece> pieces;
  const size_t k = cuts.size();
  if (length == 0 || k > kMaxPartialCuts) return pieces;
  p = std::clamp(p, 0.0, 1.0);
  if (!circular) {
    // The two ends are always there; between the ends i < j of a piece nothing is cut.
    std::vector<size_t> at;
    at.push_back(0);
    at.insert(at.end(), cuts.begin(), cuts.end());
    at.push_back(length);
    for (size_t i = 0; i + 1 < at.size(); ++i) {
      double amount = i == 0 ? 1.0 : p;
      for (size_t j = i + 1; j < at.size(); ++j) {
        const double both = amount * (j + 1 == at.size() ? 1.0 : p);
        if (both > 0) pieces.push_back({at[j] - at[i], both});
        amount *= 1 - p;  // the place j stays uncut for the longer pieces
      }
    }
    return pieces;
  }
  if (k == 0) return pieces;
  // One cut alone opens the circle to its whole length.
  pieces.push_back({length, double(k) * p * std::pow(1 - p, double(k - 1))});
  for (size_t i = 0; i < k; ++i) {
    double amount = p * p;
    for (size_t m = 0; m + 2 <= k; ++m) {
      const size_t j = (i + 1 + m) % k;
      if (amount > 0) pieces.push_back({(cuts[j] + length - cuts[i]) % length, amount});
      amount *= 1 - p;
    }
  }
  return pieces;
}

}  // namespace helixor
