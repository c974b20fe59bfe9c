// Windows that fit: run on offscreen screens of common laptop sizes, at a scale of 1 and of
// 1.5, each in a process of its own (the scale is fixed when the program starts).
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "helixor/analysis/open_sequence.h"
#include "helixor/analysis/ui/digest_window.h"
#include "helixor/analysis/ui/features_window.h"
#include "helixor/analysis/ui/map_window.h"
#include "helixor/analysis/ui/molecular_weight_window.h"
#include "helixor/core/edit_model.h"
#include "platform/ui/window_fit.h"
#include "tests/support/plain_files.h"

namespace {

// Repeats a 30-letter unit up to 5000 letters. Each repeat holds GAATTC at 0 and GGATCC at 12, so
// both enzymes of the list written in init have 167 sites.
std::string Sequence() {
  std::string s;
  for (int i = 0; s.size() < 5000; ++i) s += "GAATTCAAGCTTGGATCCACGTACGTTGCA"[i % 30];
  return s;
}

// Every control of the window lies wholly within the screen's available area.
QString OffScreen(const QWidget& window, const QRect& available) {
  // The frame counts, not just the client area, so a title bar beyond the screen's edge is
  // reported too. The function returns the first misfit as text, and an empty string when
  // everything fits.
  if (!available.contains(window.frameGeometry())) {
    return QString("the window at %1,%2 %3x%4 leaves the screen's %5x%6")
        .arg(window.frameGeometry().x())
        .arg(window.frameGeometry().y())
        .arg(window.frameGeometry().width())
        .arg(window.frameGeometry().height())
        .arg(available.width())
        .arg(available.height());
  }
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // findChildren also goes into child windows, which have a place of their own on the screen;
    // these and hidden controls are passed over.
    if (!w->isVisibleTo(&window) || w->window() != &window) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
        !qobject_cast<QLineEdit*>(w) && !qobject_cast<QTableWidget*>(w))
      continue;
    const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
    // Being on the screen is not enough: a control beyond the window's own edge would be cut off.
    // Both rectangles are in global coordinates, hence mapToGlobal above.
    if (!available.contains(at) || !window.geometry().contains(at))
      return QString("%1 \"%2\" lies at %3,%4 %5x%6")
          .arg(w->metaObject()->className())
          .arg(w->property("text").toString())
          .arg(at.x())
          .arg(at.y())
          .arg(at.width())
          .arg(at.height());
  }
  return {};
}

}  // namespace

