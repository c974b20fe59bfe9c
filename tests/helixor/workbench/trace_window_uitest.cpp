// Function > Align reads...: reads from trace files aligned to the open sequence, their
// differences listed, a chosen one shown in the trace and selected in the sequence box.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

#include "helixor/core/sequence_tables.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/trace_window.h"
#include "tests/support/plain_files.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/trace_fixtures.h"

using helixor::MainWindow;
using helixor::TraceWindow;

// Every slot gets a fresh scratch folder and main window from init, so reads and edits of one slot
// do not reach the next.
class TraceWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  std::unique_ptr<MainWindow> w_;

  // Goes through the menu action as a user would. The trace window is found as a child of the main
  // window, so the reference is good at most until w_ is reset. qFatal ends the run because there
  // would be nothing to return a reference to.
  TraceWindow& Open() {
    w_->MenuAction("alignreads")->trigger();
    auto* window = w_->findChild<TraceWindow*>("AlignReads");
    if (!window) qFatal("no trace window");
    return *window;
  }

  // A trace of `letters` with one base changed at `at` (0-based in `letters`).
  QString WriteRead(const QString& name, std::string letters, size_t at, bool reverse, bool scf) {
    // For upper-case bases the new letter differs from the old one: A turns into C, anything else
    // into A.
    letters[at] = letters[at] == 'A' ? 'C' : 'A';
    // The change is made before the strand is turned, so `at` counts along the sequence for
    // reverse reads too.
    if (reverse) helixor::ReverseComplement(letters);
    hxtest::TraceFixture f = hxtest::SimpleTrace(letters, 35);
    f.name = name.toStdString();
    const QString path = dir_->filePath(name + (scf ? ".scf" : ".ab1"));
    const std::string bytes = scf ? hxtest::MakeScf(f, 3) : hxtest::MakeAbifFrom(f);
    // The length is passed because trace files are binary; without it the bytes would be cut at
    // the first zero.
    if (!hxtest::Spit(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))) qFatal("cannot write");
    return path;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    // The folder has to be the current one before the window exists, since the settings file is
    // looked up in the working folder.
    QVERIFY(dir_->entered());
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/ECOLAC.gb", dir_->filePath("ECOLAC.gb")));
    QVERIFY(hxtest::Spit(dir_->filePath("Helixor.dat"), QByteArray("open editor=0\r\n")));
    w_ = std::make_unique<MainWindow>();
    // Both handlers are set before Startup, so they are in place for whatever it reports or
    // starts. Messages go to the test log, and each request to start a program is answered with
    // failure.
    w_->SetMessageHandler([](const QString& m) { qWarning("message: %s", qPrintable(m)); });
    w_->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w_->Startup(dir_->filePath("ECOLAC.gb").toStdString());
  }
  void cleanup() {
    // The window goes first, while the folder it works in still exists.
    w_.reset();
    dir_.reset();
  }

  void theEntryComesLastInTheFunctionMenu() {
    QAction* entry = w_->MenuAction("alignreads");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString("Align reads..."));
    // The menu is found by the entry it contains, not by its title.
    QMenu* function = nullptr;
    for (QAction* a : w_->menuBar()->actions())
      if (a->menu() && a->menu()->actions().contains(entry)) function = a->menu();
    QVERIFY(function);
    QCOMPARE(function->actions().last(), entry);
    QCOMPARE(function->actions().at(function->actions().size() - 2), w_->MenuAction("cloningplan"));
  }

  void differencesAreListedShownAndSteppedThrough() {
    const std::string seq = w_->editModel().Text();
    TraceWindow& t = Open();
    // Bases 2000 to 2599 with number 100 changed put the difference at offset 2100, listed as 2101
    // because the table counts from 1. The reverse read below gives 5000 + 300 = 5300 in the same
    // way, listed as 5301.
    const QString forward = WriteRead("F1", seq.substr(2000, 600), 100, false, false);
    const QString reverse = WriteRead("R1", seq.substr(5000, 500), 300, true, true);
    // A file that cannot be read is returned by name and does not keep the other two from being
    // added.
    const QStringList failed = t.AddReadFiles({forward, reverse, dir_->filePath("missing.ab1")});
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed[0].contains("missing.ab1"));
    QCOMPARE(t.Alignments().size(), size_t(2));
    QVERIFY(t.Alignments()[0].aligned);
    QVERIFY(!t.Alignments()[0].reverse);
    QVERIFY(t.Alignments()[1].reverse);
    QTableWidget& list = t.Differences();
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.item(0, TraceWindow::PositionColumn)->text(), QString::number(2101));
    QCOMPARE(list.item(1, TraceWindow::PositionColumn)->text(), QString::number(5301));
    QVERIFY(list.item(0, TraceWindow::FeatureColumn)->text().contains("lacZ"));
    // The two stretches do not overlap, so 600 + 500 bases give the 1100 covered.
    QVERIFY(t.Summary().startsWith("2 of 2 reads aligned, 1100 of 7477 bases covered, 2 differences"));

    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    t.ShowDifference(0);
    // A selection is a start counted from 0 and a length, so row 0, listed as 2101, selects {2100,
    // 1}.
    QCOMPARE(w_->editModel().CurrentSelection(), (helixor::Selection{2100, 1}));
    QCOMPARE(t.View().CurrentRead(), 0);
    QCOMPARE(t.View().CurrentPosition(), size_t(2100));
    QVERIFY(t.View().FirstVisible() <= 2100 && 2100 < t.View().FirstVisible() + t.View().VisibleCount());
    // F3 steps to the next difference, Shift+F3 back.
    QTest::keyClick(&t, Qt::Key_F3);
    QCOMPARE(w_->editModel().CurrentSelection(), (helixor::Selection{5300, 1}));
    QCOMPARE(t.View().CurrentRead(), 1);
    QTest::keyClick(&t, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w_->editModel().CurrentSelection(), (helixor::Selection{2100, 1}));
    // A click on the second read's row, three bases right of the view's left edge, makes it
    // the current read and selects that base.
    const QFontMetrics m(t.View().font());
    // These measures and the numbers in the click below repeat the view's own layout and must
    // change along with it. Adding half a column and half a row aims at the middle of a cell, so
    // rounding cannot move the click to a neighbour.
    const int cw = m.horizontalAdvance('M') + 3, row = m.height() + 2;
    // Taken before the click, because the expected selection refers to what was in view at that
    // moment.
    const size_t first = t.View().FirstVisible();
    QTest::mouseClick(t.View().viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(140 + 3 * cw + cw / 2, 16 + row * 2 + 4 + row / 2));
    QCOMPARE(t.View().CurrentRead(), 1);
    QCOMPARE(w_->editModel().CurrentSelection(), (helixor::Selection{first + 3, 1}));
    // Only what is in sight is painted.
    t.View().viewport()->repaint();
    QVERIFY(t.View().PaintedPositions() > 10);
    // One column more than the visible count is allowed for a base cut off at the edge.
    QVERIFY(t.View().PaintedPositions() <= t.View().VisibleCount() + 1);
    QCOMPARE(t.View().PaintedRows(), size_t(2));
  }

  void anUnrelatedReadIsSaidNotToMatchAndEditsAlignAgain() {
    TraceWindow& t = Open();
    std::string junk;
    // A fixed formula gives the same letters on every run, beginning A, T, G, G. The i / 3 term
    // shifts the pattern so that it does not simply repeat every four bases.
    for (int i = 0; i < 400; ++i) junk += "ACGT"[(i * 7 + i / 3) % 4];
    const QString path = WriteRead("junk", junk, 0, false, false);
    t.AddReadFiles({path});
    // A read that does not match stays in the list, marked as not aligned and adding no
    // differences.
    QCOMPARE(t.Alignments().size(), size_t(1));
    QVERIFY(!t.Alignments()[0].aligned);
    QCOMPARE(t.Differences().rowCount(), 0);
    QVERIFY(t.findChildren<QLabel*>().size() > 0);
    bool said = false;
    for (QLabel* l : t.findChildren<QLabel*>()) said = said || l->text().contains("junk: not aligned");
    QVERIFY(said);

    // A read of the sequence with nothing changed, then the sequence edited under it.
    t.ClearReads();
    const std::string seq = w_->editModel().Text();
    std::string exact = seq.substr(3000, 400);
    hxtest::TraceFixture f = hxtest::SimpleTrace(exact, 35);
    const std::string bytes = hxtest::MakeAbifFrom(f);
    QVERIFY(hxtest::Spit(dir_->filePath("E.ab1"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    t.show();
    t.AddReadFiles({dir_->filePath("E.ab1")});
    QCOMPARE(t.Differences().rowCount(), 0);
    // `seq` is a copy from before the edit, so seq[3100] is the old base and the replacement
    // differs from it. The read covers 3000 to 3399 and now disagrees at this one base, listed as
    // 3101.
    QVERIFY(w_->editModel().ApplyEdit({3100, 1, seq[3100] == 'A' ? "C" : "A"}));
    // Aligning again may finish after ApplyEdit has returned, so this keeps the event loop running
    // until the row appears or the wait times out.
    QTRY_COMPARE(t.Differences().rowCount(), 1);
    QCOMPARE(t.Differences().item(0, TraceWindow::PositionColumn)->text(), QString::number(3101));
  }
};

QTEST_MAIN(TraceWindowTest)
#include "trace_window_uitest.moc"
