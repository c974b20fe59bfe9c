/*
 * Drives a real main window through a restriction site search and the making of the presentation
 * file, and checks the files written, the messages and the program starts. Before a test, init
 * fills a fresh scratch folder with a 12-letter sequence and a list of five enzymes. Start then
 * opens the window on them with two recorders in place, so no message box opens and no viewer
 * runs. The search reads the list and writes the .res file beside the sequence; the presentation
 * command needs that .res file and writes a .doc, so the order of the two commands matters.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include "helixor/analysis/presentation.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::MainWindow;
using hxtest::Slurp;
using hxtest::Spit;

class MainWindowSitesTest : public QObject {
  Q_OBJECT
 private:
  // Made anew by init for each test, so no result file of one test can satisfy the next one.
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;
  // What the window asked to start, in order. Tests check it to see that a result was opened, or
  // that a refused command opened nothing.
  std::vector<helixor::ProgramStart> started_;

  QString Here(const QString& name) const { return dir_->filePath(name); }

  // Opens the window on the given file, or on seq.nuc when none is named. The handlers are set
  // before Startup, which may already report something. The settings are changed after it, because
  // Startup reads Helixor.dat and would load over them.
  std::unique_ptr<MainWindow> Start(const std::string& file = "") {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter([this](const helixor::ProgramStart& s) {
      started_.push_back(s);
      return true;
    });
    w->Startup(file.empty() ? Here("seq.nuc").toStdString() : file);
    w->settings().resenzFile = Here("list.dat").toStdString();
    w->settings().resenzMode = 0;
    w->settings().openEditor = 1;
    // Never run here: the starter only records it. The tests look for this path as the program of
    // a start.
    w->settings().editor = "/bin/true";
    w->settings().outputLine = "10";
    w->settings().outputOrfOn = 0;
    return w;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    messages_.clear();
    started_.clear();
    // GGCC begins at the third letter of ATGGCCTAAGGC, so HaeIII has one site, at 3. The other
    // four patterns do not occur, which gives their [0] lines.
    QVERIFY(Spit(Here("seq.nuc"), "ATGGCCTAAGGC\r\n"));
    QVERIFY(Spit(Here("list.dat"), "AvaII\tGGWCC\t2\t\r\nStyI\tCCWWGG\t2\t\r\nBalI\tTGGCCA\t3\t\r\nNcoI\tCCATGG\t2\t\r\n"
                                    "HaeIII\tGGCC\t3\t\r\n"));
  }
  // The window is a local of its test and is already destroyed when the folder is let go.
  void cleanup() {
    dir_.reset();
  }

  void searchFromTheMenuWritesTheResultAndOpensIt() {
    auto w = Start();
    QAction* entry = w->MenuAction("searchres");
    QVERIFY(entry->isEnabled());
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F5));
    entry->trigger();
    QCOMPARE(Slurp(Here("seq.res")),
             QByteArray("AvaII\tGGWCC\t[0]\r\nStyI\tCCWWGG\t[0]\r\nBalI\tTGGCCA\t[0]\r\nNcoI\tCCATGG\t[0]\r\n"
                        "HaeIII\tGGCC\t[1]\t 3\r\n"));
    QCOMPARE(w->creditLabel()->text(), QString("HaeIII"));  // the last enzyme stays shown
    QCOMPARE(started_.size(), size_t{1});
    QCOMPARE(QString::fromStdString(started_[0].program), QString("/bin/true"));
    QCOMPARE(started_[0].arguments, std::vector<std::string>{Here("seq.res").toStdString()});
    QVERIFY(messages_.isEmpty());
    // An override cursor left behind would cover the whole application after the command has
    // ended.
    QVERIFY(!QApplication::overrideCursor());
  }

  // The sites are searched in the sequence, not in the header the description shows.
  void f5OnTheDescriptionShowsTheSequenceAndWritesTheResult() {
    auto w = Start();
    w->show();
    // Qt delivers a shortcut to the active window, so the key press below would be lost without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->MenuAction("ShowText")->trigger();
    QVERIFY(!w->editModel().SequenceShown());
    QVERIFY(!w->findChild<QWidget*>("Text1")->isVisible());
    // A real key press instead of trigger(), so the shortcut itself is tested while the sequence
    // box is hidden.
    QTest::keyClick(w.get(), Qt::Key_F5);
    QVERIFY(w->editModel().SequenceShown());
    QVERIFY(w->findChild<QWidget*>("Text1")->isVisible());
    QCOMPARE(w->MenuAction("ShowText")->text(), QString("Show Text    "));
    QCOMPARE(w->editModel().Text(), std::string("ATGGCCTAAGGC"));
    QCOMPARE(Slurp(Here("seq.res")),
             QByteArray("AvaII\tGGWCC\t[0]\r\nStyI\tCCWWGG\t[0]\r\nBalI\tTGGCCA\t[0]\r\nNcoI\tCCATGG\t[0]\r\n"
                        "HaeIII\tGGCC\t[1]\t 3\r\n"));
    QVERIFY(messages_.isEmpty());
  }

  void buttonsRunBothCommands() {
    auto w = Start();
    QVERIFY(w->PictureButton(9)->isEnabled());
    QVERIFY(w->PictureButton(8)->isEnabled());
    // Button 9 searches and must come first: button 8 builds the presentation from the seq.res it
    // leaves.
    QTest::mouseClick(w->PictureButton(9), Qt::LeftButton);
    QVERIFY(QFile::exists(Here("seq.res")));
    QTest::mouseClick(w->PictureButton(8), Qt::LeftButton);
    // With outputLine at 10 a row holds ten letters. The 10 ends over the tenth letter, HaeIII
    // starts under the third, where its site begins, and the remaining GC gets no number.
    QCOMPARE(Slurp(Here("seq.doc")), QByteArray("        10\r\nATGGCCTAAG\r\n  HaeIII\r\nGC\r\n"));
    QCOMPARE(started_.size(), size_t{2});
    QCOMPARE(started_[1].arguments, std::vector<std::string>{Here("seq.doc").toStdString()});
  }

  // The folder is new and no search has run, so there is no seq.res to read. The command must then
  // stop before it writes or starts anything.
  void presentationWithoutSitesSaysSo() {
    auto w = Start();
    QCOMPARE(w->MenuAction("makepre")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    w->MenuAction("makepre")->trigger();
    QCOMPARE(messages_, QStringList{helixor::NoRestrictionFileMessage});
    QVERIFY(!QFile::exists(Here("seq.doc")));
    QVERIFY(started_.empty());
    QVERIFY(!QApplication::overrideCursor());
  }

  void missingListIsReported() {
    auto w = Start();
    // Set after Start, which has just pointed the setting at list.dat.
    w->settings().resenzFile = Here("none.dat").toStdString();
    w->MenuAction("searchres")->trigger();
    QCOMPARE(messages_, QStringList{Here("none.dat") + " is not found"});
    QVERIFY(started_.empty());
  }

  // Results named like options reach the viewer as files: by their full paths.
  void theViewerGetsTheResultsFullPath() {
    QVERIFY(QFile::copy(Here("seq.nuc"), Here("-rf.nuc")));
    auto w = Start("-rf.nuc");  // relative to the working folder, as typed
    w->MenuAction("searchres")->trigger();
    w->MenuAction("makepre")->trigger();
    QVERIFY(messages_.isEmpty());
    QCOMPARE(started_.size(), size_t{2});
    QCOMPARE(started_[0].arguments, std::vector<std::string>{Here("-rf.res").toStdString()});
    QCOMPARE(started_[1].arguments, std::vector<std::string>{Here("-rf.doc").toStdString()});
  }

  // A sequence named like its own result is never replaced by it: F5 and Ctrl+P refuse.
  void aSequenceNamedLikeItsResultIsNotReplaced() {
    // The presentation command appears twice because it is refused for a sequence named .tmp as
    // well as for one named .doc.
    struct Case { const char* name; const char* command; };
    for (const Case& c : {Case{"seq.res", "searchres"}, Case{"seq.doc", "makepre"}, Case{"seq.tmp", "makepre"}}) {
      // QFile::copy does not overwrite, so a file left by an earlier round has to go first.
      QFile::remove(Here(c.name));
      QVERIFY(QFile::copy(Here("seq.nuc"), Here(c.name)));
      // Without a result file makepre would end with the message about missing sites and never
      // reach the refusal. In the first case seq.res is the sequence itself and must stay as
      // copied.
      if (std::string(c.name) != "seq.res") QVERIFY(Spit(Here("seq.res"), "HaeIII\tGGCC\t[1]\t 3\r\n"));
      const QByteArray before = Slurp(Here(c.name));
      messages_.clear();
      started_.clear();
      auto w = Start(Here(c.name).toStdString());
      w->MenuAction(c.command)->trigger();
      QCOMPARE(messages_, QStringList{"Cannot write \"" + Here(c.name) + "\": it is the sequence file \"" +
                                      Here(c.name) + "\" itself"});
      QCOMPARE(Slurp(Here(c.name)), before);
      QVERIFY(started_.empty());
      QVERIFY(!QApplication::overrideCursor());
    }
  }

  // A narrowed list from cutbase, in both saved forms: the text export leaves an empty line
  // for every row left out and for the blank last row; the pre-installed list keeps the
  // left-out rows marked "excepted". F5 maps the kept enzymes only and opens the result.
  void f5OnANarrowedListMapsTheKeptEnzymesAndOpensTheResult() {
    // AvaII and StyI are the rows left out. They are empty lines here; in the second form the
    // seventh field marks them.
    const QByteArray textExport =
        "\r\nBalI\tTGGCCA\t3\tH\tAlpha\t10.\t\t\r\n\r\nHaeIII\tGGCC\t3\tM\tAlpha\t5.\t\t\r\n\r\n\r\n";
    const QByteArray preinstalled =
        "AvaII\tGGWCC\t2\tM\tAlpha\t20.\texcepted\t\r\nBalI\tTGGCCA\t3\tH\tAlpha\t10.\t\t\r\n"
        "StyI\tCCWWGG\t2\tH\tAlpha\t30.\texcepted\t\r\nHaeIII\tGGCC\t3\tM\tAlpha\t5.\t\t\r\n";
    for (const QByteArray& list : {textExport, preinstalled}) {
      messages_.clear();
      started_.clear();
      // Otherwise the second round could pass on the result of the first.
      QFile::remove(Here("seq.res"));
      QVERIFY(Spit(Here("list.dat"), list));
      auto w = Start();
      w->show();
      QVERIFY(QTest::qWaitForWindowActive(w.get()));
      QTest::keyClick(w.get(), Qt::Key_F5);
      QCOMPARE(Slurp(Here("seq.res")), QByteArray("BalI\tTGGCCA\t[0]\r\nHaeIII\tGGCC\t[1]\t 3\r\n"));
      QCOMPARE(messages_, QStringList{});
      QCOMPARE(w->creditLabel()->text(), QString("HaeIII"));
      QCOMPARE(started_.size(), size_t{1});
      QCOMPARE(started_[0].arguments, std::vector<std::string>{Here("seq.res").toStdString()});
      QVERIFY(!QApplication::overrideCursor());
    }
  }

  // A line that holds no TAB still ends the search with the message; no viewer.
  void f5StopsAtALineThatIsNotAnEnzyme() {
    QVERIFY(Spit(Here("list.dat"), "HaeIII\tGGCC\t3\t\r\n\r\nnot an enzyme\r\nBalI\tTGGCCA\t3\t\r\n"));
    auto w = Start();
    w->MenuAction("searchres")->trigger();
    QCOMPARE(Slurp(Here("seq.res")), QByteArray("HaeIII\tGGCC\t[1]\t 3\r\n"));
    QCOMPARE(messages_, QStringList{Here("list.dat") + " is not found"});
    QVERIFY(started_.empty());
  }

  // A name that is not UTF-8 stays its bytes: the results go beside it under the same bytes,
  // and "last seq=" names it.
  void aNameThatIsNotUtf8KeepsItsBytes() {
    const std::string folder = dir_->path().toStdString() + "/";
    // The X also ends the escape \xfe, as it is no hex digit. The bytes ff and fe cannot occur in
    // UTF-8, so a trip through QString would change them; hence std::filesystem for the copy and
    // the checks.
    const std::string name = folder + "\xff\xfeX.nuc";
    QVERIFY(std::filesystem::copy_file(Here("seq.nuc").toStdString(), name));
    auto w = Start(name);
    w->MenuAction("searchres")->trigger();
    QVERIFY(messages_.isEmpty());
    QVERIFY(std::filesystem::exists(folder + "\xff\xfeX.res"));
    // The name that would appear if ff and fe were read as Latin-1 and written as UTF-8: c3 bf and
    // c3 be.
    QVERIFY(!std::filesystem::exists(folder + "\xc3\xbf\xc3\xbeX.res"));
    QCOMPARE(started_.size(), size_t{1});
    QCOMPARE(started_[0].arguments, std::vector<std::string>{folder + "\xff\xfeX.res"});
    // Closing writes Helixor.dat, so the file can be read only after this.
    w->close();
    const QByteArray settings = Slurp(Here("Helixor.dat"));
    QCOMPARE(settings.left(settings.indexOf("\r\n")), QByteArray::fromStdString("last seq=" + name));
  }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(MainWindowSitesTest)
#include "main_window_sites_uitest.moc"