// Runs in a child process whose screen and scale main has chosen. Each case gets a new folder and
// a new OpenSequence holding the 5000 letters.
class WindowFitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<hxtest::TempFolder> dir_;
  helixor::Settings settings_;
  std::unique_ptr<helixor::OpenSequence> open_;

  // In logical pixels, with the scale already divided out.
  QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::TempFolder>("windowfit");
    // Has to be set before open_ is built from the settings.
    settings_.resenzFile = dir_->Put("list.dat", "EcoRI\tGAATTC\t2\t\tMaker A\t3.5\t\r\nBamHI\tGGATCC\t2\t\t\t\t\r\n");
    open_ = std::make_unique<helixor::OpenSequence>(settings_, dir_->Path(""));
    open_->model().ToggleView();
    open_->model().LoadText(Sequence());
  }
  void cleanup() {
    // Goes before the folder whose path it was given.
    open_.reset();
    dir_.reset();
  }

  void theScreenIsTheOneAskedFor() {
    // Despite the variable's name, these are the screen's sizes before scaling; the division comes
    // below, where 1600 / 1.5 = 1066.67 rounds to 1067. Without this check the other cases could
    // pass on a screen of the wrong size.
    const QSize logical = QSize(qEnvironmentVariableIntValue("HX_FIT_WIDTH"), qEnvironmentVariableIntValue("HX_FIT_HEIGHT"));
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    QCOMPARE(Available().size(), QSize(qRound(logical.width() / scale), qRound(logical.height() / scale)));
  }

  void windowsOpenOnTheScreenWithEveryControlReachable() {
    helixor::DigestWindow digest(*open_);
    digest.show();
    // The frame and the layout are settled only once the window is up, so the wait comes before
    // measuring.
    QVERIFY(QTest::qWaitForWindowExposed(&digest));
    QString why = OffScreen(digest, Available());
    QVERIFY2(why.isEmpty(), qPrintable("Digest: " + why));
    helixor::MapWindow map(*open_);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    why = OffScreen(map, Available());
    QVERIFY2(why.isEmpty(), qPrintable("Map: " + why));
    helixor::FeaturesWindow features(*open_);
    features.show();
    QVERIFY(QTest::qWaitForWindowExposed(&features));
    why = OffScreen(features, Available());
    QVERIFY2(why.isEmpty(), qPrintable("Features: " + why));
    helixor::MolecularWeightWindow weights(open_->model());
    weights.show();
    QVERIFY(QTest::qWaitForWindowExposed(&weights));
    why = OffScreen(weights, Available());
    QVERIFY2(why.isEmpty(), qPrintable("Molecular weight: " + why));
  }

  void aWindowOpensWhereItWasLeftOnThatScreen() {
    // Switches QStandardPaths to its test locations, and so comes before places are remembered.
    QStandardPaths::setTestModeEnabled(true);
    platform::SetWindowPlacesRemembered(true);
    // Ends 800 across and 470 down from the corner of the available area, within even the 1067x667
    // screen, so fitting has no cause to alter it.
    const QRect left(Available().x() + 40, Available().y() + 50, 760, 420);
    {
      helixor::DigestWindow digest(*open_);
      digest.show();
      QVERIFY(QTest::qWaitForWindowExposed(&digest));
      digest.setGeometry(left);
      // A window system may apply a new geometry late, so this polls until it matches.
      QTRY_COMPARE(digest.geometry(), left);
      // The first window is hidden and destroyed before the second is made, so the place can come
      // only from what was remembered.
      digest.hide();
    }
    helixor::DigestWindow again(*open_);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), left);
    // The switch is not tied to one window, so it is turned off for the cases that follow.
    platform::SetWindowPlacesRemembered(false);
  }

  // Qt Test pairs this with the function of the same name without _data and runs that once for
  // each row.
  void aRectIsCutToTheScreenAndMovedOntoIt_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("fitted");
    // The frame leaves 1280 - 8 = 1272 by 720 - 34 = 686 for the window itself, with its corner no
    // nearer the edges than 4,30.
    const QRect screen(0, 0, 1280, 720);  // the frame below: 4 each side, 30 on top
    QTest::newRow("fits") << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
    QTest::newRow("too tall") << QRect(100, 10, 1000, 720) << QRect(100, 30, 1000, 686);
    QTest::newRow("too wide and high") << QRect(0, 0, 1650, 1020) << QRect(4, 30, 1272, 686);
    QTest::newRow("off the right") << QRect(1000, 100, 600, 400) << QRect(676, 100, 600, 400);
    QTest::newRow("above the top") << QRect(100, -300, 600, 400) << QRect(100, 30, 600, 400);
    // Pushed back on both axes: x is at most 1280 - 4 - 600 = 676, and y at most 720 - 4 - 400 =
    // 316.
    QTest::newRow("on another screen") << QRect(3000, 900, 600, 400) << QRect(676, 316, 600, 400);
  }
  void aRectIsCutToTheScreenAndMovedOntoIt() {
    QFETCH(QRect, wanted);
    QFETCH(QRect, fitted);
    QCOMPARE(platform::FitRect(wanted, QRect(0, 0, 1280, 720), QMargins(4, 30, 4, 4)), fitted);
  }
};

int main(int argc, char** argv) {
  // The same program plays both parts: without HX_FIT_WIDTH it only starts children and needs no
  // windows, with it it runs the tests.
  if (qEnvironmentVariableIsEmpty("HX_FIT_WIDTH")) {
    // The parent: each screen in a child run of this program.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    struct Screen {
      int width, height;
      const char* scale;
    };
    int failed = 0;
    // 1280x720 logical at both scales, and the 1600x1000 laptop at 1.5 (1067x667 logical).
    for (const Screen& s : {Screen{1280, 720, "1"}, Screen{1920, 1080, "1.5"}, Screen{1600, 1000, "1.5"}}) {
      const QString config = dir.filePath(QString("screen%1x%2.json").arg(s.width).arg(s.height));
      QFile f(config);
      if (!f.open(QIODevice::WriteOnly)) return 2;
      f.write(QString("{\"screens\": [{\"name\": \"laptop\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                      "\"dpi\": 96, \"dpr\": 1}]}")
                  .arg(s.width)
                  .arg(s.height)
                  .toUtf8());
      // Closed before the child starts, so that the child finds the whole configuration on disk.
      f.close();
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
      env.insert("QT_SCALE_FACTOR", s.scale);
      // Makes the child take the test branch; without it each child would start children of its
      // own.
      env.insert("HX_FIT_WIDTH", QString::number(s.width));
      env.insert("HX_FIT_HEIGHT", QString::number(s.height));
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::ForwardedChannels);
      std::printf("--- screen %dx%d at scale %s\n", s.width, s.height, s.scale);
      // The child writes to the same output, so the heading is flushed first to stand above its
      // results.
      std::fflush(stdout);
      child.start(QCoreApplication::applicationFilePath(), QStringList());
      // A child that does not start, runs beyond two minutes, crashes or has failing tests counts
      // as one failed screen. The count becomes the exit code, so 0 means every screen passed.
      if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) ++failed;
    }
    return failed;
  }
  QApplication app(argc, argv);
  WindowFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_fit_uitest.moc"
