#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

#include "dialog_test_support.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/ui/file_browser.h"
#include "helixor/files/ui/save_dialog.h"

using namespace helixor;
using hxtest::MessageBoxAnswerer;
using hxtest::SlurpFile;
namespace fs = std::filesystem;

namespace {

// The main window's file name box, as far as the dialog sees it.
struct NameBox {
  QString text;
  int changes = 0;
};

struct Fixture {
  hxtest::TempFolder tmp{"hxdlg"};
  Document state;
  std::string text = "acgtacgtac";  // the letters in the editor
  NameBox nameBox;
  std::unique_ptr<SaveDialog> dialog;

  // A current file `name` in the temporary folder, already read as `format`.
  explicit Fixture(const std::string& name = "START.NUC", SeqFormat format = SeqFormat::Staden,
                   const std::string& header = "") {
    state.fileDir = tmp.dir();
    state.shortName = name;
    state.currentPath = tmp.dir() + name;
    state.seqFormat = format;
    state.seqHeader = header;
    DeriveOutputNames(state);
    nameBox.text = QString::fromStdString(name);
    SaveDialogHooks hooks;
    hooks.nameBoxText = [this] { return nameBox.text; };
    hooks.setNameBox = [this](const QString& t) {
      nameBox.text = t;
      ++nameBox.changes;
      // What the name box's change behaviour does to the record.
      state.shortName = t.toStdString();
      state.currentPath = state.fileDir + state.shortName;
      DeriveOutputNames(state);
    };
    hooks.sequence = [this]() -> const std::string& { return text; };
    dialog = std::make_unique<SaveDialog>(state, hooks);
  }
  bool open() {
    dialog->show();
    return QTest::qWaitForWindowActive(dialog.get());
  }
  template <typename T>
  T* child(const char* name) { return dialog->findChild<T*>(name); }
  QLineEdit* name() { return child<QLineEdit>("txtFileName"); }
  QComboBox* format() { return child<QComboBox>("Combo1"); }
  QComboBox* fileType() { return child<QComboBox>("cboFileType"); }
  QPushButton* okButton() { return child<QPushButton>("cmdOK"); }
  void typeName(const QString& text) {
    name()->setFocus();
    name()->selectAll();
    QTest::keyClicks(name(), text);
  }
  // Picks a Format entry with the keyboard, then presses OK with the mouse, so the list is
  // left the way a person leaves it.
  void chooseFormatAndOk(int position) {
    format()->setFocus();
    QTRY_VERIFY(format()->hasFocus());
    while (format()->currentIndex() < position) QTest::keyClick(format(), Qt::Key_Down);
    while (format()->currentIndex() > position) QTest::keyClick(format(), Qt::Key_Up);
    QTest::mouseClick(okButton(), Qt::LeftButton);
  }
};

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsAsDesigned();
  void nucRule_data();
  void nucRule();
  void formatChangeTranslatesHeaderAndKeepsOldOne();
  void sameFormatDoesNothing();
  void overwriteCancelKeepsDialogOpen();
  void overwriteOkReplacesFile();
  void wildcardNameIsAFilter();
  void nameBoxSelectsAllOnFocus();
  void failingWriteKeepsOldFile();
  void cancelLeavesCurrentFileAsItWas();
  void driveNotReadyAsksRetryOrCancel();
  void startPlaceFromCurrentFile();
  void fastaIsTheFifthFormat();
  void severalRecordsAreNeverReplacedWithoutAsking();
  void readOnlyLayoutsAreSavedInAWrittenOne();
};

