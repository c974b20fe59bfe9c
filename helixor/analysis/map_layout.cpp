#include "helixor/analysis/map_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();
constexpr size_t kLabelChars = 28;  // longer names are cut, the whole one is in the hover text

enum class CodonKind { Other, Start, Stop };

struct CodonReader {
  std::string_view s;
  const CodeChoice& code;
  CodonKind At(size_t q) const {  // q may run past the end on a circle
    const size_t n = s.size();
    const char a = s[q % n], b = s[(q + 1) % n], c = s[(q + 2) % n];
    const int x = kCodonDigit[static_cast<unsigned char>(a)], y = kCodonDigit[static_cast<unsigned char>(b)],
              z = kCodonDigit[static_cast<unsigned char>(c)];
    if ((x | y | z) < 0) return CodonKind::Other;  // an ambiguous codon neither starts nor stops
    if (code.Table().amino[static_cast<size_t>(CodonIndex(x, y, z))] == '*') return CodonKind::Stop;
    return IsStartCodon(code, a, b, c) ? CodonKind::Start : CodonKind::Other;
  }
};

// ORFs of one strand as spans of `s` (start may be followed by a run across the origin).
void StrandOrfs(std::string_view s, bool circular, size_t minLength, const CodeChoice& code,
                const std::function<void(size_t, size_t)>& emit) {
  const size_t n = s.size();
  if (n < 3) return;
  const CodonReader read{s, code};
  auto walk = [&](size_t q, size_t last, size_t& open) {
    for (; q <= last; q += 3) {
      const CodonKind k = read.At(q);
      if (k == CodonKind::Stop) {
        if (open != kNone && q + 3 - open >= minLength && q + 3 - open <= n) emit(open % n, q + 3 - open);
        open = kNone;
      } else if (k == CodonKind::Start && open == kNone) {
        open = q;
      }
    }
  };
  if (!circular) {
    for (size_t f = 0; f < 3 && f + 3 <= n; ++f) {
      size_t open = kNone;
      walk(f, n - 3 - (n - 3 - f) % 3, open);  // an ORF running off the end is not complete
    }
    return;
  }
  // On a circle the codons of a frame go on across the origin: three cycles of n bases when
  // n is a multiple of 3, else one of 3n. Each is read once round from just after a stop.
  const size_t cycles = n % 3 == 0 ? 3 : 1;
  const size_t codons = n % 3 == 0 ? n / 3 : n;
  for (size_t c0 = 0; c0 < cycles; ++c0) {
    size_t first = kNone;
    for (size_t k = 0; k < codons && first == kNone; ++k)
      if (read.At(c0 + 3 * k) == CodonKind::Stop) first = k;
    if (first == kNone) continue;  // no stop anywhere in this frame
    size_t open = kNone;
    walk(c0 + 3 * (first + 1), c0 + 3 * (first + codons), open);
  }
}

std::string Cut(std::string text) {
  // A control character from the file would make no sense on the map and no valid SVG.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  if (text.size() > kLabelChars) {
    text.resize(kLabelChars - 3);
    text += "...";
  }
  return text;
}

std::string Thousands(size_t v) {
  const std::string digits = std::to_string(v);
  std::string s;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
    s += digits[i];
  }
  return s;
}

}  // namespace

std::vector<Orf> FindOrfs(std::string_view text, bool circular, size_t minLength, const CodeChoice& code) {
  std::vector<Orf> orfs;
  const size_t n = text.size();
  if (minLength == 0) return orfs;
  StrandOrfs(text, circular, minLength, code, [&](size_t start, size_t length) {
    orfs.push_back({start, length, Strand::Forward});
  });
  std::string rc(text);
  ReverseComplement(rc);
  // A span of the reverse complement from a (length l) is the forward span ending at n - a.
  StrandOrfs(rc, circular, minLength, code, [&](size_t a, size_t length) {
    orfs.push_back({(2 * n - a - length) % n, length, Strand::Reverse});
  });
  std::sort(orfs.begin(), orfs.end(), [](const Orf& a, const Orf& b) {
    return a.start != b.start ? a.start < b.start : a.strand < b.strand;
  });
  return orfs;
}

