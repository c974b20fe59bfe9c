// The Save dialog driven offscreen: types, extension rule, wildcards, the overwrite
// question, failed writes and the pre-installed list.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "cutbase/results/ui/save_list_dialog.h"
#include "platform/atomic_file.h"
#include "tests/support/plain_files.h"
#include "tests/support/qt_files.h"

using namespace cutbase;

namespace {

ResultGrid BuiltList() {
  ResultGrid grid;
  for (const char* r : {"EcoRI\tGAATTC\t1\tH\tMakerA\t12.5", "BsaI\tGGTCTC\t1,5\tM\tMakerB\t3.",
                        "KpnI\tGGTACC\t6\tL\tMakerB\t.5\texcepted"})
    grid.AddRow(r, grid.Rows() - 1);
  return grid;
}

// Answers the next message box(es) with `button`, waiting for each to appear.
struct MessageCatcher {
  QString text;
  int shown = 0;
  void Arm(QMessageBox::StandardButton button, int times = 1, int tries = 500) {
    QTimer::singleShot(10, [this, button, times, tries] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (tries > 0) Arm(button, times, tries - 1);
        return;
      }
      text = box->text();
      ++shown;
      box->button(button)->click();
      if (times > 1) Arm(button, times - 1);
    });
  }
};

template <typename T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no control %s", name);
  return c;
}

}  // namespace