void SaveDialogTest::controlsAsDesigned() {
  Fixture f;
  QCOMPARE(f.dialog->objectName(), QString("Fsave"));
  QCOMPARE(f.dialog->windowTitle(), QString("Save as"));
  QStringList formats, types;
  for (int i = 0; i < f.format()->count(); ++i) formats << f.format()->itemText(i);
  for (int i = 0; i < f.fileType()->count(); ++i) types << f.fileType()->itemText(i);
  // FASTA comes after the four old layouts, so each old position keeps its code.
  QCOMPARE(formats, QStringList({"Staden", "GenBank", "EMBL", "old EMBL", "FASTA"}));
  QCOMPARE(types, QStringList({"*.NUC; *.PTN; *.SEQ", "*.*", "*.fa; *.fasta; *.fna; *.ffn"}));
  QVERIFY(f.okButton()->isDefault());
  QCOMPARE(f.child<QPushButton>("cmdCancel")->text(), QString("Cancel"));
  for (const char* n : {"filF", "drvF", "dirF"}) QVERIFY2(f.dialog->findChild<QWidget*>(n), n);
}

void SaveDialogTest::nucRule_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("fileType");
  QTest::addColumn<QString>("written");
  QTest::newRow("no dot, NUC type") << "SEQ1" << 0 << "SEQ1.NUC";
  QTest::newRow("no dot, all files") << "SEQ1" << 1 << "SEQ1";
  QTest::newRow("own extension") << "SEQ1.GB" << 0 << "SEQ1.GB";
}

void SaveDialogTest::nucRule() {
  QFETCH(QString, typed);
  QFETCH(int, fileType);
  QFETCH(QString, written);
  Fixture f;
  QVERIFY(f.open());
  f.fileType()->setCurrentIndex(fileType);
  f.typeName(typed);
  QTest::mouseClick(f.okButton(), Qt::LeftButton);

  QVERIFY(!f.dialog->isVisible());
  std::string path = f.tmp.dir() + written.toStdString();
  QCOMPARE(SlurpFile(path), std::string("acgtacgtac\r\n"));
  QCOMPARE(QString::fromStdString(f.state.currentPath), QString::fromStdString(path));
  QCOMPARE(f.nameBox.text, written);
  QCOMPARE(f.nameBox.changes, 1);
  QCOMPARE(f.state.resPath, f.tmp.dir() + "SEQ1.res");
  QVERIFY(hxtest::NoHourglass());
}

void SaveDialogTest::formatChangeTranslatesHeaderAndKeepsOldOne() {
  // A file read as GenBank, saved as EMBL under a new name: the old header goes to the new
  // name's description file, the new header is the entry's in EMBL's lines, its length and
  // letters counted.
  const std::string oldHeader = "LOCUS       ECOLAC\r\nDEFINITION  lac operon.\r\nORIGIN\r\n";
  Fixture f("START.GB", SeqFormat::GenBank, oldHeader);
  QVERIFY(f.open());
  f.typeName("SEQ1.EMB");
  f.chooseFormatAndOk(2);

  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(SlurpFile(f.tmp.dir() + "SEQ1.des"), oldHeader);
  QCOMPARE(f.state.seqFormat, SeqFormat::Embl);
  const std::string embl = SlurpFile(f.tmp.dir() + "SEQ1.EMB");
  QVERIFY(embl.starts_with("ID   ECOLAC; SV 1; linear; genomic DNA; STD; UNC; 10 BP.\r\n"));
  QVERIFY(embl.find("\r\nDE   lac operon.\r\n") != std::string::npos);
  QVERIFY(embl.ends_with("\r\nSQ   Sequence 10 BP; 3 A; 3 C; 2 G; 2 T; 0 other;\r\n     acgtacgtac \r\n//\r\n"));

  // A file read as Staden, saved as GenBank.
  Fixture g("PLAIN.NUC", SeqFormat::Staden);
  QVERIFY(g.open());
  g.typeName("SEQ2");
  g.chooseFormatAndOk(1);
  QVERIFY(!g.dialog->isVisible());
  // Named after the file, as bare letters name nothing; dated the day it was made.
  const std::string genBank = SlurpFile(g.tmp.dir() + "SEQ2.NUC");
  QVERIFY(genBank.starts_with("LOCUS       SEQ2                      10 bp    DNA     linear   UNA "));
  QVERIFY(genBank.ends_with("\r\nORIGIN      \r\n        1 acgtacgtac\r\n//\r\n"));
  QVERIFY(fs::exists(g.tmp.dir() + "SEQ2.des"));
}