MapData BuildMap(std::string name, std::string_view text, const std::vector<Feature>& features,
                 const EnzymeList* list, const MapOptions& options) {
  MapData map;
  map.name = std::move(name);
  map.length = text.size();
  map.circular = options.circular;
  const size_t n = text.size();
  for (const Feature& f : features) {
    if (!f.readable || f.ranges.empty()) {
      ++map.unreadable;
      continue;
    }
    if (f.key == "source" && f.Start() == 0 && f.End() >= n) continue;
    MapItem item;
    item.kind = MapItemKind::Feature;
    item.key = f.key;
    const std::string name = f.Name();
    item.label = Cut(name.empty() ? f.key : name);
    item.strand = f.FeatureStrand();
    size_t bases = 0;
    for (const FeatureRange& r : f.ranges) {
      if (r.start >= n) continue;  // a location past the end of the sequence
      const size_t end = std::min(r.end, n);
      item.pieces.push_back({r.start, end - r.start});
      bases += end - r.start;
    }
    if (item.pieces.empty()) {
      ++map.unreadable;
      continue;
    }
    std::sort(item.pieces.begin(), item.pieces.end(), [](const MapPiece& a, const MapPiece& b) { return a.start < b.start; });
    const size_t start = std::min(f.Start(), n), end = std::min(f.End(), n);
    item.select = {start, end - start};  // a joined location selects its whole span
    item.info = f.key + (name.empty() ? "" : " " + name) + "  " + f.location + "  (" + Thousands(bases) + " bp)";
    map.items.push_back(std::move(item));
  }
  if (list) {
    std::vector<EnzymeCuts> cutting = CountCuts(text, *list, options.circular);
    std::erase_if(cutting, [&](const EnzymeCuts& e) {
      const size_t k = e.positions.size();
      return k == 0 || (!options.allEnzymes && k > options.maxCuts);
    });
    // When not all can be drawn the rarest cutters are; an enzyme is drawn whole or not at
    // all, and the items keep the list's order.
    std::vector<size_t> byCount(cutting.size());
    for (size_t i = 0; i < byCount.size(); ++i) byCount[i] = i;
    std::stable_sort(byCount.begin(), byCount.end(), [&](size_t a, size_t b) {
      return cutting[a].positions.size() < cutting[b].positions.size();
    });
    std::vector<bool> keep(cutting.size(), false);
    size_t drawn = 0;
    for (size_t i : byCount) {
      const size_t k = cutting[i].positions.size();
      if (drawn + k > options.maxSites) {
        map.sitesLeftOut += k;
      } else {
        drawn += k;
        keep[i] = true;
      }
    }
    for (size_t i = 0; i < cutting.size(); ++i) {
      if (!keep[i]) continue;
      const EnzymeCuts& e = cutting[i];
      const size_t k = e.positions.size();
      for (size_t pos : e.positions) {
        MapItem item;
        item.kind = MapItemKind::Site;
        item.key = "site";
        item.label = Cut(e.enzyme->name);
        item.cut = pos;
        item.cuts = k;
        item.select = {pos, 0};  // the caret at the cut
        item.info = e.enzyme->name + " " + e.enzyme->site + "  cuts after " + Thousands(pos) + "  (" + std::to_string(k) +
                    (k == 1 ? " cut)" : " cuts)");
        map.items.push_back(std::move(item));
      }
    }
  }
  std::vector<Orf> orfs = FindOrfs(text, options.circular, options.orfMinLength, options.code);
  if (orfs.size() > options.maxOrfs) {
    // The longest are kept, in their order along the sequence.
    std::vector<Orf> kept = orfs;
    std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(options.maxOrfs), kept.end(),
                     [](const Orf& a, const Orf& b) { return a.length > b.length; });
    kept.resize(options.maxOrfs);
    std::sort(kept.begin(), kept.end(), [](const Orf& a, const Orf& b) {
      return a.start != b.start ? a.start < b.start : a.strand < b.strand;
    });
    map.orfsLeftOut = orfs.size() - kept.size();
    orfs = std::move(kept);
  }
  for (const Orf& o : orfs) {
    MapItem item;
    item.kind = MapItemKind::Orf;
    item.key = "ORF";
    item.strand = o.strand;
    item.pieces.push_back({o.start, o.length});
    item.select = {o.start, std::min(o.length, n - o.start)};
    const size_t last = (o.start + o.length - 1) % n;
    item.info = std::string("ORF ") + (o.strand == Strand::Forward ? "+" : "-") + "  " + Thousands(o.start + 1) + ".." +
                Thousands(last + 1) + "  (" + Thousands(o.length) + " bp, " + Thousands(o.length / 3 - 1) + " aa)";
    map.items.push_back(std::move(item));
  }
  return map;
}

