// F5 and Ctrl+P with the default viewer on a stand-in desktop whose text/plain handler
// records the arguments it was started with.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "helixor/files/settings.h"
#include "helixor/workbench/text_viewer.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::MainWindow;
using hxtest::Slurp;
using hxtest::Spit;

class TextViewerTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;
  std::vector<std::pair<QByteArray, QByteArray>> savedEnvironment_;
  // An odd name: it must reach the handler as one argument, untouched by any shell.
  const QString seqName_ = "my seq;$(touch HIT)'.nuc";

  QString Here(const QString& name) const { return dir_->filePath(name); }

  std::unique_ptr<MainWindow> Start(std::function<bool(const helixor::ProgramStart&)> starter) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter(std::move(starter));
    w->Startup(Here(seqName_).toStdString());
    w->settings().resenzFile = Here("list.dat").toStdString();
    w->settings().resenzMode = 0;
    w->settings().openEditor = 1;
    w->settings().outputLine = "10";
    w->settings().outputOrfOn = 0;
    return w;
  }
  void SetEnv(const char* name, const QString& value) {
    savedEnvironment_.push_back({name, qgetenv(name)});
    qputenv(name, value.toLocal8Bit());
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    messages_.clear();
    QVERIFY(Spit(Here(seqName_), "ATGGCCTAAGGC\r\n"));
    QVERIFY(Spit(Here("list.dat"), "HaeIII\tGGCC\t3\t\r\n"));
    QVERIFY(QDir(dir_->path()).mkpath("desk/data/applications"));
    QVERIFY(QDir(dir_->path()).mkpath("desk/config"));
    QVERIFY(Spit(Here("desk/viewer"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"));
    QVERIFY(QFile::setPermissions(Here("desk/viewer"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(Spit(Here("desk/data/applications/viewer.desktop"),
                 ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" + Here("desk/viewer") +
                  "\" %F\nMimeType=text/plain;\n")
                     .toUtf8()));
    SetEnv("XDG_DATA_HOME", Here("desk/data"));
    SetEnv("XDG_DATA_DIRS", Here("desk/none"));
    SetEnv("XDG_CONFIG_HOME", Here("desk/config"));
    SetEnv("XDG_CONFIG_DIRS", Here("desk/none"));
  }
  void cleanup() {
    for (auto it = savedEnvironment_.rbegin(); it != savedEnvironment_.rend(); ++it) {
      if (it->second.isNull()) qunsetenv(it->first.constData());
      else qputenv(it->first.constData(), it->second);
    }
    savedEnvironment_.clear();
    dir_.reset();
  }

  void f5StartsTheTextHandlerWithTheResult() {
    auto w = Start(&MainWindow::StartDetached);
    QVERIFY(helixor::IsDesktopOpener(w->settings().editor));  // the default is kept
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F5);
    const QString res = Here("my seq;$(touch HIT)'.res");
    QVERIFY(QFile::exists(res));
    QTRY_COMPARE(Slurp(Here("desk/viewer.args")), res.toUtf8() + "\n");
    QVERIFY(!QFile::exists(Here("HIT")));
    QVERIFY(messages_.isEmpty());
  }

  void aNameThatIsNotUtf8ReachesTheHandlerAsItsBytes() {
    const std::string dir = dir_->path().toStdString() + "/";
    const std::string seq = dir + "\xff\xfeX.gb";
    std::ofstream(seq, std::ios::binary) << "ATGGCCTAAGGC\r\n";
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter(&MainWindow::StartDetached);
    w->Startup(seq);
    w->settings().resenzFile = Here("list.dat").toStdString();
    w->settings().resenzMode = 0;
    w->settings().openEditor = 1;
    w->MenuAction("searchres")->trigger();
    QVERIFY(std::filesystem::exists(dir + "\xff\xfeX.res"));
    QTRY_COMPARE(Slurp(Here("desk/viewer.args")), QByteArray::fromStdString(dir + "\xff\xfeX.res\n"));
    QVERIFY(messages_.isEmpty());
  }

  void ctrlPStartsTheTextHandlerWithThePresentation() {
    auto w = Start(&MainWindow::StartDetached);
    w->MenuAction("searchres")->trigger();
    QTRY_VERIFY(QFile::exists(Here("desk/viewer.args")));
    QVERIFY(QFile::remove(Here("desk/viewer.args")));
    w->MenuAction("makepre")->trigger();
    QTRY_COMPARE(Slurp(Here("desk/viewer.args")), Here("my seq;$(touch HIT)'.doc").toUtf8() + "\n");
    QVERIFY(messages_.isEmpty());
  }

  // The handler first, then the opener; when neither starts, one message names both.
  void aViewerThatCannotStartIsNamedOncePerCommand() {
    std::vector<helixor::ProgramStart> started;
    auto w = Start([&](const helixor::ProgramStart& s) {
      started.push_back(s);
      return false;
    });
    const std::string opener = w->settings().editor;
    w->MenuAction("searchres")->trigger();
    QCOMPARE(started.size(), size_t{2});
    QCOMPARE(QString::fromStdString(started[0].program), Here("desk/viewer"));
    QCOMPARE(QString::fromStdString(started[1].program), QString::fromStdString(opener));
    QCOMPARE(messages_, QStringList{QString::fromStdString(
                            helixor::ViewerFailedMessage({Here("desk/viewer").toStdString(), opener}))});
    w->MenuAction("makepre")->trigger();
    QCOMPARE(messages_.size(), 2);
  }

  void aViewerTheUserNamedIsStartedAsItIs() {
    std::vector<helixor::ProgramStart> started;
    auto w = Start([&](const helixor::ProgramStart& s) {
      started.push_back(s);
      return true;
    });
    w->settings().editor = "/bin/true";
    w->MenuAction("searchres")->trigger();
    QCOMPARE(started.size(), size_t{1});
    QCOMPARE(QString::fromStdString(started[0].program), QString("/bin/true"));
    QCOMPARE(started[0].arguments, std::vector<std::string>{Here("my seq;$(touch HIT)'.res").toStdString()});
    QVERIFY(messages_.isEmpty());
  }
};

QTEST_MAIN(TextViewerTest)
#include "text_viewer_uitest.moc"
