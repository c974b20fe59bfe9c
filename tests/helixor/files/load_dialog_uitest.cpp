#include <QDialogButtonBox>
#include <QTableWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialog_test_support.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/features.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/ui/file_browser.h"
#include "helixor/files/ui/load_dialog.h"
#include "helixor/files/ui/record_chooser.h"
#include "helixor/files/ui/save_dialog.h"
#include "platform/ui/busy_cursor.h"

using namespace helixor;
using hxtest::MessageBoxAnswerer;
using hxtest::SlurpFile;
namespace fs = std::filesystem;

namespace {

QStringList Names(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

struct Fixture {
  hxtest::TempFolder tmp{"hxdlg"};
  Document doc;
  EditModel model;  // the editor, which takes the letters of each read as the window does
  std::unique_ptr<LoadDialog> dialog;

  Fixture() { model.LoadText("ttttt"); }
  void create() {
    dialog = std::make_unique<LoadDialog>(doc);
    QObject::connect(dialog.get(), &QDialog::accepted, [this] { model.LoadText(dialog->takeSequence()); });
  }
  bool open() {
    if (!dialog) create();
    dialog->show();
    return QTest::qWaitForWindowActive(dialog.get());
  }
  template <typename T>
  T* child(const char* name) { return dialog->findChild<T*>(name); }
  FileList* files() { return child<FileList>("File1"); }
  DirList* dirs() { return child<DirList>("Dir1"); }
  QLineEdit* name() { return child<QLineEdit>("Text1"); }
  void goTo(const std::string& dir) { QVERIFY(dirs()->setPath(QString::fromStdString(dir))); }
  void click(const QString& file) {
    auto hits = files()->findItems(file, Qt::MatchExactly);
    QVERIFY2(!hits.isEmpty(), qPrintable(file));
    QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(hits.front()).center());
  }
};

}  // namespace

class LoadDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsAsDesigned();
  void filterChoicesAndPatterns();
  void clickDoubleClickAndEnter();
  void okWithoutSelectionOrWithStarDoesNothing();
  void keyboardOnlyChoice();
  void failingReadKeepsCurrentSequence();
  void cancelChangesNothing();
  void arrowWhileOpenUnderTheCommandsHourglass();
  void startPlaceAfterStartupRead();
  void driveNotReadyGoesBackSilently();
  void fontSizeBox();
  void emblLoadedSavedAsGenBankAndReopened();
  void recordChooserOpensTheChosenRecord();
  void notASequenceIsRefused();
  void assembledEntryIsRefused();
};

void LoadDialogTest::controlsAsDesigned() {
  Fixture f;
  f.create();
  QCOMPARE(f.dialog->objectName(), QString("fload"));
  QCOMPARE(f.dialog->windowTitle(), QString("Load Seq."));
  QCOMPARE(f.child<QPushButton>("Command1")->text(), QString("OK"));
  QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("CANCEL"));
  QCOMPARE(f.name()->text(), QString("*.nuc"));
  QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString("9.75"));
  auto* combo = f.child<QComboBox>("Combo1");
  QStringList choices;
  for (int i = 0; i < combo->count(); ++i) choices << combo->itemText(i);
  // The read-only layouts' types come after every older one.
  QCOMPARE(choices, QStringList({"*.nuc; *.seq; *.ptn", "*.ptn", "*.nuc; *.seq", "*.*", "*.fa; *.fasta; *.fna; *.ffn",
                                 "*.dna", "*.fastq; *.fq", "*.gcg", "*.pir; *.nbrf", "*.ig", "*.aln; *.clustal", "*.msf", "*.phy; *.phylip", "*.sto; *.stk", "*.codata"}));
  QCOMPARE(combo->currentIndex(), 0);
  QCOMPARE(f.child<DriveList>("Drive1")->itemData(0).toString(), QString("/"));
}