// ---------------------------------------------------------------------------------------
// Placement.

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLane = 9;      // thickness of a feature arrow
constexpr double kLaneGap = 3;
constexpr double kMargin = 8;
constexpr size_t kMaxLanes = 16;  // per strand on a line; beyond, arrows share the last lane

// A round step for marks about `want` bases apart: 1, 2 or 5 times a power of ten.
size_t NiceStep(double want) {
  double p = 1;
  while (p * 10 <= want) p *= 10;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (p * m >= want) return static_cast<size_t>(p * m);
  return static_cast<size_t>(p * 10);
}

std::string PositionText(size_t pos, size_t step) {
  if (step >= 1000000 && pos % 1000000 == 0) return std::to_string(pos / 1000000) + " Mb";
  if (step >= 100000 && pos % 100000 == 0 && pos >= 1000000) {
    return std::to_string(pos / 1000000) + "." + std::to_string(pos / 100000 % 10) + " Mb";
  }
  if (step >= 1000 && pos % 1000 == 0) return std::to_string(pos / 1000) + " kb";
  return std::to_string(pos);
}

// Spreads boxes of height h in one column: tops as near the wanted ones as they can be, in
// the same order, none overlapping, all within [lo, hi].
std::vector<double> Spread(const std::vector<double>& wanted, double h, double lo, double hi) {
  struct Cluster {
    size_t first, count;
    double sum;  // of wanted[i] - (i - first) * h
    double top;
  };
  std::vector<Cluster> clusters;
  auto place = [&](Cluster& c) {
    c.top = std::clamp(c.sum / double(c.count), lo, std::max(lo, hi - double(c.count) * h));
  };
  for (size_t i = 0; i < wanted.size(); ++i) {
    Cluster c{i, 1, wanted[i], 0};
    place(c);
    while (!clusters.empty() && clusters.back().top + double(clusters.back().count) * h > c.top) {
      Cluster prev = clusters.back();
      clusters.pop_back();
      // Every member's wanted top, counted back to the merged cluster's first.
      prev.sum += c.sum - double(c.count) * double(c.first - prev.first) * h;
      prev.count += c.count;
      c = prev;
      place(c);
    }
    clusters.push_back(c);
  }
  std::vector<double> tops(wanted.size());
  for (const Cluster& c : clusters)
    for (size_t j = 0; j < c.count; ++j) tops[c.first + j] = c.top + double(j) * h;
  return tops;
}

// Lanes of arcs or boxes: an extent goes into the first lane where it keeps `gap` from
// what is there. `wrap` is the period on a circle (0 on a line), where an extent may run
// past it.
class Lanes {
 public:
  Lanes(size_t max, double gap, double wrap) : max_(max), gap_(gap), wrap_(wrap) {}
  // The lane taken, or kNone when none has room (the caller decides).
  size_t Fit(double a, double b) {
    for (size_t i = 0; i < lanes_.size(); ++i) {
      if (Free(lanes_[i], a, b)) {
        Take(lanes_[i], a, b);
        return i;
      }
    }
    if (lanes_.size() < max_) {
      lanes_.emplace_back();
      Take(lanes_.back(), a, b);
      return lanes_.size() - 1;
    }
    return kNone;
  }
  // Into the last lane, over what is there.
  size_t Force() {
    if (lanes_.empty()) lanes_.emplace_back();
    return lanes_.size() - 1;
  }
  size_t Count() const { return lanes_.size(); }

