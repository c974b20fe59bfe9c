// Edits are never lost without a question: closing the window or loading another file over
// unsaved edits asks to save them; a signal's close writes the shutdown files and asks nothing.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "helixor/files/ui/file_browser.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/box_watcher.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using namespace helixor;
using hxtest::Slurp;
using hxtest::Spit;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Runs `steps` on the modal dialog named `name` once it is open; `*ran` says it did.
std::function<void(QWidget*)> OnDialog(const QString& name, std::function<void(QWidget*)> steps, bool* ran) {
  return [=](QWidget* w) {
    if (w->objectName() != name) return;
    *ran = true;
    steps(w);
  };
}

}  // namespace

class UnsavedEditsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;
  QString Here(const QString& name) const { return dir_->filePath(name); }

  std::unique_ptr<MainWindow> Start(const QString& file) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter([](const ProgramStart&) { return false; });
    w->Startup(file.toStdString());
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
    return w;
  }
  static void Type(MainWindow& w, const std::string& letters) {
    w.editModel().SetSelection(0, 0);
    QVERIFY(w.editModel().ApplyEdit({0, 0, letters}));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    QVERIFY(Spit(Here("Helixor.dat"), "autoload= 0 \r\n"));
    QVERIFY(Spit(Here("s.seq"), "ttgcaa\r\n"));
    messages_.clear();
  }
  void cleanup() {
    dir_.reset();
  }

  // Read, changed and changed back, or saved: nothing to ask.
  void closeWithoutUnsavedEditsAsksNothing_data() {
    QTest::addColumn<int>("steps");
    QTest::newRow("untouched") << 0;
    QTest::newRow("typed and undone") << 1;
    QTest::newRow("view there and back") << 2;
    QTest::newRow("typed and saved") << 3;
  }
  void closeWithoutUnsavedEditsAsksNothing() {
    QFETCH(int, steps);
    hxtest::BoxWatcher boxes;
    auto w = Start(Here("s.seq"));
    QVERIFY(w);
    if (steps == 1) {
      Type(*w, "gg");
      w->editModel().Undo();
    } else if (steps == 2) {
      w->MenuAction("ShowText")->trigger();
      w->MenuAction("ShowText")->trigger();
    } else if (steps == 3) {
      Type(*w, "gg");
      QVERIFY(w->HasUnsavedChanges());
      w->MenuAction("Save")->trigger();
    }
    QVERIFY(!w->HasUnsavedChanges());
    QVERIFY(w->close());
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(QFile::exists(Here("helixor.nuc")));
    QVERIFY(Slurp(Here("Helixor.dat")).startsWith("last seq="));
  }

  void closeAfterEditsAsks_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("save") << QMessageBox::Save << true << QByteArray("ggttgcaa");
    QTest::newRow("don't save") << QMessageBox::Discard << true << QByteArray("ttgcaa\r\n");
    QTest::newRow("cancel") << QMessageBox::Cancel << false << QByteArray("ttgcaa\r\n");
  }
  void closeAfterEditsAsks() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closed);
    QFETCH(QByteArray, file);
    auto w = Start(Here("s.seq"));
    QVERIFY(w);
    Type(*w, "gg");
    hxtest::BoxWatcher boxes;
    boxes.answer = answer;
    QCOMPARE(w->close(), closed);
    QCOMPARE(boxes.texts, QStringList{"Save the changes to s.seq?"});
    QCOMPARE(w->isVisible(), !closed);
    QVERIFY(Slurp(Here("s.seq")).startsWith(file));
    // The shutdown files are written only when the window went.
    QCOMPARE(QFile::exists(Here("helixor.nuc")), closed);
    QCOMPARE(Slurp(Here("Helixor.dat")).startsWith("last seq="), closed);
    if (!closed) {
      // Still there, and still asked about on the next close.
      QVERIFY(w->HasUnsavedChanges());
      boxes.answer = QMessageBox::Discard;
      QVERIFY(w->close());
      QCOMPARE(boxes.texts.size(), 2);
    }
  }

  // No file yet: "Save" names one through the Save dialog; cancelling that keeps the window.
  void saveWithoutANameAsksForOne() {
    QFile::remove(Here("s.seq"));
    auto w = Start("");
    QVERIFY(w);
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    Type(*w, "acgt");
    bool ran = false;
    hxtest::BoxWatcher boxes(OnDialog("Fsave", [](QWidget* d) {
      QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    }, &ran));
    boxes.answer = QMessageBox::Save;
    QVERIFY(!w->close());
    QVERIFY(ran);
    QVERIFY(w->isVisible());

    ran = false;
    hxtest::BoxWatcher again(OnDialog("Fsave", [this](QWidget* d) {
      QVERIFY(d->findChild<DirList*>("dirF")->setPath(dir_->path()));
      auto* name = d->findChild<QLineEdit*>("txtFileName");
      name->setText("named.nuc");
      QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    }, &ran));
    again.answer = QMessageBox::Save;
    QVERIFY(w->close());
    QVERIFY(ran);
    QVERIFY(Slurp(Here("named.nuc")).contains("acgt"));
  }

  // The file cannot be replaced: the message is shown and the edits stay in the window.
  void failedSaveKeepsTheWindow() {
    auto w = Start(Here("s.seq"));
    QVERIFY(w);
    Type(*w, "gg");
    QVERIFY(QFile::remove(Here("s.seq")));
    QVERIFY(QDir(dir_->path()).mkdir("s.seq"));
    hxtest::BoxWatcher boxes;
    boxes.answer = QMessageBox::Save;
    QVERIFY(!w->close());
    QCOMPARE(messages_.size(), 1);
    QVERIFY(w->isVisible());
    QVERIFY(w->HasUnsavedChanges());
    QVERIFY(!QFile::exists(Here("helixor.nuc")));
    boxes.answer = QMessageBox::Discard;
    QVERIFY(w->close());
  }

  void loadOverEditsAsksFirst_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("save") << QMessageBox::Save;
    QTest::newRow("don't save") << QMessageBox::Discard;
    QTest::newRow("cancel") << QMessageBox::Cancel;
  }
  void loadOverEditsAsksFirst() {
    QFETCH(QMessageBox::StandardButton, answer);
    QVERIFY(Spit(Here("other.seq"), "cccc\r\n"));
    auto w = Start(Here("s.seq"));
    QVERIFY(w);
    Type(*w, "gg");
    bool ran = false;
    hxtest::BoxWatcher boxes(OnDialog("fload", [](QWidget* d) {
      auto* files = d->findChild<QListWidget*>("File1");
      const auto hits = files->findItems("other.seq", Qt::MatchExactly);
      QVERIFY(!hits.isEmpty());
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(hits.front()).center());
      QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }, &ran));
    boxes.answer = answer;
    w->MenuAction("Load")->trigger();
    QCOMPARE(boxes.texts, QStringList{"Save the changes to s.seq?"});
    QCOMPARE(ran, answer != QMessageBox::Cancel);
    QCOMPARE(Slurp(Here("s.seq")).startsWith("ggttgcaa"), answer == QMessageBox::Save);
    if (answer == QMessageBox::Cancel) {
      QCOMPARE(w->editModel().Text(), std::string("ggttgcaa"));
      QVERIFY(w->HasUnsavedChanges());
    } else {
      QCOMPARE(w->editModel().Text(), std::string("cccc"));
      QVERIFY(!w->HasUnsavedChanges());
    }
  }

  // A signal closes the window with nobody to answer: both files are written, nothing asked.
  void signalCloseWritesWithoutAsking() {
    auto w = Start(Here("s.seq"));
    QVERIFY(w);
    Type(*w, "gg");
    hxtest::BoxWatcher boxes;
    w->CloseWithoutAsking();
    QVERIFY(!w->isVisible());
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(Slurp(Here("helixor.nuc")), QByteArray("ttgcaa\r\n"));
    QVERIFY(Slurp(Here("Helixor.dat")).startsWith("last seq=" + Here("s.seq").toUtf8() + "\r\n"));
    QCOMPARE(Slurp(Here("s.seq")), QByteArray("ttgcaa\r\n"));
  }

  // A signal while the question waits for an answer still ends the window and writes both
  // files; the question goes unanswered, and a Load waiting on it does not go on.
  void signalDuringTheQuestion_data() {
    QTest::addColumn<bool>("load");
    QTest::newRow("closing") << false;
    QTest::newRow("loading") << true;
  }
  void signalDuringTheQuestion() {
    QFETCH(bool, load);
    auto w = Start(Here("s.seq"));
    QVERIFY(w);
    Type(*w, "gg");
    bool asked = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
      poll.stop();
      asked = true;
      w->CloseWithoutAsking();
    });
    poll.start();
    if (load)
      w->MenuAction("Load")->trigger();
    else
      w->close();
    QVERIFY(asked);
    QVERIFY(!w->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Slurp(Here("helixor.nuc")), QByteArray("ttgcaa\r\n"));
    QVERIFY(Slurp(Here("Helixor.dat")).startsWith("last seq="));
    QCOMPARE(w->editModel().Text(), std::string("ggttgcaa"));
  }
};

QTEST_MAIN(UnsavedEditsTest)
#include "unsaved_edits_uitest.moc"
