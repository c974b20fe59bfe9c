#include "helixor/analysis/ui/map_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cctype>
#include <memory>
#include <numbers>

#include "platform/atomic_file.h"

namespace helixor {
namespace {

constexpr double kPi = std::numbers::pi;
const QColor kInk(40, 40, 40);
const QColor kSiteInk(150, 30, 30);
const QColor kLeader(170, 170, 170);
const QColor kRulerInk(110, 110, 110);

QPointF Polar(const MapLayout& m, double deg, double r) {
  const double t = deg * kPi / 180;
  return {m.cx + r * std::sin(t), m.cy - r * std::cos(t)};
}

// A ring segment with its arrow head, as a polygon (arcs in steps of at most a degree).
QPolygonF RingArrow(const MapLayout& m, const MapShape& s) {
  const double mid = (s.r0 + s.r1) / 2;
  const double span = s.a1 - s.a0;
  double head = s.arrow ? std::min(span * 0.6, 7.0 / mid * 180 / kPi) : 0;
  const double b0 = s.arrow < 0 ? s.a0 + head : s.a0;
  const double b1 = s.arrow > 0 ? s.a1 - head : s.a1;
  const int steps = std::max(1, static_cast<int>(std::ceil((b1 - b0) / 1.0)));
  QPolygonF poly;
  if (s.arrow < 0) poly << Polar(m, s.a0, mid);
  for (int i = 0; i <= steps; ++i) poly << Polar(m, b0 + (b1 - b0) * i / steps, s.r1);
  if (s.arrow > 0) poly << Polar(m, s.a1, mid);
  for (int i = steps; i >= 0; --i) poly << Polar(m, b0 + (b1 - b0) * i / steps, s.r0);
  return poly;
}

QPolygonF BoxArrow(const MapShape& s) {
  const double mid = (s.r0 + s.r1) / 2;
  const double head = s.arrow ? std::min((s.a1 - s.a0) * 0.6, 7.0) : 0;
  const double b0 = s.arrow < 0 ? s.a0 + head : s.a0;
  const double b1 = s.arrow > 0 ? s.a1 - head : s.a1;
  QPolygonF poly;
  if (s.arrow < 0) poly << QPointF(s.a0, mid);
  poly << QPointF(b0, s.r0) << QPointF(b1, s.r0);
  if (s.arrow > 0) poly << QPointF(s.a1, mid);
  poly << QPointF(b1, s.r1) << QPointF(b0, s.r1);
  return poly;
}

}  // namespace

QFont MapTextFont() {
  QFont font("Liberation Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

MapFont MapFontMeasures(const QFont& font) {
  auto metrics = std::make_shared<QFontMetricsF>(font);
  MapFont measures;
  measures.height = std::ceil(metrics->height()) + 1;
  measures.width = [metrics](std::string_view text) {
    return std::ceil(metrics->horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))) + 1;
  };
  return measures;
}

QColor FeatureColour(std::string_view key) {
  struct Entry {
    std::string_view key;
    QColor colour;
  };
  static const Entry kColours[] = {
      {"CDS", QColor(66, 116, 196)},         {"gene", QColor(76, 160, 96)},
      {"mRNA", QColor(214, 140, 50)},        {"tRNA", QColor(214, 140, 50)},
      {"rRNA", QColor(214, 140, 50)},        {"ncRNA", QColor(214, 140, 50)},
      {"promoter", QColor(196, 72, 64)},     {"regulatory", QColor(196, 72, 64)},
      {"misc_signal", QColor(196, 72, 64)},  {"RBS", QColor(196, 72, 64)},
      {"-35_signal", QColor(196, 72, 64)},   {"-10_signal", QColor(196, 72, 64)},
      {"terminator", QColor(150, 60, 150)},  {"rep_origin", QColor(140, 96, 190)},
      {"protein_bind", QColor(40, 150, 160)}, {"primer_bind", QColor(40, 150, 160)},
      {"variation", QColor(200, 170, 40)},   {"repeat_region", QColor(120, 120, 160)},
      {"source", QColor(190, 190, 190)},     {"ORF", QColor(205, 205, 205)},
  };
  for (const Entry& e : kColours)
    if (e.key == key) return e.colour;
  return QColor(130, 130, 130);  // misc_feature and the rest
}

void PaintMap(QPainter& p, const MapData& map, const MapLayout& m, std::optional<size_t> marked) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.fillRect(QRectF(0, 0, m.width, m.height), Qt::white);
  const QFont font = MapTextFont();
  p.setFont(font);

