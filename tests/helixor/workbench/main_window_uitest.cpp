/*
 * Tests the main window as a user meets it: start-up and the settings file, closing and quitting,
 * layout, saving, menus, the button row with its hover tips, and the dialogs. Start builds a
 * window whose messages go into messages_ and whose program starts are refused, then hands it a
 * command line; a test that needs starts puts in its own starter. Settings travel through
 * Helixor.dat in the scratch folder that init enters, so a test writes that file before Start and
 * reads it after close. Modal dialogs block their caller, so the click that ends one is queued
 * before the dialog is opened.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include "helixor/files/sequence_file.h"
#include "helixor/workbench/startup.h"
#include "helixor/workbench/ui/about_box.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"
#include "helixor/workbench/ui/setup_dialog.h"
#include "platform/file_lookup.h"
#include "platform/ui/twips.h"

using helixor::MainWindow;
using hxtest::Slurp;
using hxtest::Spit;

namespace {

// HX_SOURCE_DIR is a string literal set by the build and is joined to the path at compile time.
// Tests work on copies of this sample, never on the sample itself.
const QString kSample = QStringLiteral(HX_SOURCE_DIR "/data/ECOLAC.gb");

// Clicks the default button of the modal dialog that is about to open.
void AcceptNextModal() {
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget())
      if (auto* ok = w->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) ok->click();
  });
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;

  // The handlers go in before Startup because Startup itself can report, for example a missing
  // viewer or an entry without a sequence. The starter answers false, so no test launches a
  // program unless it sets another starter.
  std::unique_ptr<MainWindow> Start(const std::string& commandLine) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w->Startup(commandLine);
    return w;
  }
  QString Here(const QString& name) const { return dir_->filePath(name); }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    messages_.clear();
  }
  void cleanup() {
    dir_.reset();
  }

  void emptyStartWithoutAutoload() {
    // The blanks around the number are part of the layout that the window itself writes for this
    // key.
    QVERIFY(Spit(Here("Helixor.dat"), "autoload= 0 \r\n"));
    auto w = Start("");
    QCOMPARE(w->windowTitle(), QString("Helixor"));
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QVERIFY(w->editModel().Text().empty());
    QVERIFY(w->document().resPath.empty());
    QVERIFY(messages_.isEmpty());
  }

  // There is no Helixor.dat yet, so this is a first start. A temp.nuc beside the program must not
  // be taken as the file to open.
  void firstStartOpensNothingEvenWithTempNuc() {
    QString temp = QString::fromStdString(platform::ExecutableDir()) + "temp.nuc";
    QVERIFY(Spit(temp, "acgtacgt\r\n"));
    auto w = Start("");
    // Removed before the checks: a failing QVERIFY returns at once and would leave the file beside
    // the program for later runs.
    QFile::remove(temp);
    QVERIFY(QFile::exists(Here("Helixor.dat")));  // created empty by the read
    QCOMPARE(w->windowTitle(), QString("Helixor"));
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QVERIFY(w->editModel().Text().empty());
  }

  // With no command line and autoload on, the file named by "last seq=" is opened. The result path
  // comes from its name with the extension replaced: lac.gb gives lac.res in the same folder.
  void autoloadOfLastGenBankFile() {
    QVERIFY(QFile::copy(kSample, Here("lac.gb")));
    QVERIFY(Spit(Here("Helixor.dat"), "last seq=" + Here("lac.gb").toUtf8() + "\r\nautoload= 1 \r\n"));
    auto w = Start("");
    QCOMPARE(w->windowTitle(), QString("lac.gb"));
    QVERIFY(w->MenuAction("Save")->isEnabled());
    QCOMPARE(w->document().seqFormat, helixor::SeqFormat::GenBank);
    QCOMPARE(w->document().shortName, std::string("lac.gb"));
    QCOMPARE(QString::fromStdString(w->document().fileDir), dir_->path() + "/");
    QVERIFY(w->editModel().Text().size() > 1000);
    QCOMPARE(QString::fromStdString(w->document().resPath), Here("lac.res"));
    QCOMPARE(w->findChild<QLineEdit*>("Text3")->text(), QString("lac.gb"));
    QVERIFY(w->editModel().SequenceShown());
    QVERIFY(w->findChild<QLabel*>("Label3")->text().startsWith("Size="));
  }

  void commandLinePathWinsOverAutoload() {
    QVERIFY(QFile::copy(kSample, Here("given.gb")));
    QVERIFY(Spit(Here("other.seq"), "gggg\r\n"));
    // Both values are tried, since the path given must win whether autoload is on or off. If the
    // setting won, the title would be other.seq.
    for (const char* autoload : {"0", "1"}) {
      QVERIFY(Spit(Here("Helixor.dat"), "last seq=" + Here("other.seq").toUtf8() + "\r\nautoload= " + autoload + " \r\n"));
      auto w = Start(Here("given.gb").toStdString());
      QCOMPARE(w->windowTitle(), QString("given.gb"));
      QCOMPARE(w->document().seqFormat, helixor::SeqFormat::GenBank);
    }
  }

  // The name has no folder part, so fileDir stays empty and the file is found through the working
  // folder, which init has set to the scratch folder.
  void bareFileNameIsLookedForInTheWorkingFolder() {
    QVERIFY(Spit(Here("plain.seq"), "acgtt\r\n"));
    auto w = Start("plain.seq");
    QCOMPARE(w->document().fileDir, std::string());
    QCOMPARE(w->document().shortName, std::string("plain.seq"));
    QCOMPARE(w->editModel().Text(), std::string("acgtt"));
    QVERIFY(w->MenuAction("Save")->isEnabled());
  }

  // A file that is not there leaves the window as after an empty start: plain title, Save off, no
  // result path and no message.
  void missingStartupFileEndsQuietly() {
    auto w = Start(Here("absent.gb").toStdString());
    QCOMPARE(w->windowTitle(), QString("Helixor"));
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QVERIFY(w->document().resPath.empty());
    QVERIFY(messages_.isEmpty());
  }

  // The warning does not clear the setting; the user's path stays as it was, to be corrected in
  // the setup dialog.
  void settingsWarningShownForMissingViewer() {
    QVERIFY(Spit(Here("Helixor.dat"), "editor=/no/such/viewer\r\nautoload= 0 \r\n"));
    auto w = Start("");
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0], QString("/no/such/viewer can not be found! Please fix it in SETUP"));
    QCOMPARE(w->settings().editor, std::string("/no/such/viewer"));
  }

  // The window lives in an inner block so that it is closed and destroyed before its files are
  // read.
  void orderlyShutdownWritesBackupAndSettings() {
    QVERIFY(Spit(Here("s.seq"), "ttgca\r\n"));
    {
      auto w = Start(Here("s.seq").toStdString());
      // One letter longer than the loaded ttgca, so the backup below can only have come from the
      // undo text and not from the sequence on show.
      w->editModel().SetUndoText("ttgcaa");
      w->show();
      QVERIFY(w->close());
    }
    QCOMPARE(Slurp(Here("helixor.nuc")), QByteArray("ttgcaa\r\n"));
    QList<QByteArray> lines = Slurp(Here("Helixor.dat")).split('\n');
    // Splitting on the line feed leaves the carriage return at the end of each line, which the
    // loop checks.
    QCOMPARE(lines.size(), 18);  // 17 lines and the empty rest after the last line end
    // Compared by index, so the order of the keys is tested along with their names.
    const char* keys[17] = {"last seq=",     "autoload=",    "fontsize=",    "editor=",     "open editor=",
                            "resenz file=",  "resenz mode=", "cutbase exe=", "output comp?=", "adjust orf?=",
                            "output orf?=",  "output orf=",  "output res?=", "output num=", "output line=",
                            "voice?=",       "Helixor style="};
    for (int i = 0; i < 17; ++i) {
      QVERIFY2(lines[i].startsWith(keys[i]), lines[i].constData());
      QVERIFY(lines[i].endsWith('\r'));
    }
    QCOMPARE(lines[0], "last seq=" + Here("s.seq").toUtf8() + "\r");
    // No Helixor.dat was written beforehand, so this and the font size below are the values a
    // first start uses.
    QCOMPARE(lines[1], QByteArray("autoload= 1 \r"));
    QCOMPARE(lines[2], QByteArray("fontsize=12\r"));
    QCOMPARE(lines[16], QByteArray("Helixor style= 1 \r"));
  }

  // Quit, unlike close, must leave Helixor.dat as it was and write no backup. The changed
  // outputLine is there to show up in the file if settings were saved after all.
  void quitWritesNothing() {
    QVERIFY(Spit(Here("Helixor.dat"), "autoload= 0 \r\n"));
    {
      auto w = Start("");
      w->settings().outputLine = "60";
      // Ended while shown, with the focus in a box that reacts to losing it.
      w->show();
      QVERIFY(QTest::qWaitForWindowActive(w.get()));
      w->findChild<QLineEdit*>("Text3")->setFocus();
      QTRY_VERIFY(w->findChild<QLineEdit*>("Text3")->hasFocus());
      w->MenuAction("Quit")->trigger();
      // Quit asked the application to leave its event loop; run it once so that the
      // request is taken and later tests get working modal loops again.
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      QCoreApplication::exec();
    }
    QCOMPARE(Slurp(Here("Helixor.dat")), QByteArray("autoload= 0 \r\n"));
    QVERIFY(!QFile::exists(Here("helixor.nuc")));
  }

  // The first window closes and writes 60; the second reads it back from the same folder, so both
  // the writing and the reading are covered.
  void changedSettingSurvivesOrderlyRestart() {
    {
      auto w = Start("");
      w->settings().outputLine = "60";
      w->close();
    }
    auto again = Start("");
    QCOMPARE(again->settings().outputLine, std::string("60"));
  }

  // At size 12 a column is 150 twips wide. A window of 9780 twips holds six blocks of ten, and the
  // box is two columns wider: 150 * 62 = 9300. At 11500 twips there is room for seven blocks,
  // hence 150 * 72 = 10800.
  void layoutFiguresAtFontSize12() {
    auto w = Start("");
    w->show();
    // Qt holds back the resize event of a hidden widget until it is shown. Once the window is
    // visible, resize() lays it out before it returns, so the figures can be checked directly.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->resize(platform::Twips(9780), platform::Twips(5160));
    auto* box = w->findChild<QWidget*>("Text1");
    auto* ruler = w->findChild<QLabel*>("Label1");
    QVERIFY(box && ruler);
    QCOMPARE(box->width(), platform::Twips(9300));
    QCOMPARE(box->x(), platform::Twips(120));
    QString groups;
    for (int i = 0; i < 6; ++i) groups += "---------!";
    QCOMPARE(ruler->text(), groups);
    QCOMPARE(w->findChild<QLineEdit*>("Text4")->text(), QString("12"));
    // Wider: more blocks; too low: the layout stays as it was.
    w->resize(platform::Twips(11500), platform::Twips(5160));
    QCOMPARE(box->width(), platform::Twips(150 * 72));
    QRect before = box->geometry();
    // The width goes back to the six-block size here, but the height is too small for a layout, so
    // the box keeps its seven-block geometry.
    w->resize(platform::Twips(9780), platform::Twips(1900));
    QCOMPARE(box->geometry(), before);
  }

  // Covers the way in and the way out: the size from the file reaches the size box, the font and
  // the ruler, and closing writes the same line again.
  void fontSizeFromSettingsComesBackAfterShutdown() {
    QVERIFY(Spit(Here("Helixor.dat"), "fontsize=16\r\nautoload= 0 \r\n"));
    {
      auto w = Start("");
      QCOMPARE(w->findChild<QLineEdit*>("Text4")->text(), QString("16"));
      QCOMPARE(w->findChild<QWidget*>("Text1")->font().pointSize(), 16);
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      w->resize(platform::Twips(9780), platform::Twips(5160));
      // cw = 190: (9780 - 380) / 190 / 10 = 4.9, so four blocks
      QCOMPARE(w->findChild<QLabel*>("Label1")->text().count('!'), 4);
      w->close();
    }
    QVERIFY(Slurp(Here("Helixor.dat")).contains("\r\nfontsize=16\r\n"));
  }

  void minimizingHidesTheKeySearchWindow() {
    auto w = Start("");
    w->show();
    QWidget search;
    search.show();
    w->SetKeySearchWindow(&search);
    w->setWindowState(Qt::WindowMinimized);
    // The state change arrives as an event, so the check has to wait for it.
    QTRY_VERIFY(!search.isVisible());
  }

  void editCommandsReachTheSequenceBox() {
    QVERIFY(Spit(Here("s.seq"), "aacgtaa\r\n"));
    auto w = Start(Here("s.seq").toStdString());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->MenuAction("largelet")->trigger();
    QCOMPARE(w->editModel().Text(), std::string("AACGTAA"));
    // One menu entry serves both directions. After a change it undoes, and its caption shows which
    // way the next use goes: the change made it "Repeat", and using it turns it back to "Undo".
    QCOMPARE(w->MenuAction("Undo")->text(), QString("Repeat"));
    w->MenuAction("Undo")->trigger();
    QCOMPARE(w->editModel().Text(), std::string("aacgtaa"));
    QCOMPARE(w->MenuAction("Undo")->text(), QString("Undo"));
    // The button row runs the same commands and gives the focus back to the sequence box.
    w->findChild<QLineEdit*>("Text2")->setFocus();
    QTest::mouseClick(w->PictureButton(14), Qt::LeftButton);
    QCOMPARE(w->editModel().Text(), std::string("AACGTAA"));
    QTRY_VERIFY(w->findChild<QWidget*>("Text1")->hasFocus());
    QTest::mouseClick(w->PictureButton(15), Qt::LeftButton);
    QCOMPARE(w->editModel().Text(), std::string("aacgtaa"));
    // The view toggle button shows the description and renames the menu entry.
    QTest::mouseClick(w->PictureButton(3), Qt::LeftButton);
    QVERIFY(!w->editModel().SequenceShown());
    QCOMPARE(w->MenuAction("ShowText")->text(), QString("Show Sequence"));
    w->MenuAction("ShowText")->trigger();
    QVERIFY(w->editModel().SequenceShown());
    // Going to the description and back must not alter the sequence text.
    QCOMPARE(w->editModel().Text(), std::string("aacgtaa"));
  }

  void saveWritesTheCurrentFileInItsLayout() {
    QVERIFY(QFile::copy(kSample, Here("lac.gb")));
    // QFile::copy also copies the permissions, so a write-protected sample would give a copy that
    // Save could not replace.
    QFile::setPermissions(Here("lac.gb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto w = Start(Here("lac.gb").toStdString());
    w->MenuAction("largelet")->trigger();
    const std::string upper = w->editModel().Text();
    w->MenuAction("Save")->trigger();
    QVERIFY(messages_.isEmpty());
    helixor::Document back;
    std::string backText;
    // Read back with the program's own reader: the file must still be recognised as GenBank and
    // hold the upper-case letters, so neither layout nor text was lost.
    QVERIFY(bool(helixor::ReadSequenceFile(Here("lac.gb").toStdString(), back, backText)));
    QCOMPARE(back.seqFormat, helixor::SeqFormat::GenBank);
    QCOMPARE(backText, upper);
  }

  void failedSaveIsReportedAndKeepsNothingHalfWritten() {
    QVERIFY(Spit(Here("s.seq"), "acgt\r\n"));
    auto w = Start(Here("s.seq").toStdString());
    // Points Save at a folder that does not exist, which makes the write fail while the loaded
    // file stays within reach for comparison.
    w->document().currentPath = Here("missing-folder/s.seq").toStdString();
    w->MenuAction("Save")->trigger();
    QCOMPARE(messages_.size(), 1);
    QVERIFY(!QFile::exists(Here("missing-folder/s.seq")));
    QCOMPARE(Slurp(Here("s.seq")), QByteArray("acgt\r\n"));
  }

  // The entry takes the path to open from its own caption. The test therefore sets the text and
  // enables the entry by hand before it triggers it.
  void recentFileEntryOpensItsCaption() {
    QVERIFY(QFile::copy(kSample, Here("recent.gb")));
    auto w = Start("");
    QAction* entry = w->MenuAction("Addmenu_0");
    QVERIFY(!entry->isEnabled());  // nothing ever gives it a file
    entry->setText(Here("recent.gb"));
    entry->setEnabled(true);
    entry->trigger();
    QCOMPARE(w->windowTitle(), QString("recent.gb"));
    QCOMPARE(w->document().seqFormat, helixor::SeqFormat::GenBank);
    QVERIFY(w->editModel().Text().size() > 1000);
    QVERIFY(w->MenuAction("Save")->isEnabled());
    QCOMPARE(QString::fromStdString(w->document().resPath), Here("recent.res"));
  }

  void assembledEntryIsRefusedAtStartAndAsRecentFile() {
    // No letters of its own, only pieces of two other entries: nothing to show or save.
    const QByteArray con =
        "ID   CONTEST; SV 1; linear; genomic DNA; CON; HUM; 600 BP.\nXX\n"
        "CO   join(AB000001.1:1..300,AB000002.2:1..300)\n//\n";
    QVERIFY(Spit(Here("con.embl"), con));
    // The message lists the accession numbers with their versions but without the ranges:
    // AB000001.1:1..300 becomes AB000001.1.
    const QString said = "The entry CONTEST in \"" + Here("con.embl") +
                         "\" holds no sequence: it is assembled from other entries (AB000001.1, AB000002.2). "
                         "Read those entries instead.";
    {
      auto w = Start(Here("con.embl").toStdString());
      QCOMPARE(messages_, QStringList{said});
      QCOMPARE(w->editModel().Text(), std::string());
      QCOMPARE(w->document().seqHeader, std::string());
    }
    // Cleared so that the comparison below shows the refusal was reported again, and exactly once.
    messages_.clear();
    QVERIFY(Spit(Here("s.seq"), "acgt\r\n"));
    auto w = Start(Here("s.seq").toStdString());
    QAction* entry = w->MenuAction("Addmenu_0");
    entry->setText(Here("con.embl"));
    entry->setEnabled(true);
    entry->trigger();
    QCOMPARE(messages_, QStringList{said});
    // A refused file must not displace the open one: s.seq stays the current path, so a later Save
    // cannot land in con.embl, whose content is checked next.
    QCOMPARE(QString::fromStdString(w->document().currentPath), Here("s.seq"));
    QCOMPARE(Slurp(Here("con.embl")), con);
  }

  // Typing a new name moves currentPath to that name in the same folder, s.seq to t.seq. Save goes
  // off at that moment, so it cannot write to a path nobody has confirmed.
  void nameBoxChangeDisablesSave() {
    QVERIFY(Spit(Here("s.seq"), "acgt\r\n"));
    auto w = Start(Here("s.seq").toStdString());
    QVERIFY(w->MenuAction("Save")->isEnabled());
    w->findChild<QLineEdit*>("Text3")->setText("t.seq");
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QCOMPARE(w->windowTitle(), QString("t.seq"));
    QCOMPARE(QString::fromStdString(w->document().currentPath), Here("t.seq"));
  }

  void positionLabelTip() {
    auto w = Start("");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseMove(w->findChild<QLabel*>("Label2"), QPoint(4, 4));
    auto* tip = w->findChild<QLabel*>("Picture2");
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QString("Set as +1"));
    // QRect::right() is the last pixel inside the rectangle, so one more is the first pixel beside
    // the label.
    QCOMPARE(tip->x(), w->findChild<QLabel*>("Label2")->geometry().right() + 1);
    // Beside the label, below the button row.
    for (int slot = 0; slot < 16; ++slot)
      QVERIFY2(!tip->geometry().intersects(w->PictureButton(slot)->geometry()), qPrintable(QString::number(slot)));
    QVERIFY(!w->findChild<QLabel*>("Picture3")->geometry().intersects(w->PictureButton(5)->geometry()));
  }

  void menuCaptionsShortcutsAndState() {
    auto w = Start("");
    // Captions are compared character by character. The trailing blanks in some of them and the
    // ampersands that mark the access keys count.
    struct Entry {
      const char* name;
      const char* caption;
      QKeySequence shortcut;
    } entries[] = {
        {"Load", "Load...", QKeySequence("Ctrl+L")},
        {"Save", "Save", {}},
        {"Saveas", "Save as ...", {}},
        {"Addmenu_0", "", {}},
        {"Quit", "Quit", {}},
        {"Undo", "Undo", QKeySequence("Ctrl+Z")},
        {"SelectAll", "Select All", QKeySequence("Ctrl+A")},
        {"cpy", "copy(CTRL+C)", {}},
        {"pst", "paste(CTRL+V)", {}},
        {"cut", "cut(CTRL+X)", {}},
        {"del", "delete", QKeySequence("Shift+Del")},
        {"search", "find ...", QKeySequence("Ctrl+F")},
        {"findnext", "find next", QKeySequence("Ctrl+N")},
        {"searchres", "search restriction sites", QKeySequence("F5")},
        {"Compl", "Complementary Seq.", QKeySequence("Ctrl+R")},
        {"Translate", "Translate", QKeySequence("Ctrl+T")},
        {"CalMW", "Calculate MW of protein", QKeySequence("Ctrl+M")},
        {"SelectORF2", "Find &ORF", QKeySequence("Ctrl+O")},
        {"SelectORF", "Find &Extended ORF", QKeySequence("Ctrl+E")},
        {"makepre", "make presentation file", QKeySequence("Ctrl+P")},
        {"largelet", "gatc->GATC", {}},
        {"smallLet", "GATC->gatc", {}},
        {"setas", "Set as +1", QKeySequence("Ctrl+I")},
        {"Voice", "Voice Off", {}},
        {"ShowText", "Show Text    ", {}},
        {"LUCASE", "gatc<>GATC ", QKeySequence("Ctrl+U")},
        {"GeneralCondition", "&Setup", {}},
        {"helpcommand", "Help", {}},
        {"about", "about...", {}},
    };
    for (const Entry& e : entries) {
      QAction* a = w->MenuAction(e.name);
      // Ends the test with the entry's name when the lookup gives null; the next line would
      // otherwise dereference it.
      QVERIFY2(a, e.name);
      QCOMPARE(a->text(), QString(e.caption));
      QCOMPARE(a->shortcut(), e.shortcut);
    }
    QVERIFY(!w->MenuAction("Addmenu_0")->isEnabled());
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QVERIFY(w->MenuAction("Quit")->isEnabled());
    QVERIFY(w->MenuAction("about")->isEnabled());
    QVERIFY(w->MenuAction("GeneralCondition")->isEnabled());
    // "&Setup" sits on the menu bar itself, between "&Utility" and "&Help".
    QStringList bar;
    for (QAction* a : w->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, QStringList({"File", "&Edit", "&Function", "&Presentation", "&Utility", "&Setup", "&Help"}));
    QVERIFY(!w->MenuAction("GeneralCondition")->menu());
  }

  void buttonRowOrderAndPlaces() {
    auto w = Start("");
    // Button numbers from left to right. PictureButton takes the number, not the place: the third
    // place, i = 2, holds button 6 at 960 twips. A step of 480 with a width of 510 makes
    // neighbours overlap by 30 twips.
    const int order[16] = {0, 1, 6, 2, 4, 3, 12, 5, 9, 14, 15, 7, 8, 10, 13, 11};
    for (int i = 0; i < 16; ++i) {
      QLabel* b = w->PictureButton(order[i]);
      QVERIFY(b);
      QCOMPARE(b->objectName(), QString("Picture1_%1").arg(order[i]));
      QCOMPARE(b->geometry(), platform::TwipRect(480 * i, 0, 510, 510));
      QVERIFY(!b->pixmap().isNull());
    }
  }

  void hoverTipRightOfTheButtonAndHiddenOverTheTip() {
    auto w = Start("");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QLabel* b = w->PictureButton(6);
    auto* tip = w->findChild<QLabel*>("Picture2");
    auto* shadow = w->findChild<QLabel*>("Picture3");
    QVERIFY(tip && shadow);
    // The strip between the button row and the status row is background.
    const QPoint background(w->centralWidget()->width() - 5, platform::Twips(550));
    // Brings the pointer to a known place first, so that moving onto the button is a real entry
    // and not a leftover from an earlier test.
    QTest::mouseMove(w->centralWidget(), background);
    QTRY_VERIFY(!tip->isVisible());
    QTest::mouseMove(b, QPoint(5, 5));
    QTRY_VERIFY(tip->isVisible());
    QVERIFY(shadow->isVisible());
    QCOMPARE(tip->text(), QString("open another Helixor"));
    int left = platform::ToTwips(b->geometry().right() + 1);
    QCOMPARE(tip->geometry(), platform::TwipRect(left, 120, 19 * 9 * 16, 255));
    // The shadow has the size of the tip and lies 50 twips to the right and 120 below it.
    QCOMPARE(shadow->geometry(), platform::TwipRect(left + 50, 240, 19 * 9 * 16, 255));
    // The tip lies over the next button (slot 2, "Search"): moving there shows its tip.
    QTest::mouseMove(tip, QPoint(3, 3));
    QTRY_COMPARE(tip->text(), QString("Search"));
    QCOMPARE(tip->geometry().left(), w->PictureButton(2)->geometry().right() + 1);
    QTest::mouseMove(w->PictureButton(7), QPoint(5, 5));
    QTRY_COMPARE(tip->text(), QString("Setup"));
    // Beyond the last button the tip covers no button: moving onto it hides it.
    QTest::mouseMove(w->PictureButton(11), QPoint(5, 5));
    QTRY_COMPARE(tip->text(), QString("Find ORF"));
    QTest::mouseMove(tip, QPoint(tip->width() - 3, 3));
    QTRY_VERIFY(!tip->isVisible());
    QVERIFY(!shadow->isVisible());
    QTest::mouseMove(w->PictureButton(7), QPoint(5, 5));
    QTRY_COMPARE(tip->text(), QString("Setup"));
    QTest::mouseMove(w->centralWidget(), background);
    QTRY_VERIFY(!tip->isVisible());
  }

  // A click runs the button's command and takes its tip away ("Open CUTBASE" starts another
  // window, which left the tip standing).
  void clickingAButtonHidesItsTip() {
    auto w = Start("");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* tip = w->findChild<QLabel*>("Picture2");
    QLabel* about = w->PictureButton(14);  // "Capital": runs at once, opens nothing
    QTest::mouseMove(about, QPoint(5, 5));
    QTRY_VERIFY(tip->isVisible());
    QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!tip->isVisible());
    QVERIFY(!w->findChild<QLabel*>("Picture3")->isVisible());
  }

  // Starts a real process. A shell script stands in for the program and writes down the style it
  // finds in HELIXOR_WINDOW_STYLE and the number of its arguments, which must be 0.
  void newInstanceGetsTheWindowStyle() {
    auto w = Start("");
    QTemporaryDir prog;
    QString fake = prog.filePath("helixor");
    QString out = Here("started.txt");
    QVERIFY(Spit(fake, "#!/bin/sh\necho \"style=$HELIXOR_WINDOW_STYLE args=$#\" > '" + out.toUtf8() + "'\n"));
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    // The fake is the first "helixor" on PATH (nothing of that name lies beside this test).
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", prog.path().toUtf8() + ":" + path);
    // Puts PATH back however the test ends, including the early return of a failed check, so later
    // tests do not search the temporary folder.
    auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    w->settings().helixorStyle = 2;
    w->SetProgramStarter(&MainWindow::StartDetached);
    QTest::mouseClick(w->PictureButton(6), Qt::LeftButton);
    // The process runs detached and writes its file in its own time, so the comparison is repeated
    // until it matches or times out.
    QTRY_COMPARE(Slurp(out), QByteArray("style=2 args=0\n"));
  }

  // Button 10 starts the program set as cutbaseExe and button 13 the editor, the latter with no
  // arguments. The recording starter keeps both from really running.
  void cutbaseAndEditorStartTheirSettings() {
    auto w = Start("");
    std::vector<helixor::ProgramStart> started;
    w->SetProgramStarter([&](const helixor::ProgramStart& s) {
      started.push_back(s);
      return true;
    });
    w->settings().cutbaseExe = "/opt/cb/cutbase";
    w->settings().editor = "/usr/bin/env";
    QTest::mouseClick(w->PictureButton(10), Qt::LeftButton);
    QTest::mouseClick(w->PictureButton(13), Qt::LeftButton);
    QCOMPARE(started.size(), size_t(2));
    QCOMPARE(started[0].program, std::string("/opt/cb/cutbase"));
    QCOMPARE(started[1].program, std::string("/usr/bin/env"));
    QVERIFY(started[1].arguments.empty());
    // Nothing to start: nothing happens, and no message.
    w->settings().cutbaseExe = "no-such-cutbase-program";
    QTest::mouseClick(w->PictureButton(10), Qt::LeftButton);
    QCOMPARE(started.size(), size_t(2));
    QVERIFY(messages_.isEmpty());
  }

  // Uses the real starter on a path that cannot be run. A failure must not put up a modal box.
  void failedStartIsSilent() {
    auto w = Start("");
    w->SetProgramStarter(&MainWindow::StartDetached);
    w->settings().cutbaseExe = "/no/such/dir/cutbase";
    QTest::mouseClick(w->PictureButton(10), Qt::LeftButton);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void aboutBoxFromMenuAndCreditLine() {
    auto w = Start("");
    w->show();
    AcceptNextModal();
    w->MenuAction("about")->trigger();
    // The box stays a child of the main window after it is closed. That is why it can be found
    // here, and why the second opening below is checked on the same object.
    auto* about = w->findChild<helixor::AboutBox*>("AboutBox");
    QVERIFY(about);
    QVERIFY(!about->isVisible());
    QVERIFY(about->findChild<QLabel*>("Label1"));
    QCOMPARE(about->findChild<QLabel*>("Label1")->text(), QString("Helixor ver 0.09"));
    QCOMPARE(about->findChild<QLabel*>("Label2")->text(), QString("GNU GPL, version 3 or later"));
    QVERIFY(!about->findChild<QLabel*>("Image1")->pixmap().isNull());
    bool shown = false;
    // Queued before the click because mouseClick does not return until the box is closed. The
    // timer runs within that call, so the locals it refers to are still alive.
    QTimer::singleShot(0, [&] {
      shown = about->isVisible();
      about->findChild<QPushButton*>("OKButton")->click();
    });
    QTest::mouseClick(w->creditLabel(), Qt::LeftButton);
    QVERIFY(shown);
  }

  void setupFromMenuAndButton() {
    auto w = Start("");
    w->show();
    bool shown = false;
    // Queues one answer, so it has to be called again before each opening. It notes whether the
    // modal window is the setup dialog and clicks its button, which lets the blocked call return.
    auto clickOk = [&] {
      QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        shown = m && m->objectName() == "ControlFrm";
        if (m) m->findChild<QPushButton*>("Command1")->click();
      });
    };
    clickOk();
    w->MenuAction("GeneralCondition")->trigger();
    QVERIFY(shown);
    // Without this reset the second check could pass on the first opening.
    shown = false;
    clickOk();
    QTest::mouseClick(w->PictureButton(7), Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(!w->settingsDialog().isVisible());
  }
};

// QTEST_MAIN creates a QApplication, which the widgets in these tests need. The moc output follows
// because the test class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_uitest.moc"