 private:
  using Lane = std::map<double, double>;  // left -> right, none overlapping
  static bool FreeOne(const Lane& lane, double a, double b) {
    auto next = lane.lower_bound(a);
    if (next != lane.end() && next->first < b) return false;
    return next == lane.begin() || std::prev(next)->second <= a;
  }
  bool Free(const Lane& lane, double a, double b) const {
    a -= gap_;
    b += gap_;
    if (wrap_ > 0 && b > wrap_) return FreeOne(lane, a, wrap_) && FreeOne(lane, -1, b - wrap_);
    if (wrap_ > 0 && a < 0) return FreeOne(lane, 0, b) && FreeOne(lane, wrap_ + a, wrap_ + 1);
    return FreeOne(lane, a, b);
  }
  void Take(Lane& lane, double a, double b) const {
    if (wrap_ > 0 && b > wrap_) {
      lane[a] = wrap_;
      lane[0] = b - wrap_;
    } else {
      lane[a] = b;
    }
  }
  size_t max_;
  double gap_, wrap_;
  std::vector<Lane> lanes_;
};

size_t Group(const MapItem& item) {
  if (item.kind == MapItemKind::Orf) return 2;
  return item.strand == Strand::Forward ? 0 : 1;
}

// Which labels are kept when not all find room: features (the longest first), then the
// sites of the rarest cutters, then by position.
struct Priority {
  const MapData& map;
  size_t Span(const MapItem& it) const {
    size_t s = 0;
    for (const MapPiece& p : it.pieces) s += p.length;
    return s;
  }
  bool operator()(size_t a, size_t b) const {
    const MapItem& x = map.items[a];
    const MapItem& y = map.items[b];
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.kind == MapItemKind::Site) return x.cuts != y.cuts ? x.cuts < y.cuts : a < b;
    const size_t sx = Span(x), sy = Span(y);
    return sx != sy ? sx > sy : a < b;
  }
};

MapPoint Polar(const MapLayout& m, double deg, double r) {
  const double t = deg * kPi / 180;
  return {m.cx + r * std::sin(t), m.cy - r * std::cos(t)};
}

double TextWidth(const MapFont& font, std::string_view text) {
  return font.width ? font.width(text) : 7.0 * double(text.size());
}

