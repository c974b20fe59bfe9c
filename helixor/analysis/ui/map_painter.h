#pragma once
// Draws a laid-out map with QPainter, so the window, the printer and the SVG, PNG and PDF
// files all show the same picture.
#include <QColor>
#include <QFont>
#include <optional>
#include <string>
#include <string_view>

#include "helixor/analysis/map_layout.h"
#include "platform/outcome.h"

class QPainter;

namespace helixor {

// The font of every text of the map, and its measures for LayoutMap.
QFont MapTextFont();
MapFont MapFontMeasures(const QFont& font);

// The fill of a feature of that key (ORFs and unknown keys have their own).
QColor FeatureColour(std::string_view key);

// Draws the map on a painter whose coordinates are the layout's pixels; `marked` is drawn
// outlined (the item under the pointer or chosen).
void PaintMap(QPainter& painter, const MapData& map, const MapLayout& layout, std::optional<size_t> marked = {});


// The picture in that format: a PNG of the layout's size, an SVG and a one-page PDF of the
// same size at 96 pixels to the inch. A picture above 100 million pixels is refused.
platform::Result<std::string> RenderMap(const MapData& map, const MapLayout& layout, MapFormat format);

// RenderMap into `path`, replacing it only once the whole picture is made.
platform::Outcome ExportMap(const MapData& map, const MapLayout& layout, const std::string& path);

}  // namespace helixor
