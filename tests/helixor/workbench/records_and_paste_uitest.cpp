// The main window on today's files: the record chooser of a file of several records, the
// notice of dropped characters after a read and a paste, FASTA pasted into the sequence box,
// and a file that is no sequence refused by Load.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "helixor/files/ui/record_chooser.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using namespace helixor;
using hxtest::Slurp;

namespace {

// Runs `steps` on the modal window named `name` once it is open (from inside its loop).
void WhenModal(const QString& name, std::function<void(QWidget*)> steps, bool* ran) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w->objectName() != name) return;
    timer->stop();
    timer->deleteLater();
    *ran = true;
    steps(w);
  });
  timer->start();
}

// Chooses `file` in the Load dialog (all files shown) and presses OK.
void PickInLoadDialog(QWidget* d, const QString& file) {
  d->findChild<QComboBox*>("Combo1")->setCurrentIndex(3);  // "*.*"
  auto* files = d->findChild<QListWidget*>("File1");
  auto hits = files->findItems(file, Qt::MatchExactly);
  QVERIFY2(!hits.isEmpty(), qPrintable(file));
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(hits.front()).center());
  QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
}

}  // namespace

class RecordsAndPasteTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;
  QString Here(const QString& name) const { return dir_->filePath(name); }
  void Put(const QString& name, const QByteArray& bytes) {
    QFile f(Here(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  std::unique_ptr<MainWindow> Start(const std::string& commandLine) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter([](const ProgramStart&) { return false; });
    w->Startup(commandLine);
    w->editorArea().showMessage = [this](const QString& m) { messages_ << m; };
    w->show();
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    QFile(Here("Helixor.dat")).open(QIODevice::WriteOnly);
    messages_.clear();
  }
  void cleanup() {
    dir_.reset();
  }

  void loadAsksWhichRecordAndShowsItInTheTitle() {
    Put("start.nuc", "acgt\r\n");
    Put("three.gb",
        "LOCUS       ONE   4 bp\r\nDEFINITION  the first.\r\nORIGIN\r\n        1 acgt\r\n//\r\n"
        "LOCUS       TWO   6 bp\r\nDEFINITION  the second.\r\nORIGIN\r\n        1 ggccaa\r\n//\r\n"
        "LOCUS       THREE 3 bp\r\nORIGIN\r\n        1 ttt\r\n//\r\n");
    auto w = Start(Here("start.nuc").toStdString());
    QVERIFY(w);
    bool ran = false, chose = false;
    QStringList names;
    int selected = -1;
    WhenModal("fload", [&](QWidget* d) {
      WhenModal("RecordChooser", [&](QWidget* c) {
        auto* table = c->findChild<QTableWidget*>("tblRecords");
        for (int r = 0; r < table->rowCount(); ++r)
          names << table->item(r, 0)->text() + "/" + table->item(r, 1)->text() + "/" + table->item(r, 2)->text();
        selected = table->currentRow();
        QVERIFY(!QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::WaitCursor);
        QTest::keyClick(table, Qt::Key_Down);
        c->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
      }, &chose);
      PickInLoadDialog(d, "three.gb");
    }, &ran);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(ran && chose);
    QCOMPARE(names, QStringList({"ONE/4/the first.", "TWO/6/the second.", "THREE/3/"}));
    QCOMPARE(selected, 0);
    QCOMPARE(w->editModel().Text(), std::string("ggccaa"));
    QCOMPARE(w->document().record, size_t(1));
    QCOMPARE(w->findChild<QLineEdit*>("Text3")->text(), QString("three.gb"));
    QCOMPARE(w->windowTitle(), QString("three.gb (record 2 of 3: TWO)"));
    QCOMPARE(QString::fromStdString(w->document().resPath), Here("three.res"));
    QVERIFY(messages_.isEmpty());

    // Save writes the one record, but never over the three without asking: Cancel keeps them.
    const QByteArray before = Slurp(Here("three.gb"));
    bool asked = false;
    WhenModal("", [&](QWidget* box) {
      auto* m = qobject_cast<QMessageBox*>(box);
      QVERIFY(m && m->text().contains("3 records"));
      m->button(QMessageBox::Cancel)->click();
    }, &asked);
    w->MenuAction("Save")->trigger();
    QVERIFY(asked);
    QCOMPARE(Slurp(Here("three.gb")), before);
  }

  // A defline's control characters are shown as the companions print them, never raw.
  void controlCharactersOfRecordNamesAreShownEscaped() {
    Put("start.nuc", "acgt\r\n");
    Put("esc.fa", ">a\x1b]0;b\x07 first\x1b[2J one\nACGT\n>two\nGG\n");
    auto w = Start(Here("start.nuc").toStdString());
    QVERIFY(w);
    bool ran = false, chose = false;
    QStringList shown;
    WhenModal("fload", [&](QWidget* d) {
      WhenModal("RecordChooser", [&](QWidget* c) {
        auto* table = c->findChild<QTableWidget*>("tblRecords");
        for (int r = 0; r < table->rowCount(); ++r) shown << table->item(r, 0)->text() + "/" + table->item(r, 2)->text();
        c->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
      }, &chose);
      PickInLoadDialog(d, "esc.fa");
    }, &ran);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(ran && chose);
    QCOMPARE(shown, QStringList({"a\\x1b]0;b\\x07/first\\x1b[2J one", "two/"}));
    QCOMPARE(w->windowTitle(), QString("esc.fa (record 1 of 2: a\\x1b]0;b\\x07)"));
    // The header keeps its bytes: only what is shown is escaped.
    QCOMPARE(w->document().seqHeader, std::string(">a\x1b]0;b\x07 first\x1b[2J one\r\n"));
  }

  void droppedCharactersAreToldOnce() {
    Put("prose.nuc", "Primer: ACGTACGTACGTACGT, then GGCCAATT.\r\n");
    Put("clean.nuc", "acgt 10\r\n");
    auto w = Start(Here("prose.nuc").toStdString());
    QVERIFY(w);
    // At startup: the comma, the colon and the full stop.
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith("3 characters") && messages_[0].contains("prose.nuc"), qPrintable(messages_[0]));
    messages_.clear();
    // Through Load: once again for this read, and not for a clean file.
    bool ran = false;
    WhenModal("fload", [&](QWidget* d) { PickInLoadDialog(d, "prose.nuc"); }, &ran);
    w->MenuAction("Load")->trigger();
    QVERIFY(ran);
    QCOMPARE(messages_.size(), 1);
    ran = false;
    WhenModal("fload", [&](QWidget* d) { PickInLoadDialog(d, "clean.nuc"); }, &ran);
    w->MenuAction("Load")->trigger();
    QVERIFY(ran);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(w->editModel().Text(), std::string("acgt"));
  }

  void fastaPastesItsSequenceOnly() {
    auto w = Start("");
    QVERIFY(w);
    auto* box = w->editorArea().text1();
    box->setFocus();
    QApplication::clipboard()->setText(">seq1 some description 123\nACGTACGTNN\nGGCC\n>seq2\nTTTT\n");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->editModel().Text(), std::string("ACGTACGTNNGGCCTTTT"));
    QVERIFY(messages_.isEmpty());
    // Through the menu the same.
    w->editorArea().selectAll();
    QApplication::clipboard()->setText(">x\r\nacgt\r\n");
    w->editorArea().paste();
    QCOMPARE(w->editModel().Text(), std::string("acgt"));
    QVERIFY(messages_.isEmpty());
    // Prose: pasted through the filter, with a word about what went.
    QApplication::clipboard()->setText("gg, cc!");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->editModel().Text(), std::string("acgtggcc"));
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith("2 characters") && messages_[0].contains("pasted"), qPrintable(messages_[0]));
  }

  void notASequenceIsRefusedAndSaveStaysOff() {
    auto w = Start("");
    QVERIFY(w);
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    Put("picture.png", png);
    bool ran = false, warned = false;
    WhenModal("fload", [&](QWidget* d) {
      WhenModal("", [&](QWidget* box) {
        auto* m = qobject_cast<QMessageBox*>(box);
        QVERIFY(m && m->text().contains("picture.png") && m->text().contains("not a sequence file"));
        m->button(QMessageBox::Ok)->click();
        d->findChild<QPushButton*>("Command2")->click();
      }, &warned);
      PickInLoadDialog(d, "picture.png");
    }, &ran);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(ran && warned);
    QVERIFY(w->editModel().Text().empty());
    QVERIFY(!w->MenuAction("Save")->isEnabled());
    QCOMPARE(Slurp(Here("picture.png")), png);
  }

  // An alignment read at startup: the note about its rows and gaps is told once; Save does
  // not write it back in its own layout but opens the Save dialog.
  void readOnlyLayoutSavesThroughTheDialog() {
    const QByteArray aln = "CLUSTAL W\n\nr1 AC-GT\nr2 ACGGT\n";
    Put("two.aln", aln);
    auto w = Start(Here("two.aln").toStdString());
    QVERIFY(w);
    QCOMPARE(QString::fromStdString(w->editModel().Text()), QString("ACGT"));
    QVERIFY2(messages_.size() == 1 && messages_[0].contains("gap characters"), qPrintable(messages_.join("|")));
    bool ran = false;
    WhenModal("Fsave", [&](QWidget* d) { d->findChild<QPushButton*>("cmdCancel")->click(); }, &ran);
    w->MenuAction("Save")->trigger();
    QVERIFY(ran);
    QCOMPARE(Slurp(Here("two.aln")), aln);
  }

  // A letter is no sequence: the window says so, with the share, and keeps what it had.
  void proseIsRefusedWithItsShare() {
    Put("letter.nuc", "Dear colleague, here is the primer we spoke of on Monday. Yours, Jo\r\n");
    {
      // Named on the command line: refused with the reason, as Load refuses it.
      auto first = Start(Here("letter.nuc").toStdString());
      QVERIFY(first);
      QVERIFY(first->editModel().Text().empty());
      QVERIFY2(messages_.size() == 1 && messages_[0].contains("% of its letters"), qPrintable(messages_.join("|")));
      messages_.clear();
    }
    Put("kept.nuc", "acgtacgt\r\n");
    auto w = Start(Here("kept.nuc").toStdString());
    QVERIFY(w);
    bool ran = false, warned = false;
    WhenModal("fload", [&](QWidget* d) {
      WhenModal("", [&](QWidget* box) {
        auto* m = qobject_cast<QMessageBox*>(box);
        QVERIFY(m && m->text().contains("letter.nuc") && m->text().contains("not a sequence file"));
        QVERIFY2(m->text().contains("% of its letters are not A, C, G, T, U or N") && m->text().contains("FASTA"),
                 qPrintable(m->text()));
        m->button(QMessageBox::Ok)->click();
        d->findChild<QPushButton*>("Command2")->click();
      }, &warned);
      PickInLoadDialog(d, "letter.nuc");
    }, &ran);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(ran && warned);
    QCOMPARE(QString::fromStdString(w->editModel().Text()), QString("acgtacgt"));
  }
};

QTEST_MAIN(RecordsAndPasteTest)
#include "records_and_paste_uitest.moc"
