/*
 * Runs the real main window through its menu entries and picture buttons and checks the resulting
 * selections, dialogs and weight labels. The tests write a short sequence to a scratch folder and
 * start the window on that file, then drive it. Messages are gathered in a list instead of being
 * shown, and requests to start a program are answered with false.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/analysis/ui/molecular_weight_window.h"
#include "helixor/analysis/ui/search_key_dialog.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::MainWindow;
using helixor::SequenceView;

// The key search, the ORF finders and the weights run from the main window's menus and
// buttons on a sequence read at startup.
class MainWindowAnalysesTest : public QObject {
  Q_OBJECT
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;

  std::unique_ptr<MainWindow> window_;

  // The returned reference lasts until window_ is reset or replaced. Failures end in qFatal
  // because QVERIFY returns without a value, which a function returning a reference cannot do.
  MainWindow& StartWith(const QByteArray& sequence) {
    const QString path = dir_->filePath("test.seq");
    if (!hxtest::Spit(path, sequence + "\r\n")) qFatal("cannot write %s", qPrintable(path));
    window_ = std::make_unique<MainWindow>();
    // Set before Startup, so messages raised while the file is read are caught too.
    window_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    window_->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    window_->Startup(path.toStdString());
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) qFatal("main window not shown");
    return *window_;
  }
  static SequenceView* Box(MainWindow& w) { return w.findChild<SequenceView*>("Text1"); }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    messages_.clear();
  }
  void cleanup() {
    // Hidden first: the name box's focus-loss handler must not run on a half-destroyed window.
    if (window_) window_->hide();
    window_.reset();
    dir_.reset();
  }

  void entriesAndButtonsAreEnabled() {
    MainWindow* w = &StartWith("ACGT");
    for (const char* name : {"search", "findnext", "CalMW", "SelectORF2", "SelectORF"})
      QVERIFY2(w->MenuAction(name)->isEnabled(), name);
    for (int slot : {2, 11, 12}) QVERIFY(w->PictureButton(slot)->isEnabled());
  }

  void orfEntriesAndButtonSelectInTheSequenceBox() {
    MainWindow* w = &StartWith("TAAATGAAACCCTGAGG");
    SequenceView* box = Box(*w);
    QVERIFY(box);
    QCOMPARE(w->editModel().Text(), std::string("TAAATGAAACCCTGAGG"));
    // ATG starts at 3 and its frame reaches the stop TGA at 12 to 14, so a caret at 6, in the same
    // frame, gives start 3 and length 15 - 3 = 12, stop included. From caret 0 the frame opens on
    // the stop TAA: the extended search selects just those three bases, while the plain one leaves
    // an empty selection at 3, right behind them.
    const struct {
      const char* how;
      size_t caret, start, length;
    } cases[] = {{"SelectORF2", 6, 3, 12}, {"SelectORF", 0, 0, 3}, {"SelectORF2", 0, 3, 0}, {"button", 6, 3, 12}};
    for (const auto& c : cases) {
      box->setSelection(c.caret, 0);
      if (QString(c.how) == "button") Click(w->PictureButton(11));
      else w->MenuAction(c.how)->trigger();
      QCOMPARE(box->selectionStart(), c.start);
      QCOMPARE(box->selectionLength(), c.length);
      QCOMPARE(w->editModel().SelStart(), c.start);
    }
  }

  void keySearchFromTheButtonAndFindNextFromTheMenu() {
    MainWindow* w = &StartWith("acgtACGT");
    Click(w->PictureButton(2));
    helixor::SearchKeyDialog& dialog = w->keySearchDialog();
    dialog.SetMessageHandler([this](const QString& m) { messages_ << m; });
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(dialog.keyBox()->lineEdit(), "cgt");
    QTest::keyClick(dialog.keyBox(), Qt::Key_Return);
    SequenceView* box = Box(*w);
    QCOMPARE(box->selectionStart(), size_t(1));
    QCOMPARE(box->selectionLength(), size_t(3));
    QVERIFY(dialog.isVisible());

    // The lower-case key matches upper case as well, so there are two places, 1 and 5. The first
    // find next selects 1 again, the second 5, and the third reports that nothing more is found.
    w->MenuAction("findnext")->trigger();
    QCOMPARE(box->selectionStart(), size_t(1));
    w->MenuAction("findnext")->trigger();
    QCOMPARE(box->selectionStart(), size_t(5));
    w->MenuAction("findnext")->trigger();
    QCOMPARE(messages_, QStringList{"It is Not found!"});
    // A caret moved by hand is where the next search starts.
    box->setSelection(5, 0);
    // With the caret at 5 this button goes to the match at 1, before the caret, although another
    // match begins at 5.
    Click(dialog.findChild<QWidget*>("Command1_1"));
    QCOMPARE(box->selectionStart(), size_t(1));
    QCOMPARE(box->selectionLength(), size_t(3));

    w->showMinimized();
    QTRY_VERIFY(!dialog.isVisible());
  }

  void findNextWithoutAKeyIsNotFound() {
    MainWindow* w = &StartWith("GGAATTCC");
    // Asking for the dialog does not show it, which the visibility check below relies on.
    w->keySearchDialog().SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->MenuAction("findnext")->trigger();
    QVERIFY(!w->keySearchDialog().isVisible());
    // No key yet: nothing to find.
    QCOMPARE(messages_, QStringList{"It is Not found!"});
  }

  void weightOfTheSelectionFromTheMenuAndTheButton() {
    MainWindow* w = &StartWith("GGAX");
    // Only the two G count: 2 x 57.05 + 18.02 = 132.12.
    Box(*w)->setSelection(0, 2);
    w->MenuAction("CalMW")->trigger();
    helixor::MolecularWeightWindow& mw = w->molecularWeightWindow();
    QVERIFY(mw.isVisible());
    QCOMPARE(mw.findChild<QLabel*>("Label1")->text(), QString("132.12"));
    // Hidden so that the next visibility check proves the button opened it. With an empty
    // selection the whole sequence is weighed.
    mw.hide();
    Box(*w)->setSelection(0, 0);
    Click(w->PictureButton(12));
    QVERIFY(mw.isVisible());
    // G G A X: 2 x 57.05 + 71.07 + 0 + 18.02
    QCOMPARE(mw.findChild<QLabel*>("Label1")->text(), QString("203.19"));
  }
};

QTEST_MAIN(MainWindowAnalysesTest)
#include "main_window_analyses_uitest.moc"