void LayoutCircle(const MapData& map, const MapFont& font, MapLayout& m) {
  const double n = double(std::max<size_t>(map.length, 1));
  const double h = font.height;
  auto deg = [&](double pos) { return 360.0 * pos / n; };
  double widest = 0;
  for (const MapItem& it : map.items)
    if (!it.label.empty()) widest = std::max(widest, TextWidth(font, it.label));
  const double labelRoom = std::min(widest, std::min(m.width, m.height) * 0.22) + 16;

  // Lanes by angle: forward arrows outside the backbone, the others and the ORFs inside.
  struct Placed {
    size_t item, piece, lane;
    double a0, a1;
  };
  std::vector<Placed> placed;
  std::vector<size_t> order;
  for (size_t i = 0; i < map.items.size(); ++i)
    if (!map.items[i].pieces.empty()) order.push_back(i);
  std::sort(order.begin(), order.end(), Priority{map});  // the longest arrows nearest the backbone
  std::array<Lanes, 3> lanes{Lanes(4, 0.6, 360), Lanes(4, 0.6, 360), Lanes(3, 0.6, 360)};
  for (size_t i : order) {
    const MapItem& it = map.items[i];
    // The pieces of one feature share a lane, so a join reads as one arrow.
    double a = 1e9, b = -1e9;
    for (const MapPiece& p : it.pieces) {
      a = std::min(a, deg(double(p.start)));
      b = std::max(b, deg(double(p.start + p.length)));
    }
    b = std::max(b, a + 0.4);
    Lanes& group = lanes[Group(it)];
    size_t lane = group.Fit(a, b);
    if (lane == kNone) lane = group.Force();
    for (size_t p = 0; p < it.pieces.size(); ++p) {
      const double p0 = deg(double(it.pieces[p].start));
      placed.push_back({i, p, lane, p0, std::max(p0 + 0.4, deg(double(it.pieces[p].start + it.pieces[p].length)))});
    }
  }
  const double step = kLane + kLaneGap;
  const double outside = double(lanes[0].Count()) * step + 6;
  m.cx = m.width / 2;
  m.cy = m.height / 2;
  m.radius = std::max(std::min(m.width, m.height) * 0.16, std::min(m.width / 2 - labelRoom, m.height / 2) - kMargin - outside - 10);
  const double R = m.radius;
  const double inner1 = R - 4;                                 // reverse lanes from here inwards
  const double inner2 = inner1 - double(lanes[1].Count()) * step;  // ORF lanes
  const double rulerR = inner2 - double(lanes[2].Count()) * step - 2;
  for (const Placed& p : placed) {
    const MapItem& it = map.items[p.item];
    MapShape s;
    s.item = p.item;
    s.a0 = p.a0;
    s.a1 = p.a1;
    const size_t g = Group(it);
    if (g == 0) {
      s.r0 = R + 4 + double(p.lane) * step;
    } else {
      s.r0 = (g == 1 ? inner1 : inner2) - double(p.lane) * step - kLane;
    }
    s.r1 = s.r0 + kLane;
    if (it.strand == Strand::Forward && p.piece + 1 == it.pieces.size()) s.arrow = 1;
    if (it.strand == Strand::Reverse && p.piece == 0) s.arrow = -1;
    m.shapes.push_back(s);
  }

  const double labelR = R + outside + 8;
  std::vector<MapPoint> anchor(map.items.size());
  std::vector<double> angle(map.items.size(), 0);
  // A feature's label points at the middle of its first piece.
  std::vector<bool> seen(map.items.size(), false);
  for (const MapShape& s : m.shapes) {
    if (seen[s.item]) continue;
    seen[s.item] = true;
    angle[s.item] = (s.a0 + s.a1) / 2;
    anchor[s.item] = Polar(m, angle[s.item], s.r1 + 1);
  }
  for (size_t i = 0; i < map.items.size(); ++i) {
    const MapItem& it = map.items[i];
    if (it.kind != MapItemKind::Site) continue;
    const double a = deg(double(it.cut));
    MapTick t;
    t.item = i;
    t.from = Polar(m, a, R - 5);
    t.to = Polar(m, a, R + 5);
    m.ticks.push_back(t);
    angle[i] = a;
    anchor[i] = Polar(m, a, R + 5);
  }

  // Labels in two columns, right and left of the circle, each box beyond the ring of
  // radius labelR; within a column the boxes keep the order of their angles.
  std::vector<size_t> wantLabel;
  for (size_t i = 0; i < map.items.size(); ++i)
    if (!map.items[i].label.empty()) wantLabel.push_back(i);
  std::sort(wantLabel.begin(), wantLabel.end(), Priority{map});
  const double lo = kMargin, hi = m.height - kMargin;
  const size_t room = h > 0 ? static_cast<size_t>((hi - lo) / h) : 0;
  const size_t leftRoom = h > 0 ? static_cast<size_t>((hi - lo - h - 6) / h) : 0;
  std::array<std::vector<size_t>, 2> side;
  for (size_t i : wantLabel) {
    const double a = std::fmod(angle[i], 360.0);
    auto& col = side[a < 180 ? 0 : 1];
    if (col.size() < (a < 180 ? room : leftRoom)) {
      col.push_back(i);
    } else {
      ++m.hiddenLabels;
    }
  }
  for (size_t s = 0; s < 2; ++s) {
    auto& col = side[s];
    // Down the right column the angle grows; down the left one it falls.
    std::sort(col.begin(), col.end(), [&](size_t a, size_t b) {
      const double ya = m.cy - labelR * std::cos(angle[a] * kPi / 180), yb = m.cy - labelR * std::cos(angle[b] * kPi / 180);
      return ya != yb ? ya < yb : a < b;
    });
    std::vector<double> wanted;
    for (size_t i : col) wanted.push_back(m.cy - labelR * std::cos(angle[i] * kPi / 180) - h / 2);
    // The foot of the left column is kept for the line that counts the names left off.
    const std::vector<double> tops = Spread(wanted, h, lo, s == 1 ? hi - h - 6 : hi);
    for (size_t k = 0; k < col.size(); ++k) {
      const MapItem& it = map.items[col[k]];
      MapLabel l;
      l.item = col[k];
      l.text = it.label;
      l.w = TextWidth(font, it.label);
      l.h = h;
      l.y = tops[k];
      const double d0 = l.y - m.cy, d1 = l.y + h - m.cy;
      const double dy = (d0 <= 0 && d1 >= 0) ? 0 : std::min(std::abs(d0), std::abs(d1));
      const double dx = dy < labelR ? std::sqrt(labelR * labelR - dy * dy) : 0;
      l.x = s == 0 ? m.cx + dx + 2 : m.cx - dx - 2 - l.w;
      l.from = anchor[col[k]];
      l.to = {s == 0 ? l.x - 1 : l.x + l.w + 1, l.y + h / 2};
      m.labels.push_back(l);
    }
  }

  // Ruler inside everything else, with the molecule's name in the middle.
  const size_t stepBases = NiceStep(n / 10);
  for (size_t pos = 0; pos < map.length; pos += stepBases) {
    RulerMark r;
    r.from = Polar(m, deg(double(pos)), rulerR);
    r.to = Polar(m, deg(double(pos)), rulerR - 5);
    r.text = pos == 0 ? "1" : PositionText(pos, stepBases);
    r.at = Polar(m, deg(double(pos)), rulerR - 7 - h * 0.9);
    m.ruler.push_back(r);
  }
}

