#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "helixor/analysis/enzyme_list.h"
#include "helixor/analysis/map_layout.h"
#include "helixor/analysis/ui/map_painter.h"
#include "helixor/files/features.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/topology.h"
#include "tests/support/plain_files.h"
#include "tests/support/qt_files.h"

namespace {

struct Sample {
  helixor::Document document;
  std::string sequence;
  std::vector<helixor::Feature> features;
};

// `name` in the bundled samples, or a path from the source folder.
Sample Load(const char* name) {
  Sample s;
  const std::string path = std::string(HX_SOURCE_DIR) + (std::string(name).find('/') == std::string::npos ? "/data/" : "/") + name;
  helixor::ParseSequenceFile(hxtest::SlurpFile(path), s.document.seqFormat, s.document.seqHeader, s.sequence);
  s.features = helixor::ReadFeatures(s.document.seqHeader, s.document.seqFormat);
  return s;
}

// A few enzymes of the kind a list holds, so the map has sites beside its features.
const helixor::EnzymeList& Enzymes() {
  static const helixor::EnzymeList list = helixor::ParseEnzymeList(
      "EcoRI\tGAATTC\t2\t\nBamHI\tGGATCC\t2\t\nHindIII\tAAGCTT\t2\t\nPstI\tCTGCAG\t6\t\nKpnI\tGGTACC\t6\t\n"
      "SalI\tGTCGAC\t2\t\nXbaI\tTCTAGA\t2\t\nNcoI\tCCATGG\t2\t\n");
  return list;
}

struct Drawn {
  helixor::MapData map;
  helixor::MapLayout layout;
};

Drawn Draw(const Sample& s, bool circular, double width, const helixor::EnzymeList& list = Enzymes(), size_t maxCuts = 1) {
  helixor::MapOptions o;
  o.circular = circular;
  o.maxCuts = maxCuts;
  Drawn d{helixor::BuildMap("sample", s.sequence, s.features, &list, o), {}};
  d.layout = helixor::LayoutMap(d.map, helixor::MapFontMeasures(helixor::MapTextFont()), width);
  return d;
}

// The bundled enzyme list, as the windows use it.
const helixor::EnzymeList& BundledEnzymes() {
  static const helixor::EnzymeList list = helixor::ReadEnzymeListFile(HX_SOURCE_DIR "/data/Cutbase.dat").list;
  return list;
}

// What a map's SVG shows, read back from the file: the backbone circle, the site ticks, the
// leader lines and the names on their white boxes.
struct SvgPoint {
  double x = 0, y = 0;
};
struct SvgLine {
  SvgPoint a, b;
};
struct SvgBox {
  double x = 0, y = 0, w = 0, h = 0;
  QString text;
  bool site = false;
};
struct SvgMap {
  bool circle = false;
  double cx = 0, cy = 0, r = 0;
  std::vector<SvgLine> ticks, leaders;
  std::vector<SvgBox> boxes;
};

SvgMap ReadSvg(const std::string& bytes) {
  SvgMap out;
  QXmlStreamReader xml(QByteArray::fromStdString(bytes));
  struct Style {
    QString stroke, fill;
  };
  std::vector<Style> styles{{}};
  bool background = true;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g")) styles.pop_back();
    if (token != QXmlStreamReader::StartElement) continue;
    const auto at = xml.attributes();
    const auto number = [&](const char* name) { return at.value(QLatin1String(name)).toDouble(); };
    if (xml.name() == QLatin1String("g")) {
      Style st = styles.back();
      if (at.hasAttribute("stroke")) st.stroke = at.value("stroke").toString();
      if (at.hasAttribute("fill")) st.fill = at.value("fill").toString();
      styles.push_back(st);
    } else if (xml.name() == QLatin1String("circle")) {
      out.circle = true;
      out.cx = number("cx");
      out.cy = number("cy");
      out.r = number("r");
    } else if (xml.name() == QLatin1String("polyline")) {
      const QStringList pts = at.value("points").toString().split(' ', Qt::SkipEmptyParts);
      if (pts.size() != 2) continue;
      SvgLine line;
      line.a = {pts[0].section(',', 0, 0).toDouble(), pts[0].section(',', 1, 1).toDouble()};
      line.b = {pts[1].section(',', 0, 0).toDouble(), pts[1].section(',', 1, 1).toDouble()};
      if (styles.back().stroke == "#961e1e") out.ticks.push_back(line);
      if (styles.back().stroke == "#aaaaaa") out.leaders.push_back(line);
    } else if (xml.name() == QLatin1String("rect")) {
      if (std::exchange(background, false)) continue;  // the picture's white ground
      if (styles.back().fill == "#ffffff") out.boxes.push_back({number("x"), number("y"), number("width"), number("height"), {}, false});
    } else if (xml.name() == QLatin1String("text")) {
      const double x = number("x"), y = number("y");
      const QString fill = at.value("fill").toString();
      const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
      for (SvgBox& b : out.boxes) {
        if (b.text.isEmpty() && x >= b.x - 1 && x <= b.x + 2 && y >= b.y && y <= b.y + b.h + 3) {
          b.text = text;
          b.site = fill == "#961e1e";
          break;
        }
      }
    }
  }
  return out;
}

