#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <string>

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

Sample Load(const char* name) {
  Sample s;
  helixor::ParseSequenceFile(hxtest::SlurpFile(std::string(HX_SOURCE_DIR "/data/") + name), s.document.seqFormat,
                             s.document.seqHeader, s.sequence);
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

Drawn Draw(const Sample& s, bool circular, double width) {
  helixor::MapOptions o;
  o.circular = circular;
  Drawn d{helixor::BuildMap("sample", s.sequence, s.features, &Enzymes(), o), {}};
  d.layout = helixor::LayoutMap(d.map, helixor::MapFontMeasures(helixor::MapTextFont()), width);
  return d;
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

    // Every feature but a source over the whole molecule, named as the file names it.
    int wanted = 0;
    for (const helixor::Feature& f : s.features) {
      if (f.key == "source" && f.Start() == 0 && f.End() >= s.sequence.size()) continue;
      ++wanted;
      const std::string name = f.Name().empty() ? f.key : f.Name();
      const QString head = QString::fromStdString(name.substr(0, 25));
      const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(head); });
      QVERIFY2(found, qPrintable("no label for " + QString::fromStdString(f.key) + " " + head));
    }
    QVERIFY(wanted > 0);
    // And the sites' names.
    for (const helixor::MapItem& it : d.map.items)
      if (it.kind == helixor::MapItemKind::Site) QVERIFY(texts.contains(QString::fromStdString(it.label)));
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
