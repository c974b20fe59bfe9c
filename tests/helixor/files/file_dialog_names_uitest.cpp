// What the Load and Save dialogs do with names: a typed name or path opens its file, the name
// box and the highlighted file agree on reopening, and folders whose names are not UTF-8 are
// opened and written into by their bytes.
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "dialog_test_support.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/ui/file_browser.h"
#include "helixor/files/ui/load_dialog.h"
#include "helixor/files/ui/save_dialog.h"

using namespace helixor;
using hxtest::MessageBoxAnswerer;
using hxtest::SlurpFile;
namespace fs = std::filesystem;

namespace {

const std::string kOddFolder = "\xff\xfe" "D";  // not UTF-8

struct Fixture {
  hxtest::TempFolder tmp{"hxnames"};
  Document doc;
  EditModel model;
  std::unique_ptr<LoadDialog> dialog;

  Fixture() {
    model.LoadText("ttttt");
    dialog = std::make_unique<LoadDialog>(doc);
    QObject::connect(dialog.get(), &QDialog::accepted, [this] { model.LoadText(dialog->takeSequence()); });
  }
  bool open() {
    dialog->show();
    return QTest::qWaitForWindowActive(dialog.get());
  }
  template <typename T>
  T* child(const char* name) { return dialog->findChild<T*>(name); }
  FileList* files() { return child<FileList>("File1"); }
  DirList* dirs() { return child<DirList>("Dir1"); }
  QLineEdit* name() { return child<QLineEdit>("Text1"); }
  void type(const QString& text) {
    name()->setFocus();
    name()->selectAll();
    QTest::keyClicks(name(), text);
  }
  void ok() { QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton); }
  void click(const QString& file) {
    auto hits = files()->findItems(file, Qt::MatchExactly);
    QVERIFY2(!hits.isEmpty(), qPrintable(file));
    QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(hits.front()).center());
  }
};

// The tree item whose folder is `bytes`.
QTreeWidgetItem* FolderItem(QTreeWidget* tree, const std::string& bytes) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toByteArray().toStdString() == bytes) return *it;
  return nullptr;
}

}  // namespace

class FileDialogNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void typedNameOpensItsFile_data();
  void typedNameOpensItsFile();
  void typedNameOfNoFileIsTold();
  void typedFolderIsOpened();
  void reopenedDialogHighlightsTheNamedFile();
  void aNameTheListDoesNotShowMarksNoOtherFile();
  void folderNotInUtf8OpensAFileInside();
  void folderNotInUtf8TakesASave();
};

void FileDialogNamesTest::typedNameOpensItsFile_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("clickFirst");  // a file selected before the name is typed
  QTest::addColumn<QString>("wantFile");    // relative to the scratch folder
  QTest::addRow("listed, none selected") << "b.nuc" << "" << "b.nuc";
  QTest::addRow("another one selected") << "b.nuc" << "a.nuc" << "b.nuc";
  QTest::addRow("hidden by the file type") << "c.gb" << "" << "c.gb";
  QTest::addRow("relative path") << "sub/d.seq" << "" << "sub/d.seq";
  QTest::addRow("absolute path") << "@ABS@sub/d.seq" << "a.nuc" << "sub/d.seq";
}

