#include "helixor/analysis/map_layout.h"

#include "helixor/analysis/cloning_plan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>

#include "helixor/analysis/cloning_plan.h"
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

bool IsGeneModel(std::string_view key) { return key == "gene" || key == "mRNA" || key == "CDS"; }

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
  map.text = std::string(text);
  const size_t n = text.size();
  // A gene, its mRNA and its CDS of one name are one thing to the reader: one label.
  std::vector<std::string> geneModelNames;
  for (size_t index = 0; index < features.size(); ++index) {
    const Feature& f = features[index];
    if (!f.readable || f.ranges.empty()) {
      ++map.unreadable;
      continue;
    }
    if (f.key == "source" && f.Start() == 0 && f.End() >= n) continue;
    MapItem item;
    item.kind = MapItemKind::Feature;
    item.feature = index;
    item.key = f.key;
    const std::string name = f.Label();
    item.label = Cut(name.empty() ? f.key : name);
    item.joined = !f.order;
    if (!name.empty() && IsGeneModel(f.key)) {
      if (std::find(geneModelNames.begin(), geneModelNames.end(), name) != geneModelNames.end()) {
        item.label.clear();
      } else {
        geneModelNames.push_back(name);
      }
    }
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
    if (item.joined) {
      // The stretches between pieces next in the location, clockwise: an intron, or the run
      // over the origin of a join across it.
      const bool reverse = item.strand == Strand::Reverse;
      for (size_t k = 0; k + 1 < f.ranges.size(); ++k) {
        const FeatureRange& a = f.ranges[k];
        const FeatureRange& b = f.ranges[k + 1];
        if (a.start >= n || b.start >= n) continue;
        const size_t from = std::min(reverse ? b.end : a.end, n) % n, to = reverse ? a.start : b.start;
        if (from == to) continue;
        item.gaps.push_back({from, to > from ? to - from : n - from + to});
      }
    }
    std::sort(item.pieces.begin(), item.pieces.end(), [](const MapPiece& a, const MapPiece& b) { return a.start < b.start; });
    const size_t start = std::min(f.Start(), n), end = std::min(f.End(), n);
    item.select = {start, end - start};  // a joined location selects its whole span
    item.info = f.key + (name.empty() ? "" : " " + name) + "  " + f.location + "  (" + Thousands(bases) + " bp)";
    map.items.push_back(std::move(item));
  }
  if (list) {
    std::map<const DigestEnzyme*, std::vector<size_t>> impairedCuts;
    std::vector<EnzymeCuts> cutting = CountCuts(text, *list, options.circular);
    std::vector<std::vector<size_t>> impaired(cutting.size());
    if (options.host.Any() && options.methylation) {
      MethylationSplit split = KeepWhereItCuts(text, options.circular, options.host, *options.methylation, cutting);
      map.sitesBlocked = split.Blocked();
      impaired = std::move(split.impaired);
    }
    // The impaired cuts follow their enzyme through the filter below.
    for (size_t i = 0; i < cutting.size(); ++i)
      if (!impaired[i].empty()) impairedCuts[cutting[i].enzyme] = impaired[i];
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
        // A name at one of several sites says so, so no two-cutter passes for a unique one.
        item.label = Cut(e.enzyme->name) + (k > 1 ? " (" + std::to_string(k) + ")" : "");
        item.cut = pos;
        item.cuts = k;
        item.select = {pos, 0};  // the caret at the cut
        item.info = e.enzyme->name + " " + e.enzyme->site + "  cuts after base " + Thousands(pos) + "  (" + std::to_string(k) +
                    (k == 1 ? " cut)" : " cuts)");
        if (const auto slow = impairedCuts.find(e.enzyme);
            slow != impairedCuts.end() && std::binary_search(slow->second.begin(), slow->second.end(), pos))
          item.info += "  impaired by the host's methylation";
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

double DistanceToSegment(MapPoint p, MapPoint a, MapPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

bool BoxesMeet(const Box& a, const Box& b, double gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

double Turn(MapPoint o, MapPoint a, MapPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether two segments cross; two that only share an end (two names of one place) do not.
bool SegmentsCross(MapPoint a, MapPoint b, MapPoint c, MapPoint d) {
  const double d1 = Turn(c, d, a), d2 = Turn(c, d, b), d3 = Turn(a, b, c), d4 = Turn(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether a segment runs through the inside of a box (touching its edge does not count).
bool SegmentEntersBox(MapPoint a, MapPoint b, const Box& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - (box.x + 0.5), (box.x + box.w - 0.5) - a.x, a.y - (box.y + 0.5), (box.y + box.h - 0.5) - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

double AngleOf(const MapLayout& m, MapPoint p) {
  const double a = std::atan2(p.x - m.cx, m.cy - p.y) * 180 / kPi;
  return a < 0 ? a + 360 : a;
}

double AngleApart(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

struct CircleWant {
  size_t item;
  double angle;     // of the tick or arrow, degrees
  MapPoint from;    // where the leader starts
  double w;
  std::string group;  // labels placed all or none: the sites of one enzyme
};

constexpr size_t kCircleRings = 14;       // names stack outward this far in a crowd
constexpr size_t kMaxCircleLabels = 400;  // beyond, a circle has no room worth searching
constexpr size_t kMaxCircleTries = 1200;  // names tried before the rest are left off unsearched
constexpr size_t kMaxCircleMisses = 200;  // names in a row finding no room: the circle is full

// Places names one at a time, each at the first free spot nearest its tick: outside the
// arrows, inside the picture, overlapping no name, its leader crossing no other leader, no
// name and not the backbone.
class CircleLabeller {
 public:
  // `widest` is the widest name: names further apart round the circle than two of them and
  // two leaders are never compared.
  CircleLabeller(const MapLayout& m, double h, double floorR, double widest)
      : m_(m), h_(h), floor_(floorR), reach_(2 * kMapLabelBound + 2 * widest / std::max(floorR, 1.0) * 180 / kPi + 2) {
    // The foot of the left half is kept for the line that counts the names left off.
    foot_ = {0, m.height - kMargin - h - 6, m.width / 2, kMargin + h + 6};
  }
  size_t Placed() const { return labels_.size(); }
  const std::vector<MapLabel>& Labels() const { return labels_; }
  void Undo(size_t mark) {
    while (labels_.size() > mark) {
      std::erase(buckets_[Bucket(angles_.back())], labels_.size() - 1);
      labels_.pop_back();
      angles_.pop_back();
    }
  }

  bool Place(const CircleWant& want) {
    for (size_t ring = 0; ring < kCircleRings; ++ring) {
      const double rho = floor_ + 3 + double(ring) * (h_ + 1);
      for (int step = 0; step <= int(2 * kMapLabelBound); ++step) {
        const double shift = (step % 2 ? 1 : -1) * double((step + 1) / 2);
        if (Try(want, rho, want.angle + shift)) return true;
      }
    }
    return false;
  }

 private:
  bool Try(const CircleWant& want, double rho, double phi) {
    const double t = phi * kPi / 180, sn = std::sin(t), cs = std::cos(t);
    const MapPoint p = {m_.cx + rho * sn, m_.cy - rho * cs};
    // The box reaches away from the circle: centred above the top, beside the sides.
    Box box{p.x - want.w * (1 - std::clamp(3 * sn, -1.0, 1.0)) / 2, p.y - h_ * (1 + cs) / 2, want.w, h_};
    if (box.x < 1 || box.y < 1 || box.x + box.w > m_.width - 1 || box.y + box.h > m_.height - 1) return false;
    if (BoxesMeet(box, foot_, 0)) return false;
    const MapPoint near = {std::clamp(m_.cx, box.x, box.x + box.w), std::clamp(m_.cy, box.y, box.y + box.h)};
    if (std::hypot(near.x - m_.cx, near.y - m_.cy) < floor_) return false;
    if (AngleApart(AngleOf(m_, near), want.angle) > kMapLabelBound) return false;
    if (DistanceToSegment({m_.cx, m_.cy}, want.from, near) < m_.radius + 1) return false;
    const int span = std::min(180, int(std::ceil(reach_)) + 1);
    for (int b = -span; b <= span; ++b) {
      for (size_t j : buckets_[Bucket(want.angle + b)]) {
        const MapLabel& l = labels_[j];
        const Box other{l.x, l.y, l.w, l.h};
        if (BoxesMeet(box, other, 1)) return false;
        if (SegmentEntersBox(want.from, near, other) || SegmentEntersBox(l.from, l.to, box)) return false;
        if (SegmentsCross(want.from, near, l.from, l.to)) return false;
      }
    }
    buckets_[Bucket(want.angle)].push_back(labels_.size());
    angles_.push_back(want.angle);
    MapLabel l;
    l.item = want.item;
    l.x = box.x;
    l.y = box.y;
    l.w = box.w;
    l.h = box.h;
    l.from = want.from;
    l.to = near;
    labels_.push_back(l);
    return true;
  }

  static size_t Bucket(double angle) { return size_t(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0)) % 360; }

  const MapLayout& m_;
  double h_, floor_, reach_;
  Box foot_;
  std::vector<MapLabel> labels_;
  std::vector<double> angles_;  // of each name's tick, in whole degrees its bucket
  std::array<std::vector<size_t>, 360> buckets_;
};

void LayoutCircle(const MapData& map, const MapFont& font, MapLayout& m) {
  const double n = double(std::max<size_t>(map.length, 1));
  const double h = font.height;
  auto deg = [&](double pos) { return 360.0 * pos / n; };
  // Room beside the circle for the widest name there; names above and below need only a line.
  double widest = 0;
  for (const MapItem& it : map.items) {
    if (it.label.empty()) continue;
    double at = 0;
    if (it.kind == MapItemKind::Site) {
      at = deg(double(it.cut));
    } else if (!it.pieces.empty()) {
      at = deg(double(it.pieces[0].start) + double(it.pieces[0].length) / 2);
    }
    if (std::abs(std::sin(at * kPi / 180)) > 0.4) widest = std::max(widest, TextWidth(font, it.label));
  }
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
  m.radius = std::max(std::min(m.width, m.height) * 0.16, std::min(m.width / 2 - labelRoom, m.height / 2 - 2 * h) - kMargin - outside - 10);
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
    if (p.piece == 0) {
      for (const MapPiece& g : it.gaps) {
        MapShape j;
        j.item = p.item;
        j.a0 = deg(double(g.start));
        j.a1 = deg(double(g.start + g.length));
        j.r0 = j.r1 = (s.r0 + s.r1) / 2;
        m.joins.push_back(j);
      }
    }
  }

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

  // Labels beyond the forward arrows, each as near its tick as the others allow: first in
  // order of importance (features, then the rarest cutters), an enzyme at all its sites or
  // none; then, when that set also fits so, once more in order round the circle, which keeps
  // crowded names stacked outward in the order of their places.
  const double floorR = R + outside + 4;
  std::vector<CircleWant> wants;
  for (size_t i = 0; i < map.items.size(); ++i) {
    const MapItem& it = map.items[i];
    if (it.label.empty()) continue;
    MapPoint from = anchor[i];
    if (it.kind != MapItemKind::Site && Group(it) != 0) from = Polar(m, angle[i], R + 5);  // never across the backbone
    wants.push_back({i, std::fmod(angle[i], 360.0), from, TextWidth(font, it.label),
                     it.kind == MapItemKind::Site ? it.label : "#" + std::to_string(i)});
  }
  std::vector<size_t> byPriority(wants.size());
  for (size_t k = 0; k < wants.size(); ++k) byPriority[k] = k;
  const Priority priority{map};
  std::stable_sort(byPriority.begin(), byPriority.end(),
                   [&](size_t a, size_t b) { return priority(wants[a].item, wants[b].item); });
  double widestName = 0;
  for (const CircleWant& w : wants) widestName = std::max(widestName, w.w);
  CircleLabeller first(m, h, floorR, widestName);
  std::vector<size_t> kept;
  size_t tries = 0, misses = 0;
  for (size_t k = 0; k < byPriority.size();) {
    size_t end = k;
    while (end < byPriority.size() && wants[byPriority[end]].group == wants[byPriority[k]].group) ++end;
    // Sites of one enzyme are next to each other in this order (same count, list order).
    bool all = first.Placed() < kMaxCircleLabels && ++tries <= kMaxCircleTries && misses < kMaxCircleMisses;
    const size_t mark = first.Placed();
    for (size_t j = k; j < end && all; ++j) all = first.Place(wants[byPriority[j]]);
    if (all) {
      for (size_t j = k; j < end; ++j) kept.push_back(byPriority[j]);
      misses = 0;
    } else {
      ++misses;
      first.Undo(mark);
      m.hiddenLabels += end - k;
    }
    k = end;
  }
  // Round the circle from the widest gap between names.
  std::sort(kept.begin(), kept.end(), [&](size_t a, size_t b) { return wants[a].angle < wants[b].angle; });
  size_t start = 0;
  double widestGap = -1;
  for (size_t k = 0; k < kept.size(); ++k) {
    const double prev = wants[kept[(k + kept.size() - 1) % kept.size()]].angle;
    const double gap = std::fmod(wants[kept[k]].angle - prev + 360.0, 360.0);
    if (gap > widestGap) {
      widestGap = gap;
      start = k;
    }
  }
  std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(start), kept.end());
  CircleLabeller round(m, h, floorR, widestName);
  bool tidy = true;
  for (size_t k : kept) {
    if (!round.Place(wants[k])) {
      tidy = false;
      break;
    }
  }
  for (const MapLabel& l : (tidy ? round : first).Labels()) m.labels.push_back(l);
  for (MapLabel& l : m.labels) l.text = map.items[l.item].label;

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

constexpr size_t kSiteRows = 40;

// Site names over a line: rows counted up from the backbone at y = 0. Each row keeps its
// boxes by their left edge; a leader is straight up but for a name moved in from an edge, so
// only those slanted ones can cross another, and a genome's many names stay quick to place.
class LineLabeller {
 public:
  LineLabeller(double width, double h) : width_(width), h_(h), rows_(kSiteRows) {}
  size_t Rows() const { return used_; }
  const std::vector<MapLabel>& Labels() const { return labels_; }
  size_t Placed() const { return labels_.size(); }

  // A name goes centred over its site (moved in from the picture's edges) in the lowest row
  // where it meets no other name and its leader crosses no other leader.
  bool Place(size_t item, double x, double w) {
    const double left = std::clamp(x - w / 2, 1.0, std::max(1.0, width_ - w - 1));
    for (size_t row = 0; row < kSiteRows; ++row) {
      if (!RowFree(rows_[row], left - 2, left + w + 2)) continue;
      MapLabel l;
      l.item = item;
      l.w = w;
      l.h = h_;
      l.x = left;
      l.y = -16 - double(row + 1) * h_;
      l.from = {x, -6};
      l.to = {std::clamp(x, l.x, l.x + l.w), l.y + h_};
      if (!LeaderFree(l)) continue;
      rows_[row][left - 2] = left + w + 2;
      const size_t index = labels_.size();
      labels_.push_back(l);
      row_.push_back(row);
      leaders_.insert({std::min(l.from.x, l.to.x), index});
      if (l.from.x != l.to.x) slanted_.push_back(index);
      used_ = std::max(used_, row + 1);
      return true;
    }
    return false;
  }

  void Undo(size_t mark) {
    while (labels_.size() > mark) {
      const size_t index = labels_.size() - 1;
      const MapLabel& l = labels_.back();
      rows_[row_.back()].erase(l.x - 2);
      for (auto [at, end] = leaders_.equal_range(std::min(l.from.x, l.to.x)); at != end; ++at) {
        if (at->second == index) {
          leaders_.erase(at);
          break;
        }
      }
      if (!slanted_.empty() && slanted_.back() == index) slanted_.pop_back();
      labels_.pop_back();
      row_.pop_back();
    }
    used_ = 0;
    for (size_t r : row_) used_ = std::max(used_, r + 1);
  }

 private:
  using Row = std::map<double, double>;  // left -> right of each box, none overlapping
  static bool RowFree(const Row& row, double a, double b) {
    auto next = row.lower_bound(a);
    if (next != row.end() && next->first < b) return false;
    return next == row.begin() || std::prev(next)->second <= a;
  }
  bool LeaderFree(const MapLabel& l) const {
    if (l.from.x == l.to.x) {
      for (size_t j : slanted_)
        if (SegmentsCross(l.from, l.to, labels_[j].from, labels_[j].to)) return false;
      return true;
    }
    // A slanted leader against every leader in its reach; another slanted one reaches at most
    // half a name's width, well within the margin the search starts before.
    const double lo = std::min(l.from.x, l.to.x) - 256, hi = std::max(l.from.x, l.to.x);
    for (auto it = leaders_.lower_bound(lo); it != leaders_.end() && it->first <= hi; ++it) {
      const MapLabel& o = labels_[it->second];
      if (SegmentsCross(l.from, l.to, o.from, o.to)) return false;
    }
    return true;
  }
  double width_, h_;
  std::vector<Row> rows_;
  std::vector<MapLabel> labels_;
  std::vector<size_t> row_;
  std::multimap<double, size_t> leaders_;  // by the leftmost x of each leader
  std::vector<size_t> slanted_;
  size_t used_ = 0;
};

void LayoutLine(const MapData& map, const MapFont& font, MapLayout& m) {
  const double h = font.height;
  const double span = double(std::max<size_t>(m.to - m.from, 1));
  m.x0 = kMargin + 4;
  m.x1 = m.width - kMargin - 4;
  const double scale = (m.x1 - m.x0) / span;
  auto X = [&](double pos) { return m.x0 + (pos - double(m.from)) * scale; };

  // Site labels in rows above the backbone, as many as they need: the rarest cutters first,
  // an enzyme at all its sites or none. Worked out with the backbone at y = 0, then moved
  // down under the title.
  std::vector<size_t> sites;
  for (size_t i = 0; i < map.items.size(); ++i) {
    const MapItem& it = map.items[i];
    if (it.kind == MapItemKind::Site && it.cut >= m.from && it.cut <= m.to) sites.push_back(i);
  }
  std::stable_sort(sites.begin(), sites.end(), Priority{map});
  LineLabeller labeller(m.width, h);
  for (size_t k = 0; k < sites.size();) {
    size_t end = k;
    while (end < sites.size() && map.items[sites[end]].label == map.items[sites[k]].label) ++end;
    const size_t mark = labeller.Placed();
    bool all = !map.items[sites[k]].label.empty();
    for (size_t j = k; j < end && all; ++j) {
      const MapItem& it = map.items[sites[j]];
      all = labeller.Place(sites[j], X(double(it.cut)), TextWidth(font, it.label));
    }
    if (!all) {
      labeller.Undo(mark);
      if (!map.items[sites[k]].label.empty()) m.hiddenLabels += end - k;
    }
    k = end;
  }
  const double titleBottom = kMargin + h + 4;
  const size_t usedRows = labeller.Rows();
  m.y = titleBottom + double(usedRows) * h + (usedRows ? 10 : 4) + 6;
  for (MapLabel l : labeller.Labels()) {
    l.text = map.items[l.item].label;
    l.y += m.y;
    l.from.y += m.y;
    l.to.y += m.y;
    m.labels.push_back(l);
  }
  for (size_t i : sites) {
    const double x = X(double(map.items[i].cut));
    m.ticks.push_back({i, {x, m.y - 6}, {x, m.y + 6}});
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
  // Close up, the bases under the ruler.
  const bool bases = scale >= kMapBaseWidth && map.text.size() >= m.to;
  if (bases) {
    m.bases = map.text.substr(m.from, m.to - m.from);
    m.basesY = m.y + 7 + h + 2 + h / 2;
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
  const double fwdTop = m.y + 7 + h + 6 + (bases ? h + 2 : 0);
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
    for (const MapPiece& g : it.gaps) {
      auto join = [&](size_t s0, size_t e0) {
        const size_t cs = std::max(s0, m.from), ce = std::min(e0, m.to);
        if (cs >= ce) return;
        MapShape j;
        j.item = p.item;
        j.a0 = X(double(cs));
        j.a1 = X(double(ce));
        j.r0 = j.r1 = boxTop + kLane / 2;
        m.joins.push_back(j);
      };
      const size_t e = g.start + g.length;
      if (e > map.length) {
        join(g.start, map.length);
        join(0, e - map.length);
      } else {
        join(g.start, e);
      }
    }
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