  // Backbone.
  p.setPen(QPen(kInk, 2));
  p.setBrush(Qt::NoBrush);
  if (m.circular) {
    p.drawEllipse(QPointF(m.cx, m.cy), m.radius, m.radius);
  } else {
    p.drawLine(QPointF(m.x0, m.y), QPointF(m.x1, m.y));
  }

  // Ruler.
  p.setPen(QPen(kRulerInk, 1));
  for (const RulerMark& r : m.ruler) {
    p.drawLine(QPointF(r.from.x, r.from.y), QPointF(r.to.x, r.to.y));
    if (r.text.empty()) continue;
    const QString t = QString::fromStdString(r.text);
    const QRectF box(r.at.x - 60, r.at.y - 10, 120, 20);
    p.drawText(box, Qt::AlignCenter, t);
  }

  // The thin lines joining a feature's pieces, under the pieces.
  for (const MapShape& j : m.joins) {
    p.setPen(QPen(FeatureColour(map.items[j.item].key).darker(140), 1));
    p.setBrush(Qt::NoBrush);
    if (m.circular) {
      const int steps = std::max(1, static_cast<int>(std::ceil((j.a1 - j.a0) / 1.0)));
      QPolygonF arc;
      for (int i = 0; i <= steps; ++i) arc << Polar(m, j.a0 + (j.a1 - j.a0) * i / steps, j.r0);
      p.drawPolyline(arc);
    } else {
      p.drawLine(QPointF(j.a0, j.r0), QPointF(j.a1, j.r0));
    }
  }

  // Arrows.
  for (const MapShape& s : m.shapes) {
    const MapItem& it = map.items[s.item];
    const QColor fill = FeatureColour(it.kind == MapItemKind::Orf ? "ORF" : it.key);
    const bool mark = marked && *marked == s.item;
    p.setPen(QPen(mark ? Qt::black : fill.darker(140), mark ? 2 : 0.8));
    p.setBrush(fill);
    p.drawPolygon(m.circular ? RingArrow(m, s) : BoxArrow(s));
  }

  // Bases of a close view, each centred on its place.
  if (!m.circular && !m.bases.empty()) {
    p.setPen(kInk);
    const double scale = (m.x1 - m.x0) / double(std::max<size_t>(m.to - m.from, 1));
    for (size_t i = 0; i < m.bases.size(); ++i) {
      const double x = m.x0 + (double(i) + 0.5) * scale;
      p.drawText(QRectF(x - scale / 2, m.basesY - 8, scale, 16), Qt::AlignCenter, QString(QChar(m.bases[i])));
    }
  }

  // Sites.
  for (const MapTick& t : m.ticks) {
    const bool mark = marked && *marked == t.item;
    p.setPen(QPen(mark ? Qt::black : kSiteInk, mark ? 2.5 : 1.2));
    p.drawLine(QPointF(t.from.x, t.from.y), QPointF(t.to.x, t.to.y));
  }

  // Leader lines first, then each name on a white box, so a line passing behind a name
  // never runs through its letters.
  p.setPen(QPen(kLeader, 0.8));
  for (const MapLabel& l : m.labels)
    if (l.from.x != l.to.x || l.from.y != l.to.y) p.drawLine(QPointF(l.from.x, l.from.y), QPointF(l.to.x, l.to.y));
  for (const MapLabel& l : m.labels) {
    const MapItem& it = map.items[l.item];
    p.fillRect(QRectF(l.x, l.y + 1, l.w, l.h - 2), Qt::white);
    QFont f = font;
    const bool mark = marked && *marked == l.item;
    f.setBold(mark);
    p.setFont(f);
    p.setPen(it.kind == MapItemKind::Site ? kSiteInk : kInk);
    p.drawText(QRectF(l.x, l.y, l.w + (mark ? 8 : 0), l.h), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(l.text));
  }