void FileDialogNamesTest::typedNameOpensItsFile() {
  QFETCH(QString, typed);
  QFETCH(QString, clickFirst);
  QFETCH(QString, wantFile);
  Fixture f;
  fs::create_directory(f.tmp.path() / "sub");
  f.tmp.Put("a.nuc", "aaaa\r\n");
  f.tmp.Put("b.nuc", "cccc\r\n");
  f.tmp.Put("c.gb", "gggg\r\n");
  f.tmp.Put("sub/d.seq", "tgca\r\n");
  const std::map<std::string, std::string> letters = {
      {"b.nuc", "cccc"}, {"c.gb", "gggg"}, {"sub/d.seq", "tgca"}};
  QVERIFY(f.open());
  QVERIFY(f.dirs()->setPath(QString::fromStdString(f.tmp.dir())));
  if (!clickFirst.isEmpty()) f.click(clickFirst);
  f.type(typed.replace("@ABS@", QString::fromStdString(f.tmp.dir())));
  f.ok();
  QVERIFY(!f.dialog->isVisible());
  const std::string want = f.tmp.dir() + wantFile.toStdString();
  QCOMPARE(f.doc.currentPath, want);
  QCOMPARE(f.doc.fileDir + f.doc.shortName, want);
  QCOMPARE(f.model.Text(), letters.at(wantFile.toStdString()));
}

void FileDialogNamesTest::typedNameOfNoFileIsTold() {
  Fixture f;
  f.tmp.Put("a.nuc", "aaaa\r\n");
  QVERIFY(f.open());
  QVERIFY(f.dirs()->setPath(QString::fromStdString(f.tmp.dir())));
  f.type("nothere.nuc");
  MessageBoxAnswerer answer({QMessageBox::Ok});
  f.ok();
  QCOMPARE(answer.texts.size(), 1);
  QVERIFY2(answer.texts[0].contains("nothere.nuc"), qPrintable(answer.texts[0]));
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(f.model.Text(), std::string("ttttt"));
  QVERIFY(f.doc.currentPath.empty());
}

void FileDialogNamesTest::typedFolderIsOpened() {
  Fixture f;
  fs::create_directory(f.tmp.path() / "sub");
  f.tmp.Put("sub/e.nuc", "acgt\r\n");
  QVERIFY(f.open());
  QVERIFY(f.dirs()->setPath(QString::fromStdString(f.tmp.dir())));
  f.type("sub");
  f.ok();
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(f.dirs()->path(), QString::fromStdString(f.tmp.dir() + "sub"));
  QCOMPARE(f.files()->count(), 1);
  QCOMPARE(f.model.Text(), std::string("ttttt"));
}

void FileDialogNamesTest::reopenedDialogHighlightsTheNamedFile() {
  Fixture f;
  f.tmp.Put("a.nuc", "aaaa\r\n");
  f.tmp.Put("b.nuc", "cccc\r\n");
  QVERIFY(f.open());
  QVERIFY(f.dirs()->setPath(QString::fromStdString(f.tmp.dir())));
  f.click("b.nuc");
  f.ok();
  QVERIFY(!f.dialog->isVisible());

  // Reopened after a load: the loaded file in the box and highlighted.
  f.tmp.Put("a2.nuc", "gg\r\n");  // the folder changed meanwhile
  QVERIFY(f.open());
  QCOMPARE(f.name()->text(), QString("b.nuc"));
  QCOMPARE(f.files()->selectedName(), QString("b.nuc"));
  QCOMPARE(f.files()->currentItem()->text(), QString("b.nuc"));

  // Reopened after Cancel with another file chosen: that one, in both.
  f.click("a.nuc");
  f.dialog->reject();
  QVERIFY(f.open());
  QCOMPARE(f.name()->text(), QString("a.nuc"));
  QCOMPARE(f.files()->selectedName(), QString("a.nuc"));

  // The named file is gone: nothing is highlighted rather than another file.
  f.dialog->reject();
  fs::remove(f.tmp.path() / "a.nuc");
  QVERIFY(f.open());
  QCOMPARE(f.name()->text(), QString("a.nuc"));
  QCOMPARE(f.files()->selectedName(), QString());
}