void LayoutLine(const MapData& map, const MapFont& font, MapLayout& m) {
  const double h = font.height;
  const double span = double(std::max<size_t>(m.to - m.from, 1));
  m.x0 = kMargin + 4;
  m.x1 = m.width - kMargin - 4;
  const double scale = (m.x1 - m.x0) / span;
  auto X = [&](double pos) { return m.x0 + (pos - double(m.from)) * scale; };

  // Site labels in rows above the backbone: the rarest cutters first, each in the lowest row
  // where it overlaps nothing.
  constexpr size_t kSiteRows = 8;
  std::vector<size_t> sites;
  for (size_t i = 0; i < map.items.size(); ++i) {
    const MapItem& it = map.items[i];
    if (it.kind == MapItemKind::Site && it.cut >= m.from && it.cut <= m.to) sites.push_back(i);
  }
  std::sort(sites.begin(), sites.end(), Priority{map});
  std::vector<std::map<double, double>> rows(kSiteRows);  // left -> right of each box
  auto free = [](const std::map<double, double>& row, double a, double b) {
    auto next = row.lower_bound(a);
    if (next != row.end() && next->first < b) return false;
    if (next != row.begin() && std::prev(next)->second > a) return false;
    return true;
  };
  struct SiteLabel {
    size_t item, row;
    double x, w;
  };
  std::vector<SiteLabel> siteLabels;
  size_t usedRows = 0;
  for (size_t i : sites) {
    const MapItem& it = map.items[i];
    const double w = TextWidth(font, it.label);
    const double x = std::clamp(X(double(it.cut)) - w / 2, 1.0, std::max(1.0, m.width - w - 1));
    size_t row = 0;
    while (row < kSiteRows && !free(rows[row], x - 2, x + w + 2)) ++row;
    if (row == kSiteRows) {
      ++m.hiddenLabels;
      continue;
    }
    rows[row][x - 2] = x + w + 2;
    usedRows = std::max(usedRows, row + 1);
    siteLabels.push_back({i, row, x, w});
  }
  const double titleBottom = kMargin + h + 4;
  m.y = titleBottom + double(usedRows) * h + (usedRows ? 10 : 4) + 6;
  for (const SiteLabel& s : siteLabels) {
    MapLabel l;
    l.item = s.item;
    l.text = map.items[s.item].label;
    l.x = s.x;
    l.w = s.w;
    l.h = h;
    l.y = m.y - 16 - double(s.row + 1) * h;
    const double x = X(double(map.items[s.item].cut));
    l.from = {x, m.y - 6};
    l.to = {std::clamp(x, l.x, l.x + l.w), l.y + h};
    m.labels.push_back(l);
    m.ticks.push_back({s.item, {x, m.y - 6}, {x, m.y + 6}});
  }
  for (size_t i : sites) {  // sites whose label found no room keep their tick
    if (std::none_of(siteLabels.begin(), siteLabels.end(), [&](const SiteLabel& s) { return s.item == i; })) {
      const double x = X(double(map.items[i].cut));
      m.ticks.push_back({i, {x, m.y - 6}, {x, m.y + 6}});
    }
  }

  // Ruler under the backbone.
  const size_t stepBases = NiceStep(90 / scale);
  for (size_t pos = (m.from + stepBases - 1) / stepBases * stepBases; pos <= m.to; pos += stepBases) {
    RulerMark r;
    r.from = {X(double(pos)), m.y};
    r.to = {X(double(pos)), m.y + 5};
    r.text = pos == 0 ? "1" : PositionText(pos, stepBases);
    r.at = {X(double(pos)), m.y + 7 + h / 2};
    m.ruler.push_back(r);
  }

  // Arrows in lanes, each lane a row of labels over a row of arrows: forward, then the
  // other strand, then ORFs (unlabelled).
  struct Placed {
    size_t item, lane, group;
    double a, b;  // of the arrows
    bool labelled;
    double lx, lw;
  };
  std::vector<Placed> placed;
  std::vector<size_t> order;
  struct Extent {
    double a, b, lx, lw;
  };
  std::vector<Extent> extent(map.items.size());
  for (size_t i = 0; i < map.items.size(); ++i) {
    const MapItem& it = map.items[i];
    if (it.pieces.empty()) continue;
    double a = 1e300, b = -1e300;
    for (const MapPiece& p : it.pieces) {
      const size_t s = p.start, e = p.start + p.length;
      // On a line a piece across the origin (a circular molecule drawn straight) is in two
      // parts: [s, n) and [0, e - n).
      auto add = [&](size_t s0, size_t e0) {
        const size_t cs = std::max(s0, m.from), ce = std::min(e0, m.to);
        if (cs > ce || (cs == ce && (e0 != s0 || s0 < m.from || s0 > m.to))) return;
        a = std::min(a, X(double(cs)));
        b = std::max(b, X(double(ce)));
      };
      if (e > map.length) {
        add(s, map.length);
        add(0, e - map.length);
      } else {
        add(s, e);
      }
    }
    if (a > b) continue;  // outside the view
    b = std::max(b, a + 1.5);
    const double lw = it.label.empty() ? 0 : TextWidth(font, it.label);
    const double lx = std::clamp((a + b) / 2 - lw / 2, 1.0, std::max(1.0, m.width - lw - 1));
    extent[i] = {a, b, lx, lw};
    order.push_back(i);
  }
  std::sort(order.begin(), order.end(), Priority{map});  // the longest first: they get the labels
  std::array<Lanes, 3> lanes{Lanes(kMaxLanes, 4, 0), Lanes(kMaxLanes, 4, 0), Lanes(6, 2, 0)};
  for (size_t i : order) {
    const Extent& e = extent[i];
    const size_t g = Group(map.items[i]);
    bool labelled = e.lw > 0;
    size_t lane = labelled ? lanes[g].Fit(std::min(e.a, e.lx), std::max(e.b, e.lx + e.lw)) : lanes[g].Fit(e.a, e.b);
    if (lane == kNone && labelled) {
      labelled = false;
      lane = lanes[g].Fit(e.a, e.b);
    }
    if (lane == kNone) lane = lanes[g].Force();
    if (!labelled && e.lw > 0) ++m.hiddenLabels;
    placed.push_back({i, lane, g, e.a, e.b, labelled, e.lx, e.lw});
  }
  const double fwdTop = m.y + 7 + h + 6;
  const double laneH = h + kLane + 5;
  const double revTop = fwdTop + double(lanes[0].Count()) * laneH + 4;
  const double orfTop = revTop + double(lanes[1].Count()) * laneH + 4;
  // Room under the lanes for the line that counts the names left off.
  const double bottom = orfTop + double(lanes[2].Count()) * (kLane + 3) + kMargin + (m.hiddenLabels ? h + 6 : 0);
  m.height = std::max(m.height, bottom);
  for (const Placed& p : placed) {
    const MapItem& it = map.items[p.item];
    const double laneTop = p.group == 0   ? fwdTop + double(p.lane) * laneH
                           : p.group == 1 ? revTop + double(p.lane) * laneH
                                          : orfTop + double(p.lane) * (kLane + 3);
    const double boxTop = p.group == 2 ? laneTop : laneTop + h + 1;
    // One box per piece within the view.
    std::vector<MapShape> boxes;
    for (const MapPiece& piece : it.pieces) {
      auto add = [&](size_t s0, size_t e0) {
        const size_t cs = std::max(s0, m.from), ce = std::min(e0, m.to);
        if (cs > ce || (cs == ce && (s0 < m.from || s0 > m.to))) return;
        MapShape s;
        s.item = p.item;
        s.a0 = X(double(cs));
        s.a1 = std::max(X(double(ce)), s.a0 + 1.5);
        s.r0 = boxTop;
        s.r1 = boxTop + kLane;
        boxes.push_back(s);
      };
      const size_t e = piece.start + piece.length;
      if (e > map.length) {
        add(piece.start, map.length);
        add(0, e - map.length);
      } else {
        add(piece.start, e);
      }
    }
    std::sort(boxes.begin(), boxes.end(), [](const MapShape& a, const MapShape& b) { return a.a0 < b.a0; });
    if (!boxes.empty()) {
      if (it.strand == Strand::Forward) boxes.back().arrow = 1;
      if (it.strand == Strand::Reverse) boxes.front().arrow = -1;
    }
    m.shapes.insert(m.shapes.end(), boxes.begin(), boxes.end());
    if (p.labelled) {
      MapLabel l;
      l.item = p.item;
      l.text = it.label;
      l.x = p.lx;
      l.w = p.lw;
      l.h = h;
      l.y = laneTop;
      l.from = l.to = {l.x, l.y};
      m.labels.push_back(l);
    }
  }
}