void SaveDialogTest::sameFormatDoesNothing() {
  const std::string header = "ID   X; edited\r\nSQ   Sequence 10 BP;\r\n";
  Fixture f("X.EMB", SeqFormat::Embl, header);
  QVERIFY(f.open());
  QCOMPARE(f.format()->currentIndex(), 2);  // shows the layout of the current file
  f.chooseFormatAndOk(2);
  QVERIFY(!f.dialog->isVisible());
  QVERIFY(!fs::exists(f.state.desPath));
  QCOMPARE(f.state.seqHeader, header);
  QVERIFY(SlurpFile(f.state.currentPath).starts_with(header));
}

void SaveDialogTest::overwriteCancelKeepsDialogOpen() {
  Fixture f;
  std::string existing = f.tmp.Put("SEQ1.NUC", "keep me\r\n");
  QVERIFY(f.open());
  f.typeName("SEQ1");
  MessageBoxAnswerer answer({QMessageBox::Cancel});
  QTest::mouseClick(f.okButton(), Qt::LeftButton);

  QCOMPARE(answer.texts, QStringList({"This file already exists. Do you want to overwrite it?"}));
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(SlurpFile(existing), std::string("keep me\r\n"));
  QCOMPARE(f.name()->selectedText(), QString("SEQ1.NUC"));
  // The box's window gets the focus back when it is active again.
  QCOMPARE(f.dialog->focusWidget(), static_cast<QWidget*>(f.name()));
  QCOMPARE(f.nameBox.changes, 0);
}

void SaveDialogTest::overwriteOkReplacesFile() {
  Fixture f;
  std::string existing = f.tmp.Put("SEQ1.NUC", "old\r\n");
  QVERIFY(f.open());
  f.typeName("SEQ1.NUC");
  MessageBoxAnswerer answer({QMessageBox::Ok});
  QTest::mouseClick(f.okButton(), Qt::LeftButton);
  QCOMPARE(answer.texts.size(), 1);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(SlurpFile(existing), std::string("acgtacgtac\r\n"));
}

void SaveDialogTest::wildcardNameIsAFilter() {
  Fixture f;
  f.tmp.Put("a1.gb", "x");
  f.tmp.Put("a22.gb", "x");
  f.tmp.Put("b.nuc", "x");
  QVERIFY(f.open());
  auto* files = f.child<FileList>("filF");
  f.typeName("a?.GB");
  QTest::keyClick(f.name(), Qt::Key_Return);  // Enter presses OK, which filters

  QVERIFY(f.dialog->isVisible());
  QCOMPARE(files->count(), 1);
  QCOMPARE(files->item(0)->text(), QString("a1.gb"));
  QCOMPARE(f.name()->selectedText(), QString("a?.GB"));
  QVERIFY(!fs::exists(f.tmp.dir() + "a?.GB"));
}

void SaveDialogTest::nameBoxSelectsAllOnFocus() {
  Fixture f;
  QVERIFY(f.open());
  QCOMPARE(f.name()->text(), QString("START.NUC"));
  f.format()->setFocus();
  QTest::keyClick(f.dialog.get(), Qt::Key_N, Qt::AltModifier);  // "File Name(&N):"
  QVERIFY(f.name()->hasFocus());
  QTRY_COMPARE(f.name()->selectedText(), QString("START.NUC"));
  f.format()->setFocus();
  QTest::mouseClick(f.name(), Qt::LeftButton, {}, QPoint(4, f.name()->height() / 2));
  QTRY_COMPARE(f.name()->selectedText(), QString("START.NUC"));
}