void FileDialogNamesTest::aNameTheListDoesNotShowMarksNoOtherFile() {
  // The current file is a GenBank entry; the list shows only *.nuc; *.seq; *.ptn.
  Fixture f;
  f.doc.currentPath = f.tmp.Put("lac.gb", "acgt\r\n");
  f.doc.fileDir = f.tmp.dir();
  f.doc.shortName = "lac.gb";
  f.tmp.Put("other.nuc", "gg\r\n");
  QVERIFY(f.open());
  QCOMPARE(f.name()->text(), QString("lac.gb"));
  QCOMPARE(f.files()->count(), 1);
  QTRY_VERIFY(f.files()->hasFocus());
  QVERIFY(f.files()->currentItem() == nullptr);
  QCOMPARE(f.files()->selectedName(), QString());
  // The first arrow key still chooses the first file, and the box follows.
  QTest::keyClick(f.files(), Qt::Key_Down);
  QCOMPARE(f.files()->selectedName(), QString("other.nuc"));
  QCOMPARE(f.name()->text(), QString("other.nuc"));
}

void FileDialogNamesTest::folderNotInUtf8OpensAFileInside() {
  Fixture f;
  const std::string odd = f.tmp.dir() + kOddFolder;
  fs::create_directory(odd);
  hxtest::SpitFile(odd + "/in.seq", "acgtac\r\n");
  QVERIFY(f.open());
  QVERIFY(f.dirs()->setPath(QString::fromStdString(f.tmp.dir())));
  QTreeWidgetItem* item = FolderItem(f.dirs(), odd);
  QVERIFY(item);
  QVERIFY(!item->text(0).isEmpty());
  // Opened from the keyboard, as a user would: the folder, then Enter.
  f.dirs()->setFocus();
  f.dirs()->setCurrentItem(item);
  QTest::keyClick(f.dirs(), Qt::Key_Return);
  QCOMPARE(f.dirs()->pathBytes(), odd);
  QCOMPARE(f.files()->count(), 1);
  f.click("in.seq");
  f.ok();
  QVERIFY(!f.dialog->isVisible());
  QCOMPARE(f.doc.currentPath, odd + "/in.seq");
  QCOMPARE(f.doc.fileDir, odd + "/");
  QCOMPARE(f.model.Text(), std::string("acgtac"));

  // Reopened, the dialog starts in that folder again.
  Fixture g;
  g.doc = f.doc;
  QVERIFY(g.open());
  QCOMPARE(g.dirs()->pathBytes(), odd);
  QCOMPARE(g.files()->selectedName(), QString("in.seq"));
}

void FileDialogNamesTest::folderNotInUtf8TakesASave() {
  Fixture f;
  const std::string odd = f.tmp.dir() + kOddFolder;
  fs::create_directory(odd);
  SaveDialogHooks hooks;
  QString nameBox = "saved.seq";
  hooks.nameBoxText = [&] { return nameBox; };
  hooks.setNameBox = [&](const QString& t) { nameBox = t; };
  const std::string letters = "ggccaatt";
  hooks.sequence = [&]() -> const std::string& { return letters; };
  SaveDialog save(f.doc, hooks);
  save.show();
  QVERIFY(QTest::qWaitForWindowActive(&save));
  auto* dirs = save.findChild<DirList*>("dirF");
  QVERIFY(dirs->setPath(QString::fromStdString(f.tmp.dir())));
  QTreeWidgetItem* item = FolderItem(dirs, odd);
  QVERIFY(item);
  dirs->setFocus();
  dirs->setCurrentItem(item);
  QTest::keyClick(dirs, Qt::Key_Return);
  QCOMPARE(dirs->pathBytes(), odd);
  auto* name = save.findChild<QLineEdit*>("txtFileName");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "saved.seq");
  QTest::mouseClick(save.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  QVERIFY(!save.isVisible());
  QCOMPARE(f.doc.fileDir, odd + "/");
  QVERIFY(SlurpFile(odd + "/saved.seq").find("ggccaatt") != std::string::npos);
  // Nothing went to a folder of another name.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(f.tmp.path())) entries += e.exists();
  QCOMPARE(entries, 1);
}

QTEST_MAIN(FileDialogNamesTest)
#include "file_dialog_names_uitest.moc"