double DistanceToSegment(MapPoint p, MapPoint a, MapPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

MapLayout LayoutMap(const MapData& map, const MapFont& font, double width, double height, size_t from, size_t to) {
  MapLayout m;
  m.circular = map.circular;
  m.width = width;
  m.height = map.circular && height <= 0 ? width : height;
  m.title = map.name;
  m.subtitle = Thousands(map.length) + " bp";
  if (map.circular) {
    m.from = 0;
    m.to = map.length;
    LayoutCircle(map, font, m);
  } else {
    m.to = (to == 0 || to > map.length) ? map.length : to;
    m.from = std::min(from, m.to > 0 ? m.to - 1 : 0);
    if (m.to <= m.from) m.to = std::min(map.length, m.from + 1);
    LayoutLine(map, font, m);
  }
  return m;
}

std::optional<size_t> MapLayout::ItemAt(double x, double y) const {
  for (const MapLabel& l : labels)
    if (x >= l.x - 1 && x <= l.x + l.w + 1 && y >= l.y && y <= l.y + l.h) return l.item;
  for (const MapTick& t : ticks)
    if (DistanceToSegment({x, y}, t.from, t.to) <= 3) return t.item;
  for (auto s = shapes.rbegin(); s != shapes.rend(); ++s) {
    if (circular) {
      const double r = std::hypot(x - cx, y - cy);
      if (r < s->r0 - 1 || r > s->r1 + 1) continue;
      double a = std::atan2(x - cx, cy - y) * 180 / kPi;
      if (a < 0) a += 360;
      if ((a >= s->a0 - 0.3 && a <= s->a1 + 0.3) || (a + 360 >= s->a0 && a + 360 <= s->a1 + 0.3)) return s->item;
    } else if (x >= s->a0 - 1 && x <= s->a1 + 1 && y >= s->r0 && y <= s->r1) {
      return s->item;
    }
  }
  return std::nullopt;
}

}  // namespace helixor

namespace helixor {

std::string MapName(const Document& document) {
  if (document.record < document.records.size() && !document.records[document.record].name.empty())
    return document.records[document.record].name;
  return document.shortName.empty() ? std::string("sequence") : document.shortName;
}

std::optional<MapFormat> MapFormatOf(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ext(path.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return MapFormat::Svg;
  if (ext == "png") return MapFormat::Png;
  if (ext == "pdf") return MapFormat::Pdf;
  return std::nullopt;
}

}  // namespace helixor
