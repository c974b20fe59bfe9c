// The Save dialog's writes under each write fault, struck while the dialog is open: the site
// list, the text export and the pre-installed list. Each must tell the user which file
// failed, without the hourglass, keep the dialog open, and leave the previous file and its
// folder as they were.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "cutbase/results/ui/save_list_dialog.h"
#include "tests/support/box_watcher.h"
#include "tests/support/write_faults.h"

using namespace cutbase;
using hxtest::FaultScene;
using hxtest::WriteFault;

Q_DECLARE_METATYPE(hxtest::WriteFault)

namespace {

ResultGrid BuiltList() {
  ResultGrid grid;
  for (const char* r : {"EcoRI\tGAATTC\t1\tH\tMakerA\t12.5", "BsaI\tGGTCTC\t1,5\tM\tMakerB\t3.",
                        "KpnI\tGGTACC\t6\tL\tMakerB\t.5\texcepted"})
    grid.AddRow(r, grid.Rows() - 1);
  return grid;
}

}  // namespace

class WriteFaultsTest : public QObject {
  Q_OBJECT
 private:
  QString home_;

 private slots:
  void init() { home_ = QDir::currentPath(); }
  void cleanup() { QDir::setCurrent(home_); }

  void saveDialog_data() {
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");  // -1: "Make pre-installed file"
    for (WriteFault f : hxtest::kWriteFaults) {
      QTest::addRow("%s, site list", hxtest::WriteFaultName(f)) << f << "LIST.CBL" << 0;
      QTest::addRow("%s, text export", hxtest::WriteFaultName(f)) << f << "LIST.TXT" << 1;
      QTest::addRow("%s, pre-installed list", hxtest::WriteFaultName(f)) << f << "Cutbase.dat" << -1;
    }
  }
  void saveDialog() {
    QFETCH(WriteFault, fault);
    QFETCH(QString, file);
    QFETCH(int, type);
    FaultScene scene(fault);
    const bool preinstalled = type < 0;
    // The pre-installed list goes to the working folder, so that is the fault's folder for
    // it; a moved working folder would still be the working folder, so it is removed outright.
    QVERIFY(QDir::setCurrent(QString::fromStdString((preinstalled ? scene.target : scene.work).string())));
    scene.PutPrevious(file.toStdString(), "previous " + file.toStdString() + "\r\n");

    ResultGrid grid = BuiltList();
    SaveListDialog d(grid);
    QVERIFY(d.SetDirectory(scene.target.string()));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    if (!preinstalled) {
      d.findChild<QComboBox*>("cboFileType")->setCurrentIndex(type);
      d.findChild<QLineEdit*>("txtFileName")->setText("LIST");
    }
    hxtest::BoxWatcher boxes;
    {
      hxtest::FaultHeld held(scene, /*deleteFolder=*/preinstalled);
      QTest::mouseClick(d.findChild<QPushButton*>(preinstalled ? "Command1" : "cmdOK"), Qt::LeftButton);
    }
    QVERIFY(!boxes.texts.isEmpty());
    QVERIFY2(boxes.texts.back().contains(file), qPrintable(boxes.texts.back()));
    QCOMPARE(boxes.underHourglass, 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(d.isVisible());
    QDir::setCurrent(home_);
    const std::string damage = scene.Damage();
    QVERIFY2(damage.empty(), damage.c_str());
  }
};

QTEST_MAIN(WriteFaultsTest)
#include "write_faults_uitest.moc"