void SaveDialogTest::failingWriteKeepsOldFile() {
  // A file-size limit makes the write fail part-way, as a full disk does.
  Fixture f;
  std::string existing = f.tmp.Put("BIG.NUC", "old content\r\n");
  f.text.assign(200000, 'a');
  QVERIFY(f.open());
  f.typeName("BIG.NUC");

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 4096;
  QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
  MessageBoxAnswerer answer({QMessageBox::Ok, QMessageBox::Ok});
  QTest::mouseClick(f.okButton(), Qt::LeftButton);
  setrlimit(RLIMIT_FSIZE, &before);

  QCOMPARE(answer.texts.size(), 2);  // the overwrite question, then the failure
  QVERIFY2(answer.texts[1].contains("BIG.NUC"), qPrintable(answer.texts[1]));
  QCOMPARE(SlurpFile(existing), std::string("old content\r\n"));
  QVERIFY(f.dialog->isVisible());
  QVERIFY(hxtest::NoHourglass());
  QCOMPARE(f.nameBox.changes, 0);
  for (const auto& e : fs::directory_iterator(f.tmp.path()))
    QVERIFY2(e.path().filename().string()[0] != '.', "temporary file left behind");
  // Giving up after the failure leaves the file that was current.
  f.dialog->reject();
  QCOMPARE(f.state.currentPath, f.tmp.dir() + "START.NUC");
  QCOMPARE(f.state.shortName, std::string("START.NUC"));
}

void SaveDialogTest::cancelLeavesCurrentFileAsItWas() {
  Fixture f("START.GB", SeqFormat::GenBank, "LOCUS       START\r\nORIGIN\r\n");
  QVERIFY(f.open());
  f.typeName("*.*");
  QTest::keyClick(f.name(), Qt::Key_Tab);  // leaving the box already renames the current file
  QCOMPARE(f.state.shortName, std::string("*.*"));
  f.typeName("OTHER");
  f.format()->setFocus();
  QTest::keyClick(f.format(), Qt::Key_Down);
  QTest::mouseClick(f.child<QPushButton>("cmdCancel"), Qt::LeftButton);

  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.state.currentPath, f.tmp.dir() + "START.GB");
  QCOMPARE(f.state.shortName, std::string("START.GB"));
  QCOMPARE(f.state.resPath, f.tmp.dir() + "START.res");
  QCOMPARE(f.state.seqFormat, SeqFormat::GenBank);
  QCOMPARE(f.state.seqHeader, std::string("LOCUS       START\r\nORIGIN\r\n"));
  f.dialog->show();
  QCOMPARE(f.format()->currentIndex(), 1);
}

void SaveDialogTest::driveNotReadyAsksRetryOrCancel() {
  Fixture f;
  auto* drives = f.child<DriveList>("drvF");
  auto* dirs = f.child<DirList>("dirF");
  drives->setVolumeSource([] {
    return std::vector<Volume>{{"/", ""}, {"/nonexistent-hx-volume", "usb"}};
  });
  QVERIFY(f.open());
  QString before = dirs->path();
  MessageBoxAnswerer answer({QMessageBox::Retry, QMessageBox::Cancel});
  drives->setFocus();
  QTest::keyClick(drives, Qt::Key_Down);

  QCOMPARE(answer.texts, QStringList({"The device is not ready", "The device is not ready"}));
  QCOMPARE(dirs->path(), before);
  QCOMPARE(drives->drive(), QString("/"));
}

void SaveDialogTest::startPlaceFromCurrentFile() {
  Fixture f("GENE.SEQ");
  fs::create_directory(f.tmp.path() / "sub");
  f.state.fileDir = f.tmp.dir() + "sub/";
  f.state.currentPath = f.state.fileDir + "GENE.SEQ";
  f.tmp.Put("sub/GENE.SEQ", "x");
  f.nameBox.text = "GENE.SEQ";
  QVERIFY(f.open());
  QCOMPARE(f.child<DirList>("dirF")->path(), QString::fromStdString(f.tmp.dir() + "sub"));
  QCOMPARE(f.name()->text(), QString("GENE.SEQ"));
  QCOMPARE(f.child<FileList>("filF")->count(), 1);
}

