#pragma once
// A map of a sequence: its features, the restriction sites of an enzyme list and the long
// ORFs, first as items with positions (BuildMap), then placed on a picture of a given size
// (LayoutMap): a circle for a circular molecule, a line otherwise. Labels are placed so that
// none overlaps another and no leader line crosses another; an enzyme is named at all of its
// sites or at none, and those that find no room are left off and counted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/analysis/methylation.h"
#include "helixor/analysis/digest.h"
#include "helixor/core/genetic_codes.h"
#include "helixor/core/selection.h"
#include "helixor/files/features.h"

namespace helixor {

enum class MapItemKind { Feature, Site, Orf };

// A stretch of the molecule: `length` bases from `start` (0-based). On a circle it may run
// across the origin (start + length beyond the end).
struct MapPiece {
  size_t start = 0;
  size_t length = 0;
  bool operator==(const MapPiece&) const = default;
};

struct MapItem {
  MapItemKind kind = MapItemKind::Feature;
  std::string key;    // the feature key, "site" or "ORF"
  std::string label;  // what is written beside it
  std::string info;   // what hover shows
  Strand strand = Strand::None;
  std::vector<MapPiece> pieces;  // features and ORFs
  bool joined = true;            // pieces drawn as exons joined by a thin line (not for order())
  std::vector<MapPiece> gaps;    // what the thin lines span, clockwise from start
  size_t cut = 0;                // sites: the first base after the top-strand cut
  size_t cuts = 0;               // sites: how often that enzyme cuts
  Selection select;              // what a click selects in the sequence box
  size_t feature = SIZE_MAX;     // features: the index in the list the map was built from
};

struct MapOptions {
  bool circular = false;
  // Enzymes cutting 1 to maxCuts times are drawn; all that cut at all when allEnzymes.
  size_t maxCuts = 1;
  bool allEnzymes = false;
  size_t orfMinLength = 0;  // bases, stop codon included; 0 draws no ORFs
  // At most this many sites and ORFs are drawn (the rarest cutters and the longest ORFs),
  // so asking for every enzyme or short ORFs on a genome cannot stall the picture.
  size_t maxSites = 20000;
  size_t maxOrfs = 20000;
  CodeChoice code;
  // The host's methylation: a site it blocks is not drawn and not counted among the cuts (so
  // "1 cut" means once where it will cut); an impaired one is drawn and its tip says so.
  HostMethylation host{};
  const MethylationTable* methylation = nullptr;
};

struct MapData {
  std::string name;
  size_t length = 0;
  bool circular = false;
  std::vector<MapItem> items;
  std::string text;  // the sequence, for the bases of a close linear view
  size_t unreadable = 0;  // features not drawn: a location that cannot be read or lies past the end
  size_t sitesLeftOut = 0, orfsLeftOut = 0;  // beyond the options' limits
  size_t sitesBlocked = 0;  // not drawn: the host's methylation blocks them
};

struct Orf {
  size_t start = 0;   // 0-based first base on the forward strand (the stop codon's on the reverse)
  size_t length = 0;  // bases, stop codon included; may run across the origin on a circle
  Strand strand = Strand::Forward;
};

// ORFs of at least `minLength` bases in all six frames: from a start codon of the choice to
// the next stop in frame. On a circle the frames run on across the origin.
std::vector<Orf> FindOrfs(std::string_view text, bool circular, size_t minLength, const CodeChoice& code);

// The items of the map. `list` may be null (no sites). A source feature over the whole
// molecule is left out: it would only cover the backbone.
MapData BuildMap(std::string name, std::string_view text, const std::vector<Feature>& features,
                 const EnzymeList* list, const MapOptions& options);

// Text measures of the font the picture is drawn with.
struct MapFont {
  double height = 12;                            // a line of text
  std::function<double(std::string_view)> width;  // of one line
};

struct MapPoint {
  double x = 0, y = 0;
};

// A feature or ORF piece. Circle: a ring segment between radii r0 < r1 from angle a0 to
// a1 (degrees clockwise from the top, a1 > a0, possibly beyond 360). Line: the box x0..x1,
// r0..r1 standing for y0..y1. The arrow head is at the end the strand reads towards.
struct MapShape {
  size_t item = 0;
  double a0 = 0, a1 = 0, r0 = 0, r1 = 0;
  int arrow = 0;  // +1 at a1, -1 at a0, 0 none
};

// A site: a line across the backbone from `from` to `to`.
struct MapTick {
  size_t item = 0;
  MapPoint from, to;
};

// Labels of a circle lie outside their ticks: the point of a name's box nearest the centre is
// within this many degrees of the angle of its tick or arrow.
constexpr double kMapLabelBound = 10;

// A linear view draws its bases once a base is at least this many pixels wide.
constexpr double kMapBaseWidth = 8;

struct MapLabel {
  size_t item = 0;
  std::string text;
  double x = 0, y = 0, w = 0, h = 0;  // the box, top left
  MapPoint from, to;                  // leader line from the item to the box; none when equal
};

struct RulerMark {
  MapPoint from, to;
  std::string text;  // empty for a minor mark
  MapPoint at;       // where the text is centred
};

struct MapLayout {
  double width = 0, height = 0;
  bool circular = false;
  // Circle: centre and backbone radius. Line: the backbone from (x0, y) to (x1, y) shows
  // bases from..to (half-open).
  double cx = 0, cy = 0, radius = 0;
  double x0 = 0, x1 = 0, y = 0;
  size_t from = 0, to = 0;
  std::string title, subtitle;
  std::vector<MapShape> shapes;
  // Thin lines joining the pieces of one feature: a0..a1 at radius r0 (circle) or from x a0 to
  // a1 at y r0 (line).
  std::vector<MapShape> joins;
  std::vector<MapTick> ticks;
  std::vector<MapLabel> labels;
  std::vector<RulerMark> ruler;
  size_t hiddenLabels = 0;  // items drawn without their label for want of room
  // A close linear view: the bases from..to, centred on their places, on the line at basesY.
  std::string bases;
  double basesY = 0;

  // The item under a point: a label, a site, then a feature or ORF (the last drawn first).
  std::optional<size_t> ItemAt(double x, double y) const;
};

// Lays the map out on a picture `width` wide. A circle fills a picture `height` high (as
// high as it is wide when 0); a line is as high as its rows need (at least `height`). A linear map shows bases from..to
// (0 and 0 for the whole molecule).
MapLayout LayoutMap(const MapData& map, const MapFont& font, double width, double height = 0, size_t from = 0,
                    size_t to = 0);

}  // namespace helixor

namespace helixor {

// The name a map of the document carries: the record's LOCUS or ID name, else the file's.
std::string MapName(const Document& document);

enum class MapFormat { Svg, Png, Pdf };

// The format a file name's ending asks for (either letter case), or nothing.
std::optional<MapFormat> MapFormatOf(std::string_view path);

}  // namespace helixor
