#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "helixor/analysis/ui/feature_dialog.h"
#include "helixor/analysis/ui/map_painter.h"
#include "helixor/analysis/ui/map_window.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/topology.h"
#include "tests/support/plain_files.h"
#include "tests/support/qt_files.h"

using helixor::MapItemKind;
using helixor::MapWindow;

class MapWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  helixor::Settings settings_;
  std::unique_ptr<helixor::OpenSequence> open_;
  helixor::EditModel* model_ = nullptr;
  std::unique_ptr<MapWindow> window_;

  void Open(const char* file) {
    window_.reset();
    settings_.resenzFile = dir_.filePath("enzymes.txt").toStdString();
    open_ = std::make_unique<helixor::OpenSequence>(settings_, "");
    helixor::Document& document = open_->document();
    std::string sequence;
    helixor::ParseSequenceFile(hxtest::SlurpFile(std::string(HX_SOURCE_DIR "/data/") + file), document.seqFormat,
                               document.seqHeader, sequence);
    document.topology = helixor::ReadTopology(document.seqHeader);
    document.shortName = file;
    model_ = &open_->model();
    model_->ToggleView();  // the sequence shown, as after startup
    model_->LoadText(sequence);
    window_ = std::make_unique<MapWindow>(*open_);
    window_->resize(900, 640);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  // The view's point at the middle of the first drawn piece of the item.
  QPoint PointOf(size_t item) {
    const helixor::MapLayout& m = window_->View().Layout();
    for (const helixor::MapShape& s : m.shapes) {
      if (s.item != item) continue;
      if (!m.circular) return QPoint(int((s.a0 + s.a1) / 2), int((s.r0 + s.r1) / 2));
      const double a = (s.a0 + s.a1) / 2 * M_PI / 180, r = (s.r0 + s.r1) / 2;
      return QPoint(int(std::lround(m.cx + r * std::sin(a))), int(std::lround(m.cy - r * std::cos(a))));
    }
    for (const helixor::MapTick& t : m.ticks)
      if (t.item == item) return QPoint(int(t.to.x), int((t.from.y + t.to.y) / 2));
    return {-1, -1};
  }

  size_t ItemNamed(MapItemKind kind, const std::string& key, const std::string& label) {
    const auto& items = window_->Map().items;
    for (size_t i = 0; i < items.size(); ++i)
      // A CDS under a gene of its name carries no label of its own; its hover text names it.
      if (items[i].kind == kind && items[i].key == key &&
          (items[i].label == label || items[i].info.rfind(key + " " + label + " ", 0) == 0))
        return i;
    return items.size();
  }

 private slots:
  void initTestCase() {
    QVERIFY(hxtest::Spit(dir_.filePath("enzymes.txt"), "EcoRI\tGAATTC\t2\t\r\nBamHI\tGGATCC\t2\t\r\nPstI\tCTGCAG\t6\t\r\n"));
  }
  void cleanup() {
    window_.reset();
    model_ = nullptr;
    open_.reset();
  }

  void pngExportIsWhatTheWindowShows_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("linear") << "ECOLAC.gb";
    QTest::newRow("circular") << "AB031077.embl";
  }
  void pngExportIsWhatTheWindowShows() {
    QFETCH(QString, file);
    Open(file.toUtf8().constData());
    QCOMPARE(window_->Map().circular, file.endsWith(".embl"));
    const QString png = dir_.filePath("shown.png");
    QVERIFY(window_->ExportTo(png.toStdString()).ok);
    const QImage exported = QImage(png).convertToFormat(QImage::Format_RGB32);
    const QImage shown = window_->View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(exported.size(), window_->View().size());
    QCOMPARE(shown.size(), exported.size());
    QVERIFY(shown == exported);
  }

  void clickSelectsTheFeaturesSpanOrTheCut() {
    Open("ECOLAC.gb");
    const size_t lacZ = ItemNamed(MapItemKind::Feature, "CDS", "lacZ");
    QVERIFY(lacZ < window_->Map().items.size());
    QTest::mouseClick(&window_->View(), Qt::LeftButton, {}, PointOf(lacZ));
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{1283, 4358 - 1283}));

    // A site puts the caret at its cut: EcoRI cuts G^AATTC, so after the G.
    const size_t ecoRI = ItemNamed(MapItemKind::Site, "site", "EcoRI");
    QVERIFY(ecoRI < window_->Map().items.size());
    const size_t cut = window_->Map().items[ecoRI].cut;
    QCOMPARE(model_->Text().substr(cut - 1, 6), std::string("GAATTC"));
    QTest::mouseClick(&window_->View(), Qt::LeftButton, {}, PointOf(ecoRI));
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{cut, 0}));
  }

  // A right click on a feature offers to edit or delete it; each is undone by the editor's Undo.
  void rightClickEditsOrDeletesAFeature() {
    Open("ECOLAC.gb");
    const size_t lacY = ItemNamed(MapItemKind::Feature, "CDS", "lacY");
    QVERIFY(lacY < window_->Map().items.size());
    // The menu the view's own right click opens, read and closed while it is shown.
    QStringList offered;
    QTimer::singleShot(0, this, [&offered] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) offered << a->text();
        menu->close();
      }
    });
    const QPoint at = PointOf(lacY);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, window_->View().mapToGlobal(at));
    QApplication::sendEvent(&window_->View(), &click);
    QCOMPARE(offered, (QStringList{"Edit feature...", "Delete feature"}));
    QVERIFY(!window_->FeatureMenu(ItemNamed(MapItemKind::Site, "site", "EcoRI")));  // a site: no menu

    window_->SetDialogRunner([](helixor::FeatureDialog& d) {
      d.NameBox().setText("permease");
      d.accept();
      return d.result();
    });
    window_->EditItem(lacY);
    QVERIFY(ItemNamed(MapItemKind::Feature, "CDS", "permease") < window_->Map().items.size());
    model_->Undo();
    QCOMPARE(ItemNamed(MapItemKind::Feature, "CDS", "permease"), window_->Map().items.size());

    const size_t features = open_->Features().size();
    window_->DeleteItem(ItemNamed(MapItemKind::Feature, "CDS", "lacY"));
    QCOMPARE(open_->Features().size(), features - 1);
    QCOMPARE(ItemNamed(MapItemKind::Feature, "CDS", "lacY"), window_->Map().items.size());
    model_->Undo();
    QVERIFY(ItemNamed(MapItemKind::Feature, "CDS", "lacY") < window_->Map().items.size());

    // Typed before the map followed: the feature it shows is not where it was; nothing is deleted.
    model_->ApplyEdit({0, 0, "a"});
    window_->DeleteItem(ItemNamed(MapItemKind::Feature, "CDS", "lacY"));
    QCOMPARE(open_->Features().size(), features);
    QVERIFY(window_->StatusText().contains("choose the feature again"));
  }

  void clickOnACircularMapSelectsToo() {
    Open("AB031077.embl");
    const auto& items = window_->Map().items;
    size_t cds = items.size();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].key == "CDS" && items[i].strand == helixor::Strand::Reverse) cds = i;
    QVERIFY(cds < items.size());
    QTest::mouseClick(&window_->View(), Qt::LeftButton, {}, PointOf(cds));
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{4146, 4455 - 4146}));
  }

  void hoverNamesWhatIsUnderThePointer() {
    Open("ECOLAC.gb");
    const size_t lacY = ItemNamed(MapItemKind::Feature, "CDS", "lacY");
    const QPoint at = PointOf(lacY);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), window_->View().mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window_->View(), &move);
    QVERIFY2(window_->StatusText().contains("lacY"), qPrintable(window_->StatusText()));
    QVERIFY(window_->StatusText().contains("4410..5663"));
    QMouseEvent away(QEvent::MouseMove, QPointF(2, window_->View().height() - 2), QPointF(0, 0), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window_->View(), &away);
    QVERIFY(window_->StatusText().contains("features"));
  }

  void wheelZoomsALinearMapOnly() {
    Open("ECOLAC.gb");
    const size_t n = window_->Map().length;
    auto wheel = [&](int delta, QPointF at) {
      QWheelEvent e(at, window_->View().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(&window_->View(), &e);
    };
    const helixor::MapLayout& m = window_->View().Layout();
    // Zooming in about the pointer keeps the base under it where it was.
    const double x = m.x0 + 0.25 * (m.x1 - m.x0);
    const double before = 0.25 * double(n);
    for (int i = 0; i < 3; ++i) wheel(120, QPointF(x, 50));
    const size_t from = window_->View().From(), to = window_->View().To();
    QVERIFY(to - from < n / 1.9);
    const double under = double(from) + (x - m.x0) / (m.x1 - m.x0) * double(to - from);
    QVERIFY2(std::abs(under - before) < 5, qPrintable(QString::number(under)));
    window_->ZoomWhole();
    QCOMPARE(window_->View().To() - window_->View().From(), n);

    window_->ShapeChoice().setCurrentIndex(MapWindow::Circular);
    QVERIFY(window_->Map().circular);
    wheel(120, QPointF(x, 50));
    QCOMPARE(window_->View().To() - window_->View().From(), n);
  }

  void optionsRedrawTheMap() {
    Open("ECOLAC.gb");
    auto count = [&](MapItemKind kind) {
      const auto& items = window_->Map().items;
      return std::count_if(items.begin(), items.end(), [&](const helixor::MapItem& i) { return i.kind == kind; });
    };
    QCOMPARE(count(MapItemKind::Orf), 0);
    window_->OrfLength().setValue(900);
    QVERIFY(count(MapItemKind::Orf) > 0);
    for (const helixor::MapItem& it : window_->Map().items)
      if (it.kind == MapItemKind::Orf) QVERIFY(it.pieces[0].length >= 900);
    // An edit in the sequence box is drawn once the typing stops.
    const size_t before = window_->Map().length;
    model_->SetSelection(0, 0);
    model_->ApplyEdit({0, 0, "GAATTC"});
    QTRY_COMPARE(window_->Map().length, before + 6);
  }

  void aDocumentNoticeRedrawsAtOnceOrWhenNextShown() {
    Open("ECOLAC.gb");
    QVERIFY(!window_->Map().circular);
    open_->document().topology = helixor::Topology::Circular;  // as Function > Circular does
    open_->NoteChange(helixor::kTopologyChanged);
    QVERIFY(window_->Map().circular);
    QVERIFY(window_->windowTitle().contains("Map"));
    // Hidden, it draws on showing again.
    window_->hide();
    open_->document().topology = helixor::Topology::Linear;
    open_->NoteChange(helixor::kTopologyChanged);
    QVERIFY(window_->Map().circular);
    window_->show();
    QVERIFY(!window_->Map().circular);
  }

  void printsToAPdfPrinter() {
    Open("AB031077.embl");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir_.filePath("printed.pdf");
    printer.setOutputFileName(out);
    window_->PrintTo(printer);
    QVERIFY(hxtest::Slurp(out).startsWith("%PDF-"));
  }
};

QTEST_MAIN(MapWindowTest)
#include "map_window_uitest.moc"