double Turn(SvgPoint o, SvgPoint a, SvgPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Cross(const SvgLine& p, const SvgLine& q) {
  const double d1 = Turn(q.a, q.b, p.a), d2 = Turn(q.a, q.b, p.b), d3 = Turn(p.a, p.b, q.a), d4 = Turn(p.a, p.b, q.b);
  const double e = 1e-6;
  return ((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e));
}

double Apart(SvgPoint p, SvgPoint q) { return std::hypot(p.x - q.x, p.y - q.y); }

// Distance from a point to a box (0 inside); the white box is a pixel shorter than the name.
double ToBox(SvgPoint p, const SvgBox& b) {
  const double dx = std::max({b.x - p.x, 0.0, p.x - (b.x + b.w)});
  const double dy = std::max({b.y - 1 - p.y, 0.0, p.y - (b.y + b.h + 1)});
  return std::hypot(dx, dy);
}

double Degrees(const SvgMap& m, SvgPoint p) {
  const double a = std::atan2(p.x - m.cx, m.cy - p.y) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

double ClosestToCentre(const SvgMap& m, const SvgLine& l) {
  const double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((m.cx - l.a.x) * dx + (m.cy - l.a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(m.cx - (l.a.x + t * dx), m.cy - (l.a.y + t * dy));
}

}  // namespace

class MapPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void svgIsXmlHoldingEveryFeaturesLabel_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("circular");
    QTest::newRow("ECOLAC linear") << "ECOLAC.gb" << false;
    QTest::newRow("AB031077 circular") << "AB031077.embl" << true;
    QTest::newRow("ECOLAC drawn round") << "ECOLAC.gb" << true;
  }
  void svgIsXmlHoldingEveryFeaturesLabel() {
    QFETCH(QString, file);
    QFETCH(bool, circular);
    const Sample s = Load(file.toUtf8().constData());
    QVERIFY(!s.features.empty());
    const Drawn d = Draw(s, circular, 1000);
    auto svg = helixor::RenderMap(d.map, d.layout, helixor::MapFormat::Svg);
    QVERIFY2(svg.ok(), svg.message().c_str());

    QXmlStreamReader xml(QByteArray::fromStdString(svg.value()));
    QStringList texts;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
        texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // Every name the map gives is in the picture, or counted among those left off.
    size_t wanted = 0, found = 0;
    for (const helixor::MapItem& it : d.map.items) {
      if (it.label.empty()) continue;
      ++wanted;
      if (texts.contains(QString::fromStdString(it.label))) ++found;
    }
    QVERIFY(wanted > 0);
    QCOMPARE(found + d.layout.hiddenLabels, wanted);
  }

  // The layout as a reader sees it, read back from the SVG.
  void svgLayoutReadsClearly_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("circular");
    QTest::addColumn<int>("maxCuts");
    QTest::newRow("ECOLAC round") << "ECOLAC.gb" << true << 1;
    QTest::newRow("ECOLAC straight") << "ECOLAC.gb" << false << 1;
    QTest::newRow("ECOLAC straight, two cuts") << "ECOLAC.gb" << false << 2;
    QTest::newRow("AB031077") << "AB031077.embl" << true << 1;
    QTest::newRow("AB031077, two cuts") << "AB031077.embl" << true << 2;
    QTest::newRow("AB031077 straight") << "AB031077.embl" << false << 1;
    QTest::newRow("3 kb, no features") << "tests/data/plain3k.gb" << true << 1;
    QTest::newRow("3 kb, two cuts") << "tests/data/plain3k.gb" << true << 2;
  }
  void svgLayoutReadsClearly() {
    QFETCH(QString, file);
    QFETCH(bool, circular);
    QFETCH(int, maxCuts);
    const Sample s = Load(file.toUtf8().constData());
    const Drawn d = Draw(s, circular, 1000, BundledEnzymes(), size_t(maxCuts));
    auto svg = helixor::RenderMap(d.map, d.layout, helixor::MapFormat::Svg);
    QVERIFY(svg.ok());
    const SvgMap m = ReadSvg(svg.value());
    QCOMPARE(m.circle, circular);
    QVERIFY(!m.ticks.empty());
    QVERIFY(!m.boxes.empty());

    // No two names overlap.
    for (size_t i = 0; i < m.boxes.size(); ++i) {
      const SvgBox& a = m.boxes[i];
      QVERIFY2(!a.text.isEmpty(), qPrintable(QString("a box without a name at %1,%2").arg(a.x).arg(a.y)));
      for (size_t j = i + 1; j < m.boxes.size(); ++j) {
        const SvgBox& b = m.boxes[j];
        const bool overlap = a.x < b.x + b.w - 0.01 && b.x < a.x + a.w - 0.01 && a.y < b.y + b.h - 0.01 && b.y < a.y + a.h - 0.01;
        QVERIFY2(!overlap, qPrintable(a.text + " and " + b.text + " overlap"));
      }
    }
    // No leader crosses another, nor (on a circle) the backbone.
    for (size_t i = 0; i < m.leaders.size(); ++i) {
      for (size_t j = i + 1; j < m.leaders.size(); ++j)
        QVERIFY2(!Cross(m.leaders[i], m.leaders[j]),
                 qPrintable(QString("leaders from %1,%2 and %3,%4 cross")
                                .arg(m.leaders[i].a.x).arg(m.leaders[i].a.y).arg(m.leaders[j].a.x).arg(m.leaders[j].a.y)));
      if (m.circle) QVERIFY(ClosestToCentre(m, m.leaders[i]) > m.r);
    }
    // Each site's name is tied by a leader to a tick, and on a circle lies within the stated
    // bound of it.
    for (const SvgBox& b : m.boxes) {
      if (!b.site) continue;
      const SvgLine* leader = nullptr;
      for (const SvgLine& l : m.leaders)
        if (ToBox(l.b, b) < 1.5) leader = &l;
      QVERIFY2(leader, qPrintable("no leader to " + b.text));
      const bool onTick = std::any_of(m.ticks.begin(), m.ticks.end(), [&](const SvgLine& t) {
        return Apart(leader->a, t.a) < 1.5 || Apart(leader->a, t.b) < 1.5;
      });
      QVERIFY2(onTick, qPrintable("the leader of " + b.text + " starts at no tick"));
      if (m.circle) {
        const double off = std::abs(std::remainder(Degrees(m, leader->a) - Degrees(m, leader->b), 360.0));
        QVERIFY2(off <= helixor::kMapLabelBound + 0.5, qPrintable(b.text + QString(" is %1 degrees from its tick").arg(off)));
      }
    }
    // An enzyme is named at all of its sites or at none: "PstI (2)" twice.
    std::map<QString, size_t> shown;
    for (const SvgBox& b : m.boxes)
      if (b.site) ++shown[b.text];
    for (const auto& [text, count] : shown) {
      const qsizetype open = text.lastIndexOf(" (");
      const size_t cuts = open < 0 ? 1 : size_t(text.mid(open + 2).chopped(1).toInt());
      QVERIFY2(count == cuts, qPrintable(QString("%1 shown %2 times").arg(text).arg(count)));
    }
    for (const helixor::MapItem& it : d.map.items) {
      if (it.kind != helixor::MapItemKind::Site) continue;
      const size_t count = shown.count(QString::fromStdString(it.label)) ? shown[QString::fromStdString(it.label)] : 0;
      QVERIFY2(count == 0 || count == it.cuts, qPrintable(QString::fromStdString(it.label)));
    }
    // Little of the picture is blank: rows with no ink at all.
    auto png = helixor::RenderMap(d.map, d.layout, helixor::MapFormat::Png);
    QVERIFY(png.ok());
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.value()), "PNG").convertToFormat(QImage::Format_RGB32);
    int blank = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      if (std::all_of(row, row + image.width(), [](QRgb c) { return qGray(c) > 250; })) ++blank;
    }
    const double share = double(blank) / image.height();
    qInfo("%s: %zu names, %zu left off, %d of %d rows blank", qPrintable(file), m.boxes.size(), d.layout.hiddenLabels, blank,
          image.height());
    QVERIFY2(share <= 0.35, qPrintable(QString("%1 of the rows are blank").arg(share)));
  }

  void pngHasTheLayoutsSizeAndTheFeatureColours() {
    const Sample s = Load("ECOLAC.gb");
    const Drawn d = Draw(s, false, 640);
    auto png = helixor::RenderMap(d.map, d.layout, helixor::MapFormat::Png);
    QVERIFY(png.ok());
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.value()), "PNG");
    QCOMPARE(image.width(), 640);
    QCOMPARE(double(image.height()), std::ceil(d.layout.height));
    // The middle of each arrow's body has its key's colour.
    int checked = 0;
    for (const helixor::MapShape& shape : d.layout.shapes) {
      if (shape.a1 - shape.a0 < 30) continue;  // too short for its body to be sure of
      const helixor::MapItem& it = d.map.items[shape.item];
      const QColor want = helixor::FeatureColour(it.key);
      const QColor got = image.pixelColor(int((shape.a0 + shape.a1) / 2 - 8), int((shape.r0 + shape.r1) / 2));
      QVERIFY2(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue()) < 12,
               qPrintable(QString::fromStdString(it.label) + " " + got.name() + " not " + want.name()));
      ++checked;
    }
    QVERIFY(checked >= 4);
  }

  void pdfIsOnePage() {
    const Sample s = Load("AB031077.embl");
    const Drawn d = Draw(s, true, 800);
    auto pdf = helixor::RenderMap(d.map, d.layout, helixor::MapFormat::Pdf);
    QVERIFY(pdf.ok());
    QVERIFY(pdf.value().rfind("%PDF-", 0) == 0);
    // One page object (pdfinfo checks the rest in the companion's test).
    const QByteArray bytes = QByteArray::fromStdString(pdf.value());
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
  }

  void exportRefusesWhatItCannotWriteAndKeepsTheOldFile() {
    const Sample s = Load("ECOLAC.gb");
    const Drawn d = Draw(s, false, 500);
    QTemporaryDir dir;
    const std::string old = dir.filePath("map.png").toStdString();
    QVERIFY(hxtest::Spit(QString::fromStdString(old), "old"));
    auto wrongName = helixor::ExportMap(d.map, d.layout, dir.filePath("map.gif").toStdString());
    QVERIFY(!wrongName.ok);
    QVERIFY(wrongName.message.find(".svg, .png or .pdf") != std::string::npos);
    auto noFolder = helixor::ExportMap(d.map, d.layout, dir.filePath("none/map.png").toStdString());
    QVERIFY(!noFolder.ok);
    QVERIFY(!noFolder.message.empty());
    QCOMPARE(hxtest::Slurp(QString::fromStdString(old)), QByteArray("old"));
    QVERIFY(helixor::ExportMap(d.map, d.layout, old).ok);
    QCOMPARE(QImage(QString::fromStdString(old)).width(), 500);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left beside it
  }

  void formatFollowsTheEnding_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("svg") << "a.svg" << int(helixor::MapFormat::Svg);
    QTest::newRow("PNG") << "dir.x/A.PNG" << int(helixor::MapFormat::Png);
    QTest::newRow("pdf") << "a.b.pdf" << int(helixor::MapFormat::Pdf);
    QTest::newRow("none") << "a" << -1;
    QTest::newRow("other") << "a.jpg" << -1;
    QTest::newRow("dot in folder") << "a.svg/b" << -1;
  }
  void formatFollowsTheEnding() {
    QFETCH(QString, name);
    QFETCH(int, format);
    const auto got = helixor::MapFormatOf(name.toStdString());
    QCOMPARE(got ? int(*got) : -1, format);
  }
};

QTEST_MAIN(MapPainterTest)
#include "map_painter_uitest.moc"
