#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/files/settings.h"
#include "helixor/workbench/ui/setup_dialog.h"
#include "platform/ui/twips.h"

using helixor::Settings;
using helixor::SettingsDialog;

namespace {

QStringList Items(QComboBox* c) {
  QStringList s;
  for (int i = 0; i < c->count(); ++i) s << c->itemText(i);
  return s;
}

}  // namespace

class SetupDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void designStateOnCreation() {
    Settings s;
    SettingsDialog d(s, "/opt/helixor/");
    QCOMPARE(d.objectName(), QString("ControlFrm"));
    QCOMPARE(d.windowTitle(), QString("Setup"));
    QVERIFY(!d.isVisible());
    QCOMPARE(Items(d.findChild<QComboBox*>("Combo1")), QStringList({"above", "along"}));
    QCOMPARE(Items(d.findChild<QComboBox*>("Combo2")),
             QStringList({"6 ORFs", "3 for. ORFs", "3 rev. ORFs", "1st for. ORF", "2nd for. ORF", "3rd for. ORF",
                          "1st rev. ORF", "2nd rev. ORF", "3rd rev. ORF"}));
    QCOMPARE(Items(d.findChild<QComboBox*>("Combo3")), QStringList({"Usual", "Minimized", "Maximized"}));
    QCOMPARE(d.findChild<QComboBox*>("Combo1")->currentIndex(), 0);
    QCOMPARE(d.findChild<QComboBox*>("Combo2")->currentIndex(), 1);
    QCOMPARE(d.findChild<QComboBox*>("Combo3")->currentIndex(), 1);
    QCOMPARE(d.findChild<QCheckBox*>("Check4")->text(), QString("Autoload the last data"));
    QVERIFY(d.findChild<QCheckBox*>("Check4")->isChecked());
    QCOMPARE(d.findChild<QCheckBox*>("Check3_3")->text(), QString("adjust ORF to the seleceted region"));
    QCOMPARE(d.findChild<QLineEdit*>("Text3")->text(), QString("cutbase.dat"));
    QCOMPARE(d.findChild<QLineEdit*>("Text2")->text(), QString("100"));
    QCOMPARE(d.findChild<QGroupBox*>("Frame1")->title(), QString("Presentation"));
    QCOMPARE(d.findChild<QPushButton*>("Command1")->geometry(), platform::TwipRect(5040, 120, 1095, 540));
    for (const char* icon : {"Image1", "Image2", "Image3", "Image4"})
      QVERIFY(!d.findChild<QLabel*>(icon)->pixmap().isNull());
    // The bottom row fits inside the dialog.
    QVERIFY(d.findChild<QComboBox*>("Combo3")->geometry().bottom() < d.height());
  }

  void recordIsShownInTheControls() {
    Settings s;
    s.autoload = 0;
    s.editor = "/usr/bin/mousepad";
    s.openEditor = 0;
    s.resenzFile = "/data/Cutbase.dat";
    s.resenzMode = 0;
    s.cutbaseExe = "/opt/cutbase";
    s.outputComp = 1;
    s.adjustOrf = 0;
    s.outputOrfOn = 0;
    s.outputOrf = 8;
    s.outputRes = 0;
    s.outputNum = 1;
    s.outputLine = "60";
    s.helixorStyle = 2;
    SettingsDialog d(s, "/p/");
    QVERIFY(!d.findChild<QCheckBox*>("Check4")->isChecked());
    QCOMPARE(d.findChild<QLineEdit*>("Text1")->text(), QString("/usr/bin/mousepad"));
    QVERIFY(!d.findChild<QCheckBox*>("Check1")->isChecked());
    QCOMPARE(d.findChild<QLineEdit*>("Text3")->text(), QString("/data/Cutbase.dat"));
    QVERIFY(!d.findChild<QCheckBox*>("Check2")->isChecked());
    QCOMPARE(d.findChild<QLineEdit*>("Text4")->text(), QString("/opt/cutbase"));
    QVERIFY(d.findChild<QCheckBox*>("Check3_0")->isChecked());
    QVERIFY(!d.findChild<QCheckBox*>("Check3_3")->isChecked());
    QVERIFY(!d.findChild<QCheckBox*>("Check3_1")->isChecked());
    QVERIFY(!d.findChild<QCheckBox*>("Check3_2")->isChecked());
    QCOMPARE(d.findChild<QComboBox*>("Combo2")->currentText(), QString("3rd rev. ORF"));
    QCOMPARE(d.findChild<QComboBox*>("Combo1")->currentText(), QString("along"));
    QCOMPARE(d.findChild<QLineEdit*>("Text2")->text(), QString("60"));
    QCOMPARE(d.findChild<QComboBox*>("Combo3")->currentText(), QString("Maximized"));
    // Showing the record changed nothing in it.
    QCOMPARE(s.outputOrf, 8);
    QCOMPARE(s.autoload, 0);
  }

  void listPositionOutsideItsListKeepsTheDesignValue() {
    Settings s;
    s.outputOrf = 12;
    s.outputNum = -1;
    s.helixorStyle = 3;
    SettingsDialog d(s, "/p/");
    QCOMPARE(d.findChild<QComboBox*>("Combo2")->currentIndex(), 1);
    QCOMPARE(s.outputOrf, 1);
    QCOMPARE(s.outputNum, 0);
    QCOMPARE(s.helixorStyle, 1);
  }

  void editsReachTheRecordAtOnce() {
    Settings s;
    SettingsDialog d(s, "/p/");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.findChild<QCheckBox*>("Check4"), Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(s.autoload, 0);
    QTest::mouseClick(d.findChild<QCheckBox*>("Check3_0"), Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(s.outputComp, 1);
    auto* lineLength = d.findChild<QLineEdit*>("Text2");
    lineLength->selectAll();
    QTest::keyClicks(lineLength, "72");
    QCOMPARE(s.outputLine, std::string("72"));
    auto* viewer = d.findChild<QLineEdit*>("Text1");
    viewer->clear();
    QTest::keyClicks(viewer, "/usr/bin/");
    viewer->insert(QString::fromUtf8("ビューア"));  // as an input method delivers it
    QCOMPARE(s.editor, std::string("/usr/bin/ビューア"));
    d.findChild<QComboBox*>("Combo3")->setCurrentIndex(0);
    QCOMPARE(s.helixorStyle, 0);
    d.findChild<QComboBox*>("Combo2")->setCurrentIndex(5);
    QCOMPARE(s.outputOrf, 5);
    // The host list, appended under the genetic code: E. coli first, "none" last.
    auto* host = d.findChild<QComboBox*>("Combo5");
    QVERIFY(host);
    QCOMPARE(host->count(), 6);
    QCOMPARE(host->itemText(0), QString("E. coli dam+ dcm+"));
    QCOMPARE(host->itemText(5), QString("none"));
    host->setCurrentIndex(4);
    QCOMPARE(s.hostMethylation, 4);
    QTest::mouseClick(d.findChild<QCheckBox*>("Check6"), Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY(s.ecoKIMethylation);
    QVERIFY(d.rect().contains(host->geometry()));
    QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // Hidden, not destroyed: the controls keep the change.
    QCOMPARE(d.findChild<QLineEdit*>("Text2")->text(), QString("72"));
  }

  // The file read and written is the working folder's, under the letter case found there.
  void greyMarkRetitlesWithTheSettingsPathInUse() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Settings s;
    SettingsDialog d(s, "/opt/helixor/");
    QTest::mouseClick(d.findChild<QLabel*>("Label6"), Qt::LeftButton);
    QCOMPARE(d.windowTitle(), "Setup of " + QDir(dir.path()).absoluteFilePath("Helixor.dat"));
    QFile f(dir.filePath("helixor.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QTest::mouseClick(d.findChild<QLabel*>("Label6"), Qt::LeftButton);
    QCOMPARE(d.windowTitle(), "Setup of " + QDir(dir.path()).absoluteFilePath("helixor.dat"));
    QDir::setCurrent(old);
  }

  void roundTripThroughTheSettingsFile() {
    QTemporaryDir dir;
    std::string path = dir.filePath("Helixor.dat").toStdString();
    Settings s;
    {
      SettingsDialog d(s, "/p/");
      d.findChild<QCheckBox*>("Check2")->setChecked(false);
      d.findChild<QLineEdit*>("Text3")->setText("  /data/enz.dat");
      d.findChild<QComboBox*>("Combo1")->setCurrentIndex(1);
      d.findChild<QComboBox*>("Combo2")->setCurrentIndex(0);
      d.findChild<QCheckBox*>("Check3_2")->setChecked(false);
    }
    QVERIFY(helixor::WriteSettings(path, s));
    Settings back;
    QStringList warnings;
    QVERIFY(helixor::ReadSettings(path, back, [&](const std::string& m) { warnings << QString::fromStdString(m); }));
    SettingsDialog d(back, "/p/");
    QVERIFY(!d.findChild<QCheckBox*>("Check2")->isChecked());
    QCOMPARE(d.findChild<QLineEdit*>("Text3")->text(), QString("/data/enz.dat"));  // leading blanks never survive
    QCOMPARE(d.findChild<QComboBox*>("Combo1")->currentIndex(), 1);
    QCOMPARE(d.findChild<QComboBox*>("Combo2")->currentIndex(), 0);
    QVERIFY(!d.findChild<QCheckBox*>("Check3_2")->isChecked());
    QVERIFY(d.findChild<QCheckBox*>("Check3_1")->isChecked());
    QCOMPARE(back.outputOrf, 0);
    QCOMPARE(back.resenzMode, 0);
  }
};

QTEST_MAIN(SetupDialogTest)
#include "setup_dialog_uitest.moc"