void LoadDialogTest::filterChoicesAndPatterns() {
  Fixture f;
  for (const char* n : {"ab.nuc", "abc.nuc", "AX.SEQ", "p.ptn", "read.me"}) f.tmp.Put(n, "acgt");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  QCOMPARE(Names(f.files()), QStringList({"ab.nuc", "abc.nuc", "AX.SEQ", "p.ptn"}));

  auto* combo = f.child<QComboBox>("Combo1");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  QCOMPARE(Names(f.files()), QStringList({"p.ptn"}));
  combo->setCurrentIndex(3);
  QCOMPARE(Names(f.files()), QStringList({"ab.nuc", "abc.nuc", "AX.SEQ", "p.ptn", "read.me"}));

  // A typed pattern with "?" or "*" becomes the filter; letter case does not count.
  f.name()->setFocus();
  f.name()->selectAll();
  QTest::keyClicks(f.name(), "A?.*");
  QCOMPARE(Names(f.files()), QStringList({"ab.nuc", "AX.SEQ"}));
  f.name()->selectAll();
  QTest::keyClicks(f.name(), "*.NUC; *.ME");
  QCOMPARE(Names(f.files()), QStringList({"ab.nuc", "abc.nuc", "read.me"}));
  f.name()->selectAll();
  QTest::keyClicks(f.name(), "plain");  // no wildcard: the filter stays
  QCOMPARE(Names(f.files()).size(), 3);
}

