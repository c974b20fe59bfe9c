// The Load and Save-as commands of the main window, driven through their dialogs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "helixor/files/ui/file_browser.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/box_watcher.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using namespace helixor;
using hxtest::Slurp;

namespace {

// Runs `steps` on the modal dialog named `name` once it is open (from inside its loop).
void WhenModal(const QString& name, std::function<void(QWidget*)> steps, bool* ran) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w->objectName() != name) return;
    timer->stop();
    timer->deleteLater();
    *ran = true;
    // A person acts once the dialog has the focus, after the main window has lost it.
    QTRY_COMPARE(QApplication::activeWindow(), w);
    steps(w);
  });
  timer->start();
}

void ClickFile(QWidget* dialog, const char* list, const QString& file) {
  auto* files = dialog->findChild<QListWidget*>(list);
  auto hits = files->findItems(file, Qt::MatchExactly);
  QVERIFY2(!hits.isEmpty(), qPrintable(file));
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(hits.front()).center());
}

bool NoHourglass() {
  const QCursor* c = QApplication::overrideCursor();
  return !c || c->shape() != Qt::WaitCursor;
}

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QString Here(const QString& name) const { return dir_->filePath(name); }

  std::unique_ptr<MainWindow> Start(const std::string& commandLine) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([](const QString&) {});
    w->SetProgramStarter([](const ProgramStart&) { return false; });
    w->Startup(commandLine);
    w->show();
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    QFile(Here("Helixor.dat")).open(QIODevice::WriteOnly);  // "autoload=" off is the design's 1; keep it empty
  }
  void cleanup() {
    dir_.reset();
  }

  void loadSaveAsGenBankAndReopen() {
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/AB031077.embl", Here("AB031077.seq")));
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/ECOLAC.gb", Here("start.nuc")));
    auto w = Start(Here("start.nuc").toStdString());
    QVERIFY(w);
    auto* nameBox = w->findChild<QLineEdit*>("Text3");
    QCOMPARE(nameBox->text(), QString("start.nuc"));

    // Load through the menu's shortcut: the dialog opens on the startup file's folder.
    bool ran = false;
    WhenModal("fload", [&](QWidget* d) {
      QCOMPARE(d->findChild<DirList*>("Dir1")->path(), dir_->path());
      QCOMPARE(d->findChild<QLineEdit*>("Text1")->text(), QString("start.nuc"));
      QVERIFY(NoHourglass());
      ClickFile(d, "File1", "AB031077.seq");
      QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }, &ran);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(ran);
    QCOMPARE(w->document().seqFormat, SeqFormat::Embl);
    QCOMPARE(w->editModel().Text().size(), size_t(5680));
    QCOMPARE(nameBox->text(), QString("AB031077.seq"));
    QCOMPARE(w->windowTitle(), QString("AB031077.seq (circular)"));  // its ID line says so
    QVERIFY(w->MenuAction("Save")->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    const std::string sequence = w->editModel().Text();

    // Save as GenBank under a new name, from the menu.
    ran = false;
    WhenModal("Fsave", [&](QWidget* d) {
      auto* name = d->findChild<QLineEdit*>("txtFileName");
      QCOMPARE(name->text(), QString("AB031077.seq"));
      auto* format = d->findChild<QComboBox*>("Combo1");
      QCOMPARE(format->currentIndex(), 2);
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, "pcl1.gb");
      format->setFocus();
      QTest::keyClick(format, Qt::Key_Up);
      QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    }, &ran);
    w->MenuAction("Saveas")->trigger();
    QVERIFY(ran);
    // The entry's header in GenBank's lines: its name, length and topology, its features.
    const QString written = Slurp(Here("pcl1.gb"));
    QVERIFY(written.startsWith("LOCUS       AB031077                5680 bp    DNA     circular SYN "));
    QVERIFY(written.contains("\r\n     CDS             complement(4147..4455)\r\n"));
    QVERIFY(written.contains("\r\nORIGIN      \r\n        1 "));
    QVERIFY(Slurp(Here("pcl1.des")).startsWith("ID   AB031077;"));
    QCOMPARE(nameBox->text(), QString("pcl1.gb"));
    // The translated header keeps the topology word.
    QCOMPARE(w->windowTitle(), QString("pcl1.gb (circular)"));
    QCOMPARE(QString::fromStdString(w->document().currentPath), Here("pcl1.gb"));
    QCOMPARE(QString::fromStdString(w->document().resPath), Here("pcl1.res"));
    QVERIFY(w->MenuAction("Save")->isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    // Reopen it with the Load button over an edit let go; the dialog is where it was left.
    w->editModel().SetTextRaw("gone");
    hxtest::BoxWatcher letGo;
    letGo.answer = QMessageBox::Discard;
    ran = false;
    WhenModal("fload", [&](QWidget* d) {
      d->findChild<QComboBox*>("Combo1")->setCurrentIndex(3);  // "*.*"
      ClickFile(d, "File1", "pcl1.gb");
      QTest::keyClick(d->findChild<QListWidget*>("File1"), Qt::Key_Return);
    }, &ran);
    QTest::mouseClick(w->PictureButton(0), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(w->document().seqFormat, SeqFormat::GenBank);
    QCOMPARE(w->editModel().Text(), sequence);
    QCOMPARE(nameBox->text(), QString("pcl1.gb"));
  }

  void typedLettersMoveTheFeaturesThatSaveWrites() {
    // Three letters typed inside lacZ of ECOLAC.gb, then Save: the LOCUS line states the new
    // length and lacY, after the change, still codes its protein.
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/ECOLAC.gb", Here("lac.gb")));
    auto w = Start(Here("lac.gb").toStdString());
    QVERIFY(w);
    (void)w->openSequence().Features();  // as when the Features window or the map is open
    w->editModel().SetSelection(3222, 0);
    auto* box = w->findChild<QWidget*>("Text1");
    QVERIFY(box);
    box->setFocus();
    QTest::keyClicks(box, "ggg");
    QCOMPARE(w->editModel().Size(), size_t(7480));
    QVERIFY(w->SaveCommand());
    const QString written = Slurp(Here("lac.gb"));
    QVERIFY(written.startsWith("LOCUS       ECOLAC                  7480 bp    DNA     linear   BCT 05-MAY-1993\r\n"));
    QVERIFY(written.contains("\r\n     CDS             4413..5666\r\n"));
    QVERIFY(written.contains("\r\n     CDS             1284..4361\r\n"));
    // Undo takes back the last letter, after the save too; saved again, lacY follows it.
    w->editModel().Undo();
    QCOMPARE(w->editModel().Size(), size_t(7479));
    QVERIFY(w->SaveCommand());
    const QString again = Slurp(Here("lac.gb"));
    QVERIFY(again.startsWith("LOCUS       ECOLAC                  7479 bp "));
    QVERIFY(again.contains("\r\n     CDS             4412..5665\r\n"));
  }

  void cancelledLoadAndButtonSaveAs() {
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/ECOLAC.gb", Here("lac.gb")));
    auto w = Start(Here("lac.gb").toStdString());
    QVERIFY(w);
    const std::string sequence = w->editModel().Text();
    bool ran = false;
    WhenModal("fload", [&](QWidget* d) {
      QTest::mouseClick(d->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    }, &ran);
    w->MenuAction("Load")->trigger();
    QVERIFY(ran);
    QCOMPARE(w->editModel().Text(), sequence);
    QCOMPARE(QString::fromStdString(w->document().currentPath), Here("lac.gb"));
    QVERIFY(w->MenuAction("Save")->isEnabled());

    // Save-as from its button leaves "Save" as the name box's change left it: off.
    ran = false;
    WhenModal("Fsave", [&](QWidget* d) {
      auto* name = d->findChild<QLineEdit*>("txtFileName");
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, "copy");
      QTest::keyClick(name, Qt::Key_Return);
    }, &ran);
    QTest::mouseClick(w->PictureButton(1), Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY(Slurp(Here("copy.NUC")).startsWith("LOCUS"));
    QCOMPARE(w->findChild<QLineEdit*>("Text3")->text(), QString("copy.NUC"));
    QVERIFY(!w->MenuAction("Save")->isEnabled());
  }

  // A name that is not UTF-8 is opened under its own bytes, and the results go beside it
  // under them too.
  void loadANameThatIsNotUtf8() {
    const std::string folder = dir_->path().toStdString() + "/";
    const std::string name = "\xff\xfeX.seq";
    QVERIFY(hxtest::Spit(QString::fromStdString(folder + "start.seq"), "aaaa\r\n"));
    std::FILE* f = std::fopen((folder + name).c_str(), "wb");
    QVERIFY(f);
    std::fputs("ttgcaa\r\n", f);
    std::fclose(f);
    auto w = Start(folder + "start.seq");
    QVERIFY(w);
    bool ran = false;
    WhenModal("fload", [&](QWidget* d) {
      auto* files = d->findChild<QListWidget*>("File1");
      QCOMPARE(files->count(), 2);
      QListWidgetItem* other = files->item(0)->text() == "start.seq" ? files->item(1) : files->item(0);
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(other).center());
      QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
      if (d->isVisible()) QTest::mouseClick(d->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    }, &ran);
    hxtest::BoxWatcher boxes;  // a refused read says so in a box
    w->MenuAction("Load")->trigger();
    QVERIFY(ran);
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(w->editModel().Text(), std::string("ttgcaa"));
    QCOMPARE(w->document().currentPath, folder + name);
    QCOMPARE(w->document().resPath, folder + "\xff\xfeX.res");
  }

  // Saved again under the name it was opened with, a name that is not UTF-8 keeps its bytes:
  // the file itself is replaced, no second file appears, and the name box keeps naming it.
  void saveAsKeepsANameThatIsNotUtf8() {
    const std::string folder = dir_->path().toStdString() + "/";
    const std::string name = "\xff\xfeX.seq";
    std::FILE* f = std::fopen((folder + name).c_str(), "wb");
    QVERIFY(f);
    std::fputs("ttgcaa\r\n", f);
    std::fclose(f);
    auto w = Start(folder + name);
    QVERIFY(w);
    QCOMPARE(w->editModel().Text(), std::string("ttgcaa"));
    w->editModel().SetTextRaw("ggcc");
    bool ran = false;
    WhenModal("Fsave", [&](QWidget* d) {
      QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    }, &ran);
    hxtest::BoxWatcher boxes;  // "already exists": OK
    w->MenuAction("Saveas")->trigger();
    QVERIFY(ran);
    QCOMPARE(boxes.texts, QStringList{"This file already exists. Do you want to overwrite it?"});
    std::FILE* back = std::fopen((folder + name).c_str(), "rb");
    QVERIFY(back);
    char head[5] = {};
    QCOMPARE(std::fread(head, 1, 4, back), size_t{4});
    std::fclose(back);
    QCOMPARE(std::string(head), std::string("ggcc"));
    QCOMPARE(w->document().currentPath, folder + name);
    QCOMPARE(w->document().resPath, folder + "\xff\xfeX.res");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
    QCOMPARE(files, 2);  // the sequence and Helixor.dat
  }
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_uitest.moc"