void SaveDialogTest::fastaIsTheFifthFormat() {
  // A Staden file saved as FASTA with the FASTA file type: ".fa" is added, the defline is ">"
  // and the short name, the letters come in lines of 60.
  Fixture f("PLAIN.NUC", SeqFormat::Staden);
  f.text = std::string(60, 'a') + "cc";
  QVERIFY(f.open());
  f.fileType()->setCurrentIndex(2);
  f.typeName("SEQ3");
  f.chooseFormatAndOk(4);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.state.seqFormat, SeqFormat::Fasta);
  QCOMPARE(SlurpFile(f.tmp.dir() + "SEQ3.fa"), ">SEQ3\r\n" + std::string(60, 'a') + "\r\ncc\r\n");
  Document back;
  std::string letters;
  QVERIFY(bool(ReadSequenceFile(f.tmp.dir() + "SEQ3.fa", back, letters)));
  QCOMPARE(back.seqFormat, SeqFormat::Fasta);
  QCOMPARE(letters, f.text);
}

void SaveDialogTest::readOnlyLayoutsAreSavedInAWrittenOne() {
  // The Format list holds the written layouts only; a FASTQ read is offered as FASTA.
  Fixture f("READS.FQ", SeqFormat::Fastq, "@r1 first\r\n");
  QVERIFY(f.open());
  QCOMPARE(f.format()->count(), 5);
  QCOMPARE(f.format()->currentText(), QString("FASTA"));
  f.typeName("READS.fa");
  QTest::mouseClick(f.okButton(), Qt::LeftButton);
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.state.seqFormat, SeqFormat::Fasta);
  // The read's name and description make the defline.
  QCOMPARE(SlurpFile(f.tmp.dir() + "READS.fa"), std::string(">r1 first\r\nacgtacgtac\r\n"));

  // A SnapGene file is offered as GenBank and keeps the header made for it, features and all.
  const std::string header = "LOCUS       P 10 bp    DNA     circular\r\nFEATURES             Location/Qualifiers\r\n"
                             "     CDS             2..9\r\n                     /label=\"x\"\r\nORIGIN\r\n";
  Fixture g("P.DNA", SeqFormat::SnapGene, header);
  QVERIFY(g.open());
  QCOMPARE(g.format()->currentText(), QString("GenBank"));
  g.typeName("P.gb");
  QTest::mouseClick(g.okButton(), Qt::LeftButton);
  QVERIFY(!g.dialog->isVisible());
  QCOMPARE(g.state.seqFormat, SeqFormat::GenBank);
  QCOMPARE(SlurpFile(g.tmp.dir() + "P.gb"), header + "        1 acgtacgtac\r\n//\r\n");
}

void SaveDialogTest::severalRecordsAreNeverReplacedWithoutAsking() {
  const std::string two = ">seq1 first\nACGT\n>seq2\nTTTT\n";
  Fixture f("TWO.FA", SeqFormat::Fasta, ">seq2\r\n");
  const std::string path = f.tmp.Put("TWO.FA", two);
  std::string letters;
  QVERIFY(bool(ReadSequenceFile(path, f.state, letters, 1)));
  f.text = letters;
  QVERIFY(f.open());
  auto* note = f.child<QLabel>("lblRecords");
  QVERIFY(note->isVisible());
  QVERIFY2(note->text().contains("2 records") && note->text().contains("record 2"), qPrintable(note->text()));

  // The same file: its own question, which Cancel answers; nothing is written.
  {
    MessageBoxAnswerer answer({QMessageBox::Cancel});
    QTest::mouseClick(f.okButton(), Qt::LeftButton);
    QTRY_COMPARE(answer.texts.size(), 1);
    QVERIFY2(answer.texts[0].contains("2 records"), qPrintable(answer.texts[0]));
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(SlurpFile(path), two);
  }
  // OK replaces the file with the one record, which is then all the file holds.
  MessageBoxAnswerer answer({QMessageBox::Ok});
  QTest::mouseClick(f.okButton(), Qt::LeftButton);
  QTRY_VERIFY(!f.dialog->isVisible());
  QCOMPARE(answer.texts.size(), 1);
  QCOMPARE(SlurpFile(path), std::string(">seq2\r\nTTTT\r\n"));
  QCOMPARE(f.state.records.size(), size_t(1));
  QCOMPARE(f.state.record, size_t(0));
  // A one-record file: the note is gone.
  QVERIFY(f.open());
  QVERIFY(!note->isVisible());
}

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_uitest.moc"