void LoadDialogTest::clickDoubleClickAndEnter() {
  Fixture f;
  f.tmp.Put("one.nuc", "acgt\r\n");
  f.tmp.Put("two.nuc", "LOCUS       TWO\r\nORIGIN\r\n        1 gg cc\r\n//\r\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());

  f.click("one.nuc");
  QCOMPARE(f.name()->text(), QString("one.nuc"));
  QCOMPARE(f.model.Text(), std::string("ttttt"));  // a click only names the file

  QSignalSpy accepted(f.dialog.get(), &QDialog::accepted);
  QTest::keyClick(f.files(), Qt::Key_Down);  // moves onto two.nuc
  QCOMPARE(f.name()->text(), QString("two.nuc"));
  QTest::keyClick(f.files(), Qt::Key_Return);
  QCOMPARE(accepted.count(), 1);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("ggcc"));
  QCOMPARE(f.doc.seqFormat, SeqFormat::GenBank);
  QCOMPARE(f.doc.currentPath, f.tmp.dir() + "two.nuc");
  QCOMPARE(f.doc.fileDir, f.tmp.dir());
  QCOMPARE(f.doc.shortName, std::string("two.nuc"));
  QCOMPARE(f.doc.desPath, f.tmp.dir() + "two.des");

  // Shown again, it is where it was; a double-click reads.
  QVERIFY(f.open());
  QCOMPARE(f.dirs()->path() + "/", QString::fromStdString(f.tmp.dir()));
  auto item = f.files()->findItems("one.nuc", Qt::MatchExactly).front();
  QPoint at = f.files()->visualItemRect(item).center();
  QTest::mouseClick(f.files()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(f.files()->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(accepted.count(), 2);
  QCOMPARE(f.model.Text(), std::string("acgt"));
  QCOMPARE(f.doc.seqFormat, SeqFormat::Staden);
  QVERIFY(hxtest::NoHourglass());
}

void LoadDialogTest::okWithoutSelectionOrWithStarDoesNothing() {
  Fixture f;
  f.tmp.Put("one.nuc", "acgt\r\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  auto* ok = f.child<QPushButton>("Command1");
  QTest::mouseClick(ok, Qt::LeftButton);
  QVERIFY(f.dialog->isVisible());

  f.click("one.nuc");
  f.name()->setText("*.nuc");
  QTest::mouseClick(ok, Qt::LeftButton);
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("ttttt"));
  QVERIFY(f.doc.currentPath.empty());
}

void LoadDialogTest::keyboardOnlyChoice() {
  // A pattern typed in the name box, Tab to the list, an arrow key, Enter.
  Fixture f;
  f.tmp.Put("only.gb", "acgt\r\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  f.name()->setFocus();
  f.name()->selectAll();
  QTest::keyClicks(f.name(), "*.gb");
  QTest::keyClick(f.name(), Qt::Key_Tab);
  QVERIFY(f.files()->hasFocus());
  QCOMPARE(Names(f.files()), QStringList({"only.gb"}));
  QTest::keyClick(f.files(), Qt::Key_Down);
  QCOMPARE(f.name()->text(), QString("only.gb"));
  QTest::keyClick(f.files(), Qt::Key_Return);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("acgt"));
}

void LoadDialogTest::failingReadKeepsCurrentSequence() {
  Fixture f;
  f.doc.currentPath = "/old/place/old.nuc";
  f.doc.shortName = "old.nuc";
  f.doc.fileDir = "/old/place/";
  f.doc.seqFormat = SeqFormat::GenBank;
  f.doc.seqHeader = "LOCUS       old\r\nORIGIN\r\n";
  std::string doomed = f.tmp.Put("gone.nuc", "acgt\r\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  f.click("gone.nuc");
  fs::remove(doomed);  // vanishes between the choice and OK

  MessageBoxAnswerer answer({QMessageBox::Ok});
  QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
  QCOMPARE(answer.texts.size(), 1);
  QVERIFY2(answer.texts[0].contains("gone.nuc"), qPrintable(answer.texts[0]));
  QVERIFY(f.dialog->isVisible());
  QVERIFY(hxtest::NoHourglass());
  QCOMPARE(f.model.Text(), std::string("ttttt"));
  QCOMPARE(f.model.UndoText(), std::string("ttttt"));
  QCOMPARE(f.doc.currentPath, std::string("/old/place/old.nuc"));
  QCOMPARE(f.doc.seqFormat, SeqFormat::GenBank);
  QCOMPARE(f.doc.seqHeader, std::string("LOCUS       old\r\nORIGIN\r\n"));
  QVERIFY(f.files()->findItems("gone.nuc", Qt::MatchExactly).isEmpty());
}

void LoadDialogTest::cancelChangesNothing() {
  Fixture f;
  f.tmp.Put("one.nuc", "acgt\r\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  f.click("one.nuc");
  QSignalSpy rejected(f.dialog.get(), &QDialog::rejected);
  QTest::mouseClick(f.child<QPushButton>("Command2"), Qt::LeftButton);
  QCOMPARE(rejected.count(), 1);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("ttttt"));
  QVERIFY(f.doc.currentPath.empty());
}

void LoadDialogTest::arrowWhileOpenUnderTheCommandsHourglass() {
  Fixture f;
  {
    platform::BusyCursor busy;  // what the Load command holds around the dialog
    QVERIFY(f.open());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    f.dialog->reject();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  QVERIFY(!QApplication::overrideCursor());
}

void LoadDialogTest::startPlaceAfterStartupRead() {
  Fixture f;
  fs::create_directory(f.tmp.path() / "seqs");
  std::string path = f.tmp.Put("seqs/start.seq", "acgt\r\n");
  f.tmp.Put("seqs/other.seq", "gg\r\n");
  // What the startup leaves after reading its file.
  f.doc.currentPath = path;
  f.doc.fileDir = f.tmp.dir() + "seqs/";
  f.doc.shortName = "start.seq";
  QVERIFY(f.open());
  QCOMPARE(f.dirs()->path(), QString::fromStdString(f.tmp.dir() + "seqs"));
  QCOMPARE(f.name()->text(), QString("start.seq"));
  QCOMPARE(f.files()->selectedName(), QString("start.seq"));
  QCOMPARE(f.child<DriveList>("Drive1")->drive(), QString("/"));
  QVERIFY(f.files()->hasFocus());
}

void LoadDialogTest::driveNotReadyGoesBackSilently() {
  Fixture f;
  f.create();
  auto* drives = f.child<DriveList>("Drive1");
  drives->setVolumeSource([] { return std::vector<Volume>{{"/", ""}, {"/nonexistent-hx-volume", "usb"}}; });
  QVERIFY(f.open());
  QString before = f.dirs()->path();
  MessageBoxAnswerer answer({QMessageBox::Ok});
  drives->setFocus();
  QTest::keyClick(drives, Qt::Key_Down);
  QTest::qWait(30);
  QVERIFY(answer.texts.isEmpty());
  QCOMPARE(f.dirs()->path(), before);
  QCOMPARE(drives->drive(), QString("/"));
  QCOMPARE(drives->itemText(1), QString("/nonexistent-hx-volume [usb]"));
}

void LoadDialogTest::fontSizeBox() {
  Fixture f;
  QVERIFY(f.open());
  auto* size = f.child<QLineEdit>("Text2");
  auto enter = [&](const char* text) {
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, text);
    f.files()->setFocus();  // leaving the box applies it
  };
  enter("14");
  for (QWidget* w : {static_cast<QWidget*>(f.files()), static_cast<QWidget*>(f.dirs()),
                     static_cast<QWidget*>(f.name()), f.dialog->findChild<QWidget*>("Drive1")})
    QCOMPARE(w->font().pointSizeF(), 14.0);
  enter("big");
  QCOMPARE(f.files()->font().pointSizeF(), 14.0);
  QCOMPARE(size->text(), QString("14"));
  enter("0");
  QCOMPARE(f.files()->font().pointSizeF(), 14.0);
}

void LoadDialogTest::emblLoadedSavedAsGenBankAndReopened() {
  // A real EMBL entry through the Load dialog, saved as GenBank under a new name, read again.
  Fixture f;
  fs::copy_file(std::string(HX_SOURCE_DIR) + "/data/AB031077.embl", f.tmp.path() / "AB031077.seq");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  f.click("AB031077.seq");
  QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
  QCOMPARE(f.doc.seqFormat, SeqFormat::Embl);
  QCOMPARE(f.model.Text().size(), size_t(5680));
  const std::string sequence = f.model.Text();
  const std::string emblHeader = f.doc.seqHeader;

  SaveDialogHooks hooks;
  QString nameBox = QString::fromStdString(f.doc.shortName);
  hooks.nameBoxText = [&] { return nameBox; };
  hooks.setNameBox = [&](const QString& t) { nameBox = t; };
  hooks.sequence = [&]() -> const std::string& { return f.model.Text(); };
  SaveDialog save(f.doc, hooks);
  save.show();
  QVERIFY(QTest::qWaitForWindowActive(&save));
  QCOMPARE(save.findChild<QComboBox*>("Combo1")->currentIndex(), 2);
  auto* name = save.findChild<QLineEdit*>("txtFileName");
  QCOMPARE(name->text(), QString("AB031077.seq"));
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "pcl1");
  auto* format = save.findChild<QComboBox*>("Combo1");
  format->setFocus();
  QTest::keyClick(format, Qt::Key_Up);
  QTest::mouseClick(save.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  QVERIFY(!save.isVisible());
  QCOMPARE(nameBox, QString("pcl1.NUC"));
  QCOMPARE(SlurpFile(f.tmp.dir() + "pcl1.des"), emblHeader);
  std::string written = SlurpFile(f.tmp.dir() + "pcl1.NUC");
  // The header is the entry's, translated, with the length of the letters written.
  QVERIFY(written.starts_with("LOCUS       AB031077"));
  QVERIFY(written.find(" " + std::to_string(f.model.Size()) + " bp ") != std::string::npos);
  QVERIFY(written.find("\r\nORIGIN      \r\n        1 ") != std::string::npos);
  QVERIFY(written.ends_with("\r\n//\r\n"));

  f.model.SetTextRaw("replaced");
  QVERIFY(f.open());
  f.click("pcl1.NUC");
  QTest::keyClick(f.files(), Qt::Key_Return);
  QCOMPARE(f.doc.seqFormat, SeqFormat::GenBank);
  QCOMPARE(f.model.Text(), sequence);
  // Read again, the header is the one written, with the entry's features.
  QCOMPARE(f.doc.seqHeader, written.substr(0, written.find("ORIGIN      \r\n") + 14));
  QCOMPARE(ReadFeatures(f.doc.seqHeader, SeqFormat::GenBank).size(), ReadFeatures(emblHeader, SeqFormat::Embl).size());
}

namespace {

// Answers the record chooser from inside its own event loop: picks `row` and presses OK, or
// Cancel; what it showed is kept.
struct ChooserAnswer {
  int row = 0;
  bool cancel = false;
  QStringList names, lengths, descriptions;
  int selectedAtOpen = -1;
  QTimer timer;
  void Arm() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* chooser = qobject_cast<RecordChooser*>(QApplication::activeModalWidget());
      if (!chooser) return;
      timer.stop();
      auto* table = chooser->findChild<QTableWidget*>("tblRecords");
      for (int r = 0; r < table->rowCount(); ++r) {
        names << table->item(r, 0)->text();
        lengths << table->item(r, 1)->text();
        descriptions << table->item(r, 2)->text();
      }
      selectedAtOpen = table->currentRow();
      if (cancel) {
        chooser->reject();
        return;
      }
      chooser->choose(static_cast<size_t>(row));
      chooser->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    timer.start();
  }
};

}  // namespace

void LoadDialogTest::recordChooserOpensTheChosenRecord() {
  Fixture f;
  f.tmp.Put("three.fa", ">seq1 some description 123\nACGTACGTNN\nGGCC\n>seq2\nTTTT\n>seq3 the third\nGGG\n");
  f.tmp.Put("other.NUC", "acgt\r\n");
  f.tmp.Put("gene.FNA", ">g\nAC\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  // The FASTA filter, after the old choices, shows the FASTA names only.
  f.child<QComboBox>("Combo1")->setCurrentIndex(4);
  QCOMPARE(Names(f.files()), QStringList({"gene.FNA", "three.fa"}));
  f.click("three.fa");

  // Cancel in the chooser: nothing is read and the Load dialog stays open.
  {
    ChooserAnswer answer;
    answer.cancel = true;
    answer.Arm();
    QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(answer.names, QStringList({"seq1", "seq2", "seq3"}));
    QCOMPARE(answer.lengths, QStringList({"14", "4", "3"}));
    QCOMPARE(answer.descriptions, QStringList({"some description 123", "", "the third"}));
    QCOMPARE(answer.selectedAtOpen, 0);  // the first is the default
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.model.Text(), std::string("ttttt"));
    QVERIFY(f.doc.currentPath.empty());
  }
  // The third record: its letters and defline; the file and its result names stay the file's.
  ChooserAnswer answer;
  answer.row = 2;
  answer.Arm();
  QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("GGG"));
  QCOMPARE(f.doc.seqFormat, SeqFormat::Fasta);
  QCOMPARE(f.doc.seqHeader, std::string(">seq3 the third\r\n"));
  QCOMPARE(f.doc.record, size_t(2));
  QCOMPARE(f.doc.records.size(), size_t(3));
  QCOMPARE(f.doc.shortName, std::string("three.fa"));
  QCOMPARE(f.doc.resPath, f.tmp.dir() + "three.res");
  QVERIFY(hxtest::NoHourglass());
}

void LoadDialogTest::notASequenceIsRefused() {
  Fixture f;
  f.tmp.Put("picture.nuc", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  f.click("picture.nuc");
  MessageBoxAnswerer answers({QMessageBox::Ok});
  QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
  QTRY_COMPARE(answers.texts.size(), 1);
  QVERIFY2(answers.texts[0].contains("picture.nuc") && answers.texts[0].contains("not a sequence file"),
           qPrintable(answers.texts[0]));
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("ttttt"));
  QVERIFY(f.doc.currentPath.empty());
}

void LoadDialogTest::assembledEntryIsRefused() {
  // A CON entry: a recipe of pieces of other entries and no letters of its own.
  Fixture f;
  f.tmp.Put("assembled.nuc",
            "LOCUS       CONTEST      700 bp    DNA     linear   CON 01-JAN-2000\n"
            "ACCESSION   CONTEST\n"
            "FEATURES             Location/Qualifiers\n"
            "     source          1..700\n"
            "CONTIG      join(AB000001.1:1..300,gap(100),\n"
            "            complement(AB000002.2:1..300))\n"
            "//\n");
  QVERIFY(f.open());
  f.goTo(f.tmp.dir());
  f.click("assembled.nuc");
  MessageBoxAnswerer answers({QMessageBox::Ok});
  QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
  QTRY_COMPARE(answers.texts.size(), 1);
  QVERIFY2(answers.texts[0].contains("holds no sequence") && answers.texts[0].contains("AB000001.1, AB000002.2"),
           qPrintable(answers.texts[0]));
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("ttttt"));
  QVERIFY(f.doc.currentPath.empty());
}

QTEST_MAIN(LoadDialogTest)
#include "load_dialog_uitest.moc"