  // Name and length.
  QFont bold = font;
  bold.setBold(true);
  bold.setPixelSize(font.pixelSize() + 3);
  if (m.circular) {
    p.setFont(bold);
    p.setPen(kInk);
    p.drawText(QRectF(m.cx - m.radius, m.cy - 24, 2 * m.radius, 22), Qt::AlignHCenter | Qt::AlignBottom,
               QString::fromStdString(m.title));
    p.setFont(font);
    p.drawText(QRectF(m.cx - m.radius, m.cy + 2, 2 * m.radius, 18), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromStdString(m.subtitle));
  } else {
    p.setFont(bold);
    p.setPen(kInk);
    const QString title = QString::fromStdString(m.title);
    p.drawText(QPointF(8, 8 + QFontMetricsF(bold).ascent()), title);
    p.setFont(font);
    QString range = QString::fromStdString(m.subtitle);
    if (m.from > 0 || m.to < map.length) range += QString("  (showing %L1..%L2)").arg(m.from + 1).arg(m.to);
    p.drawText(QPointF(16 + QFontMetricsF(bold).horizontalAdvance(title), 8 + QFontMetricsF(bold).ascent()), range);
  }
  if (m.hiddenLabels > 0) {
    p.setFont(font);
    p.setPen(kRulerInk);
    p.drawText(QRectF(8, m.height - 20, m.width - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
               m.hiddenLabels == 1 ? QString("1 label left off for want of room")
                                       : QString("%1 labels left off for want of room").arg(m.hiddenLabels));
  }
  p.restore();
}

platform::Result<std::string> RenderMap(const MapData& map, const MapLayout& m, MapFormat format) {
  const int w = static_cast<int>(std::ceil(m.width)), h = static_cast<int>(std::ceil(m.height));
  if (w <= 0 || h <= 0 || double(w) * double(h) > 100e6)
    return platform::Result<std::string>::Failure("The picture of " + std::to_string(w) + " x " + std::to_string(h) +
                                                  " pixels cannot be made.");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool ok = true;
  switch (format) {
    case MapFormat::Png: {
      QImage image(w, h, QImage::Format_RGB32);
      if (image.isNull()) return platform::Result<std::string>::Failure("There is no memory for the picture.");
      image.fill(Qt::white);
      {
        QPainter p(&image);
        PaintMap(p, map, m);
      }
      ok = image.save(&buffer, "PNG");
      break;
    }
    case MapFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(96);
      svg.setSize(QSize(w, h));
      svg.setViewBox(QRect(0, 0, w, h));
      svg.setTitle(QString::fromStdString(map.name));
      svg.setDescription("Map of " + QString::fromStdString(map.name));
      QPainter p;
      ok = p.begin(&svg);
      if (ok) {
        PaintMap(p, map, m);
        ok = p.end();
      }
      break;
    }
    case MapFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(96);
      pdf.setTitle(QString::fromStdString(map.name));
      pdf.setCreator("helixor");
      pdf.setPageSize(QPageSize(QSizeF(w * 72.0 / 96, h * 72.0 / 96), QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter p;
      ok = p.begin(&pdf);
      if (ok) {
        // The page's pixels may come out a little off the layout's; scale to fit exactly.
        const double sx = double(pdf.width()) / m.width, sy = double(pdf.height()) / m.height;
        p.scale(std::min(sx, sy), std::min(sx, sy));
        PaintMap(p, map, m);
        ok = p.end();
      }
      break;
    }
  }
  if (!ok || bytes.isEmpty()) return platform::Result<std::string>::Failure("The picture could not be made.");
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

platform::Outcome ExportMap(const MapData& map, const MapLayout& layout, const std::string& path) {
  const std::optional<MapFormat> format = MapFormatOf(path);
  if (!format) return platform::Outcome::Failure(path + ": the name must end in .svg, .png or .pdf.");
  platform::Result<std::string> bytes = RenderMap(map, layout, *format);
  if (!bytes) return bytes.outcome();
  return platform::WriteFileAtomically(path, bytes.value());
}

}  // namespace helixor
