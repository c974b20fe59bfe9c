#pragma once
// Where the bands of a virtual agarose gel lie: lanes side by side, each band placed by the
// logarithm of its length, as fragments migrate in a gel. The window and its image export
// draw from the same layout, so the positions can be checked without pixels.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace helixor {

struct Ladder {
  std::string name;
  std::vector<size_t> sizes;  // bp, longest first
};

// The two size markers to choose from: a common 1 kb ladder and a 100 bp ladder.
const std::vector<Ladder>& GelLadders();

// The name of the file of the lab's own size markers, in the data folder.
inline constexpr const char* kLaddersFile = "ladders.txt";

struct LaddersRead {
  std::vector<Ladder> ladders;  // in file order, each one's sizes longest first
  std::vector<std::string> problems;  // "line 3: ...", for lines left out
};

// A ladders file: one marker a line, its name, a TAB or a colon, then its band sizes in bp
// (blanks or commas between). Empty lines and lines starting with "#" are passed over; a line
// without a name or a band size, or with a size that is no whole number of bp, is left out and
// told.
LaddersRead ParseLadders(std::string_view text);

struct GelLaneInput {
  std::string title;
  std::vector<size_t> lengths;  // one per fragment, any order
  bool ladder = false;
  bool circle = false;          // the one length is an uncut circle
  // Molecules of each fragment per molecule digested (a partial digest); none: one each.
  std::vector<double> amounts = {};
};

struct GelBand {
  size_t length = 0;
  int fragments = 1;      // fragments of this length, run as one band
  double y = 0;           // centre of the band
  double brightness = 1;  // 0..1, by the band's share of the lane's DNA
  double amount = 0;      // molecules per molecule digested, when the lane gives amounts
  bool offGel = false;    // shorter than the gel shows: ran out of it, not drawn
  bool circle = false;
};

struct GelLane {
  std::string title;
  bool ladder = false;
  double left = 0, right = 0;  // band extent
  std::vector<GelBand> bands;  // longest first
};

struct GelLayout {
  int width = 0, height = 0;
  double gelLeft = 0, gelTop = 0, gelRight = 0, gelBottom = 0;
  double wellY = 0;             // bottom edge of the wells
  double runTop = 0, runBottom = 0;  // where the longest and the shortest length land
  double longest = 0, shortest = 0;  // bp at runTop and at runBottom
  std::vector<GelLane> lanes;
};

// Bands shorter than this leave the gel.
inline constexpr size_t kShortestOnGel = 20;

// The layout of `lanes` on an image of width x height pixels. The length scale spans every
// band on the gel with a margin, so the ladders fix it for ordinary digests.
GelLayout LayOutGel(const std::vector<GelLaneInput>& lanes, int width, int height);

// The y of `length` on `layout`'s scale.
double GelY(const GelLayout& layout, double length);

// The band under (x, y), within `slack` pixels of its centre line; nullptr when none.
const GelBand* BandAt(const GelLayout& layout, double x, double y, double slack, const GelLane** lane = nullptr);

}  // namespace helixor