class SaveListDialogTest : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir dir_;
  QString oldDir_;

  void Press(SaveListDialog& d, const char* name) {
    QTest::mouseClick(Child<QPushButton>(&d, name), Qt::LeftButton);
  }
  void Type(SaveListDialog& d, const QString& name) {
    auto* box = Child<QLineEdit>(&d, "txtFileName");
    box->setText(name);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    oldDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  void cleanupTestCase() { QDir::setCurrent(oldDir_); }

  void loadStartsInTheCurrentDirectoryWithTheSiteListType() {
    ResultGrid grid;
    SaveListDialog d(grid);
    QCOMPARE(d.windowTitle(), QString("Save as"));
    auto* types = Child<QComboBox>(&d, "cboFileType");
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->itemText(0), QString("*.CBL"));
    QCOMPARE(types->itemText(1), QString("*.TXT"));
    QCOMPARE(types->itemText(2), QString("*.*"));
    QCOMPARE(types->currentText(), QString("*.CBL"));
    QCOMPARE(d.FileFilter(), QString("*.CBL"));
    QCOMPARE(QString::fromStdString(d.DirectoryPath()), QDir(dir_.path()).canonicalPath());
    QCOMPARE(Child<QLabel>(&d, "lblDirName")->text(), QString::fromStdString(d.DirectoryPath()));
    QVERIFY(Child<QComboBox>(&d, "drvF")->count() >= 1);
    QCOMPARE(Child<QComboBox>(&d, "drvF")->itemText(0), QString("/"));
  }

  void extensionRuleAndTypes() {
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    Type(d, "LIST");
    Press(d, "cmdOK");
    QVERIFY(!d.isVisible());
    QCOMPARE(hxtest::Slurp("LIST.CBL"),
             QByteArray("$$1\r\n"
                        "EcoRI     GAATTC                         1   \r\n"
                        "BsaI      GGTCTC                         1   \r\n"
                        "BsaI      GAGACC                         5   \r\n"
                        "//\r\n"));
    d.show();
    Child<QComboBox>(&d, "cboFileType")->setCurrentIndex(2);  // "*.*": no extension
    Type(d, "LIST");
    Press(d, "cmdOK");
    QCOMPARE(hxtest::Slurp("LIST"), QByteArray("EcoRI\tGAATTC\t1\tH\tMakerA\t12.5\t\t\r\n"
                                      "BsaI\tGGTCTC\t1,5\tM\tMakerB\t3.\t\t\r\n"
                                      "\r\n"
                                      "\r\n"));
    d.show();
    Child<QComboBox>(&d, "cboFileType")->setCurrentIndex(0);
    Type(d, "LIST.DAT");  // typed with an extension: kept, written as a site list
    Press(d, "cmdOK");
    QVERIFY(hxtest::Slurp("LIST.DAT").startsWith("$$1\r\n"));
    QVERIFY(!QFile::exists("LIST.DAT.CBL"));
  }

  void wildcardOnlyRefiltersTheFileList() {
    QVERIFY(platform::WriteFileAtomically("a.txt", "x"));
    QVERIFY(platform::WriteFileAtomically("B.TXT", "x"));
    QVERIFY(platform::WriteFileAtomically("c.cbl", "x"));
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    auto* files = Child<QListWidget>(&d, "filF");
    QList<QString> names;
    for (int i = 0; i < files->count(); ++i) names << files->item(i)->text();
    QVERIFY(names.contains("c.cbl"));   // the filter ignores letter case
    QVERIFY(!names.contains("a.txt"));
    Type(d, "*.TXT");
    Press(d, "cmdOK");
    QVERIFY(d.isVisible());
    QCOMPARE(d.FileFilter(), QString("*.TXT"));
    names.clear();
    for (int i = 0; i < files->count(); ++i) names << files->item(i)->text();
    QCOMPARE(names, (QList<QString>{"a.txt", "B.TXT"}));
    QVERIFY(!QFile::exists("*.TXT"));
    auto* box = Child<QLineEdit>(&d, "txtFileName");
    QCOMPARE(box->selectedText(), QString("*.TXT"));

    // Leaving the box with a wildcard in it also refilters, and the focus comes back.
    Child<QComboBox>(&d, "cboFileType")->setCurrentIndex(0);
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    box->setFocus();
    box->setText("*.cbl");
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(d.FileFilter(), QString("*.cbl"));
    QTRY_VERIFY(box->hasFocus());

    // Clicking a file puts its name in the box.
    QVERIFY(files->count() > 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());
    QCOMPARE(box->text(), files->item(1)->text());
  }

  void listsAreReadAgainOnEveryOpening() {
    ResultGrid grid;
    SaveListDialog d(grid);
    d.show();
    d.hide();
    QVERIFY(platform::WriteFileAtomically("LATER.CBL", "x"));
    d.show();
    auto* files = Child<QListWidget>(&d, "filF");
    QVERIFY(!files->findItems("LATER.CBL", Qt::MatchExactly).isEmpty());
  }

  void nameBoxSelectsItsTextAndDoubleClickSaves() {
    QVERIFY(platform::WriteFileAtomically("PICK.TXT", "old"));
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* box = Child<QLineEdit>(&d, "txtFileName");
    box->setText("SOME.NAME");
    Child<QListWidget>(&d, "filF")->setFocus();
    QCOMPARE(box->text(), QString("SOME.NAME"));  // the list taking the focus picks nothing
    QTest::keyClick(Child<QListWidget>(&d, "filF"), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(box->hasFocus());
    QTRY_COMPARE(box->selectedText(), QString("SOME.NAME"));

    Child<QComboBox>(&d, "cboFileType")->setCurrentIndex(1);
    auto* files = Child<QListWidget>(&d, "filF");
    auto found = files->findItems("PICK.TXT", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    MessageCatcher catcher;
    catcher.Arm(QMessageBox::Ok);  // the overwrite question
    const QPoint at = files->visualItemRect(found[0]).center();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);  // a double click begins as a click
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(box->text(), QString("PICK.TXT"));
    QCOMPARE(catcher.shown, 1);
    QVERIFY(!d.isVisible());
    QVERIFY(hxtest::Slurp("PICK.TXT").startsWith("EcoRI\tGAATTC"));
  }

  void overwriteQuestionCancelKeepsTheFile() {
    QVERIFY(platform::WriteFileAtomically("OLD.TXT", "keep me"));
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    Child<QComboBox>(&d, "cboFileType")->setCurrentIndex(1);
    Type(d, "OLD");
    MessageCatcher catcher;
    catcher.Arm(QMessageBox::Cancel);
    Press(d, "cmdOK");
    QCOMPARE(catcher.text, QString::fromUtf8("指定されたファイルはすでに存在します。上書きしますか？"));
    QVERIFY(d.isVisible());
    QCOMPARE(hxtest::Slurp("OLD.TXT"), QByteArray("keep me"));
    QCOMPARE(Child<QLineEdit>(&d, "txtFileName")->selectedText(), QString("OLD"));

    catcher.Arm(QMessageBox::Ok);
    Press(d, "cmdOK");
    QVERIFY(!d.isVisible());
    QVERIFY(hxtest::Slurp("OLD.TXT").startsWith("EcoRI\tGAATTC"));
  }

  void emptyNameAndFailedWriteAreRefused() {
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    Type(d, "");
    MessageCatcher catcher;
    catcher.Arm(QMessageBox::Ok);
    Press(d, "cmdOK");
    QCOMPARE(catcher.shown, 1);
    QVERIFY(d.isVisible());
    QVERIFY(!QFile::exists(".CBL"));

    Type(d, "nofolder/LIST");
    catcher.Arm(QMessageBox::Ok);
    Press(d, "cmdOK");
    QCOMPARE(catcher.shown, 2);
    QVERIFY(catcher.text.contains("LIST"));
    QVERIFY(d.isVisible());
    QVERIFY(!QApplication::overrideCursor());
  }

  void preinstalledListKeepsMarksAndHides() {
    QVERIFY(platform::WriteFileAtomically("cutbase.dat", "old\r\n"));
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    Press(d, "Command1");
    QVERIFY(!d.isVisible());
    QCOMPARE(hxtest::Slurp("cutbase.dat"), QByteArray("EcoRI\tGAATTC\t1\tH\tMakerA\t12.5\t\t\r\n"
                                             "BsaI\tGGTCTC\t1,5\tM\tMakerB\t3.\t\t\r\n"
                                             "KpnI\tGGTACC\t6\tL\tMakerB\t.5\texcepted\t\r\n"));
  }

  void closedResultWindowWritesTheFreshGrid() {
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    grid.ResetGrid();  // what closing the Result window does
    d.show();
    Type(d, "EMPTY");
    Press(d, "cmdOK");
    QCOMPARE(hxtest::Slurp("EMPTY.CBL"), QByteArray("$$1\r\n//\r\n"));
  }

  // A folder and a file whose names are not UTF-8: the list saved inside the folder, and a
  // listed file chosen is the one replaced, not a file of another name.
  void namesThatAreNotUtf8AreKeptAsBytes() {
    const std::string base = QDir(dir_.path()).canonicalPath().toStdString();
    const std::string odd = base + "/\xff\xfe" "D";
    QVERIFY(std::filesystem::create_directory(odd));
    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    d.show();
    auto* dirs = Child<QListWidget>(&d, "dirF");
    QListWidgetItem* folder = nullptr;
    for (int i = 0; i < dirs->count(); ++i)
      if (dirs->item(i)->data(Qt::UserRole).toByteArray().toStdString() == odd) folder = dirs->item(i);
    QVERIFY(folder);
    emit dirs->itemActivated(folder);
    QCOMPARE(d.DirectoryPath(), odd);
    Type(d, "first.CBL");
    Press(d, "cmdOK");
    QVERIFY(std::filesystem::exists(odd + "/first.CBL"));

    const std::string oddFile = odd + "/\x83\x65.CBL";  // Shift_JIS bytes
    QVERIFY(platform::WriteFileAtomically(oddFile, "old\r\n"));
    d.show();
    auto* files = Child<QListWidget>(&d, "filF");
    QListWidgetItem* listed = nullptr;
    for (int i = 0; i < files->count(); ++i)
      if (files->item(i)->data(Qt::UserRole).toByteArray().toStdString() == "\x83\x65.CBL") listed = files->item(i);
    QVERIFY(listed);
    emit files->itemClicked(listed);
    MessageCatcher catcher;
    catcher.Arm(QMessageBox::Ok);
    Press(d, "cmdOK");
    QCOMPARE(catcher.shown, 1);  // asked before replacing that very file
    QVERIFY(hxtest::SlurpFile(oddFile) != "old\r\n");
    QVERIFY(hxtest::SlurpFile(oddFile).find("EcoRI") != std::string::npos);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(odd)) entries += e.exists();
    QCOMPARE(entries, 2);
  }

  void directoryAndDriveChanges() {
    QDir(dir_.path()).mkdir("sub");
    ResultGrid grid;
    SaveListDialog d(grid);
    d.show();
    auto* dirs = Child<QListWidget>(&d, "dirF");
    QListWidgetItem* sub = nullptr;
    for (int i = 0; i < dirs->count(); ++i) {
      if (dirs->item(i)->text().trimmed() == "sub") sub = dirs->item(i);
    }
    QVERIFY(sub);
    emit dirs->itemActivated(sub);
    QCOMPARE(QString::fromStdString(d.DirectoryPath()), QDir(dir_.path()).canonicalPath() + "/sub");
    QCOMPARE(Child<QLabel>(&d, "lblDirName")->text(), QString::fromStdString(d.DirectoryPath()));
    QVERIFY(d.SetDirectory(d.DirectoryPath() + "/../sub/"));
    QCOMPARE(QString::fromStdString(d.DirectoryPath()), QDir(dir_.path()).canonicalPath() + "/sub");
    QVERIFY(!d.SetDirectory(d.DirectoryPath() + "/missing"));
    QCOMPARE(QString::fromStdString(d.DirectoryPath()), QDir(dir_.path()).canonicalPath() + "/sub");

    // A drive that cannot be read: Retry asks again, Cancel keeps the directory.
    auto* drives = Child<QComboBox>(&d, "drvF");
    drives->addItem("/no/such/volume", "/no/such/volume");
    MessageCatcher catcher;
    catcher.Arm(QMessageBox::Retry);
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box) {
        ++catcher.shown;
        box->button(QMessageBox::Cancel)->click();
      }
    });
    drives->setCurrentIndex(drives->count() - 1);
    QCOMPARE(catcher.text, QString::fromUtf8("ディスクの準備ができていません"));
    QCOMPARE(catcher.shown, 2);
    QCOMPARE(QString::fromStdString(d.DirectoryPath()), QDir(dir_.path()).canonicalPath() + "/sub");
    QCOMPARE(drives->currentText(), QString("/no/such/volume"));

    drives->setCurrentIndex(0);
    QCOMPARE(QString::fromStdString(d.DirectoryPath()), QString("/"));
  }
};

QTEST_MAIN(SaveListDialogTest)
#include "save_list_dialog_uitest.moc"
