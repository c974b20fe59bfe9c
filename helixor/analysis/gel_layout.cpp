#include "helixor/analysis/gel_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace helixor {

const std::vector<Ladder>& GelLadders() {
  static const std::vector<Ladder> ladders = {
      {"1 kb ladder", {10000, 8000, 6000, 5000, 4000, 3500, 3000, 2500, 2000, 1500, 1000, 750, 500, 250}},
      {"100 bp ladder", {1500, 1200, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
  };
  return ladders;
}

LaddersRead ParseLadders(std::string_view text) {
  LaddersRead read;
  size_t number = 0;
  auto trim = [](std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
  };
  while (!text.empty()) {
    const size_t eol = std::min(text.find('\n'), text.size());
    const std::string_view line = trim(text.substr(0, eol));
    text.remove_prefix(std::min(eol + 1, text.size()));
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const size_t cut = line.find_first_of("\t:");
    const std::string_view name = trim(line.substr(0, cut));
    if (cut == std::string_view::npos || name.empty()) {
      read.problems.push_back(where + "a name, then a TAB or a colon and the band sizes");
      continue;
    }
    Ladder ladder{std::string(name), {}};
    std::string_view rest = line.substr(cut + 1);
    bool bad = false;
    while (!rest.empty() && !bad) {
      const size_t sep = std::min(rest.find_first_of(" \t,"), rest.size());
      const std::string_view word = rest.substr(0, sep);
      rest.remove_prefix(std::min(sep + 1, rest.size()));
      if (word.empty()) continue;
      size_t value = 0;
      for (char c : word) {
        if (c < '0' || c > '9' || value > 100000000) {
          bad = true;
          break;
        }
        value = value * 10 + size_t(c - '0');
      }
      if (value == 0) bad = true;
      if (!bad) ladder.sizes.push_back(value);
      if (bad) read.problems.push_back(where + "\"" + std::string(word) + "\" is no band size in bp");
    }
    if (bad) continue;
    if (ladder.sizes.empty()) {
      read.problems.push_back(where + "no band sizes");
      continue;
    }
    std::sort(ladder.sizes.rbegin(), ladder.sizes.rend());
    ladder.sizes.erase(std::unique(ladder.sizes.begin(), ladder.sizes.end()), ladder.sizes.end());
    read.ladders.push_back(std::move(ladder));
  }
  return read;
}

namespace {

// Room for the ladder labels on either side and the lane titles above.
constexpr double kSide = 64, kTop = 36, kBottom = 8;
constexpr double kWell = 10, kRunMargin = 14;

}  // namespace

double GelY(const GelLayout& layout, double length) {
  const double span = std::log(layout.longest) - std::log(layout.shortest);
  const double f = span > 0 ? (std::log(layout.longest) - std::log(length)) / span : 0.5;
  return layout.runTop + f * (layout.runBottom - layout.runTop);
}

GelLayout LayOutGel(const std::vector<GelLaneInput>& lanes, int width, int height) {
  GelLayout g;
  g.width = width;
  g.height = height;
  g.gelLeft = kSide;
  g.gelRight = std::max(kSide + 1, width - kSide);
  g.gelTop = kTop;
  g.gelBottom = std::max(kTop + 1, height - kBottom);
  g.wellY = g.gelTop + kWell;
  g.runTop = g.wellY + kRunMargin;
  g.runBottom = std::max(g.runTop + 1, g.gelBottom - kRunMargin);

  size_t most = 0, least = 0;
  for (const GelLaneInput& lane : lanes)
    for (size_t n : lane.lengths) {
      if (n < kShortestOnGel) continue;
      most = std::max(most, n);
      least = least == 0 ? n : std::min(least, n);
    }
  if (most == 0) {
    most = 10000;
    least = 100;
  }
  // A margin at both ends keeps the extreme bands clear of the wells and of the gel's end.
  g.longest = most * 1.15;
  g.shortest = std::max<double>(kShortestOnGel, least / 1.15);
  if (g.shortest >= g.longest) g.shortest = g.longest / 2;

  const double laneWidth = lanes.empty() ? 0 : (g.gelRight - g.gelLeft) / static_cast<double>(lanes.size());
  const double half = std::min(40.0, laneWidth * 0.36);
  for (size_t i = 0; i < lanes.size(); ++i) {
    const GelLaneInput& in = lanes[i];
    GelLane lane;
    lane.title = in.title;
    lane.ladder = in.ladder;
    const double centre = g.gelLeft + laneWidth * (static_cast<double>(i) + 0.5);
    lane.left = centre - half;
    lane.right = centre + half;
    // Fragments of one length run as one band.
    const bool weighed = !in.amounts.empty() && in.amounts.size() == in.lengths.size();
    std::vector<std::pair<size_t, double>> sorted;
    for (size_t k = 0; k < in.lengths.size(); ++k) sorted.emplace_back(in.lengths[k], weighed ? in.amounts[k] : 1.0);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    struct Run {
      size_t length;
      int count;
      double amount;
    };
    std::vector<Run> byLength;
    for (const auto& [n, amount] : sorted) {
      if (byLength.empty() || byLength.back().length != n) byLength.push_back({n, 0, 0});
      ++byLength.back().count;
      byLength.back().amount += amount;
    }
    double heaviest = 0;
    for (const Run& r : byLength) heaviest = std::max(heaviest, static_cast<double>(r.length) * r.amount);
    for (const Run& r : byLength) {
      const double share = heaviest > 0 ? static_cast<double>(r.length) * r.amount / heaviest : 0;
      // A partial digest's traces too faint to see are not drawn.
      if (weighed && share < 0.01) continue;
      GelBand b;
      b.length = r.length;
      b.fragments = r.count;
      b.amount = weighed ? r.amount : 0;
      b.circle = in.circle;
      b.offGel = r.length < g.shortest;
      b.y = b.offGel ? g.gelBottom : GelY(g, static_cast<double>(r.length));
      // A band glows by its mass; a ladder's bands are shown evenly so every size reads. The
      // faint bands of a partial digest fade further.
      b.brightness = in.ladder || heaviest <= 0 ? 0.8 : weighed ? 0.15 + 0.85 * share : 0.35 + 0.65 * share;
      lane.bands.push_back(b);
    }
    g.lanes.push_back(std::move(lane));
  }
  return g;
}

const GelBand* BandAt(const GelLayout& layout, double x, double y, double slack, const GelLane** lane) {
  const GelBand* best = nullptr;
  double bestDistance = slack;
  for (const GelLane& l : layout.lanes) {
    if (x < l.left || x > l.right) continue;
    for (const GelBand& b : l.bands) {
      if (b.offGel) continue;
      const double d = std::abs(b.y - y);
      if (d <= bestDistance) {
        bestDistance = d;
        best = &b;
        if (lane) *lane = &l;
      }
    }
  }
  return best;
}

}  // namespace helixor
