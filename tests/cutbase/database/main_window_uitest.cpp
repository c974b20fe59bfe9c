// The main window "Cutbase" driven through its real widgets, offscreen, in a scratch folder
// that is both the program folder and the working folder.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "cutbase/database/list_building.h"
#include "cutbase/database/ui/main_window.h"
#include "cutbase/results/ui/result_window.h"
#include "platform/ui/twips.h"

using cutbase::MainWindow;
using platform::Twips;

namespace {

const char* kCatalogue =
    "{MAKER=\r\nAlpha,1\r\nBeta,1\r\nGamma,0.5\r\n},0\r\n"
    "{MENU=\r\nby name,by site,,,,\r\n"
    "{RESTRICTION ENZYMES=\r\n"
    "EcoRI,GAATTC,2,1,1000,100\r\n"
    "BamHI,GGATCC,2,1,500,100\r\n"
    "BstI,GGATCC,2,2,400,100\r\n"
    "EcoRI,GAATTC,2,2,900,100\r\n"
    "BamHI,GGATCC,2,3,600,100\r\n"
    "},0\r\n";

void Write(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

QStringList Items(QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

QStringList Names(MainWindow& w) {
  QStringList out;
  const auto& g = w.Results().Grid();
  for (int r = 0; r < g.Rows(); ++r) out << QString::fromStdString(g.Cell(r, 0));
  return out;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString oldDir_;
  QStringList messages_;

  std::unique_ptr<MainWindow> Make() {
    auto w = std::make_unique<MainWindow>((dir_.path() + "/").toStdString(), nullptr);
    w->SetMessageSink([this](const QString& m) { messages_ << m; });
    return w;
  }
  template <class T>
  T* Find(MainWindow& w, const char* name) {
    return w.findChild<T*>(name);
  }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    oldDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    Write(dir_.filePath("Cutbase.INI"), kCatalogue);
    Write(dir_.filePath("Cut_buf.dat"), "BamHI\t23\r\n");
    messages_.clear();
  }
  void cleanup() { QDir::setCurrent(oldDir_); }

  void ControlsAtTheirPlaces() {
    auto w = Make();
    QCOMPARE(w->windowTitle(), QString("Cutbase"));
    QVERIFY(w->StartupMessage().isEmpty());
    struct Place {
      const char* name;
      int left, top, width, height;
    } places[] = {
        {"Picture1_0", 0, 0, 510, 510},     {"Picture1_1", 480, 0, 510, 510},
        {"Picture1_2", 3120, 0, 480, 480},  {"Label3", 870, 1320, 5040, 255},
        {"Label4", 2745, 1320, 1485, 225},  {"Frame1", 600, 1560, 5775, 975},
        {"Combo2", 960, 1920, 2175, 420},   {"Combo1", 2760, 360, 2775, 420},
        {"Check1", 600, 2640, 3435, 495},   {"Command1", 4920, 2640, 1455, 495},
    };
    for (const auto& p : places) {
      QWidget* c = Find<QWidget>(*w, p.name);
      QVERIFY2(c, p.name);
      QCOMPARE(c->geometry(), platform::TwipRect(p.left, p.top, p.width, p.height));
    }
    QVERIFY(Find<QComboBox>(*w, "Combo1")->parentWidget() == Find<QGroupBox>(*w, "Frame1"));
    QCOMPARE(Find<QLabel>(*w, "Label1")->text(),
             QString("Program to buy cheaper Restinction Enzyme Cutbase ver 0.08"));
    QVERIFY(Find<QLabel>(*w, "Label3")->isHidden());
    QVERIFY(Find<QLabel>(*w, "Label4")->isHidden());
    QVERIFY(Find<QCheckBox>(*w, "Check1")->isChecked());
    QCOMPARE(Find<QPushButton>(*w, "Command1")->text(), QString("SEARCH"));
    QCOMPARE(Find<QPushButton>(*w, "Command1")->font().family(), QString("Courier New"));
    QCOMPARE(Find<QPushButton>(*w, "Command1")->font().pointSizeF(), 18.0);
    QCOMPARE(Find<QComboBox>(*w, "Combo1")->font().pointSizeF(), 13.5);
    auto* modes = Find<QComboBox>(*w, "Combo2");
    QCOMPARE(Items(modes), (QStringList{"by name", "by site"}));
    QCOMPARE(modes->currentText(), QString("Select this first"));
  }

  void MissingEnzymeListAtStartupIsToldNotFatal() {
    QFile::remove(dir_.filePath("Cutbase.INI"));
    auto w = Make();
    QVERIFY(!w->StartupMessage().isEmpty());
    QCOMPARE(Find<QComboBox>(*w, "Combo2")->count(), 0);
    w->MakeNewList();
    QCOMPARE(messages_, QStringList{QString::fromUtf8(cutbase::kEnzymeListNotFound)});
    QVERIFY(!w->Results().isVisible());
    QVERIFY(!QFile::exists(dir_.filePath("Cutbase.INI")));
  }

  void ChoosingAModeFillsTheObjectList() {
    auto w = Make();
    auto* modes = Find<QComboBox>(*w, "Combo2");
    auto* objects = Find<QComboBox>(*w, "Combo1");
    modes->setCurrentIndex(1);
    emit modes->activated(1);
    QCOMPARE(Items(objects), (QStringList{"GAATTC", "GGATCC"}));
    QVERIFY(objects->currentText().isEmpty());
    modes->setCurrentIndex(0);
    emit modes->activated(0);
    QCOMPARE(Items(objects), (QStringList{"BamHI", "BstI", "EcoRI"}));
    QVERIFY(Find<QLabel>(*w, "Label3")->isHidden());
  }

  void SearchByNameWithAndWithoutIsoschizomers() {
    auto w = Make();
    auto* modes = Find<QComboBox>(*w, "Combo2");
    auto* objects = Find<QComboBox>(*w, "Combo1");
    auto* search = Find<QPushButton>(*w, "Command1");
    modes->setCurrentIndex(0);
    emit modes->activated(0);
    objects->setEditText("BamHI");
    QTest::mouseClick(search, Qt::LeftButton);
    QVERIFY(w->Results().isVisible());
    QCOMPARE(Names(*w), (QStringList{"BamHI", "BstI", "BamHI", ""}));
    QCOMPARE(w->Results().Grid().Cell(0, 3), std::string("H"));  // buffer 23
    QCOMPARE(search->text(), QString("Search"));
    QTest::mouseClick(Find<QCheckBox>(*w, "Check1"), Qt::LeftButton);
    QVERIFY(!Find<QCheckBox>(*w, "Check1")->isChecked());
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(Names(*w), (QStringList{"BamHI", "BamHI", ""}));
    // Nothing typed: nothing happens.
    objects->setEditText("");
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(Names(*w), (QStringList{"BamHI", "BamHI", ""}));
  }

  void MakeNewListFromTheMenu() {
    auto w = Make();
    auto* objects = Find<QComboBox>(*w, "Combo1");
    objects->addItem("leftover");
    QAction* make = w->findChild<QAction*>("newlist");
    QVERIFY(make);
    QCOMPARE(make->text(), QString("&Make a New List"));
    make->trigger();
    QCOMPARE(Names(*w), (QStringList{"BamHI", "EcoRI", ""}));
    QCOMPARE(w->Results().Grid().Cell(0, 4), std::string("Gamma"));
    QCOMPARE(Find<QComboBox>(*w, "Combo2")->currentText(), QString("by site"));
    QCOMPARE(objects->count(), 0);
    QVERIFY(Find<QLabel>(*w, "Label4")->isHidden());
    QVERIFY(w->Results().isVisible());
  }

  void PreinstalledListFromIconAndReloadButton() {
    auto w = Make();
    QTest::mouseClick(Find<QWidget>(*w, "Picture1_0"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList{QString::fromUtf8(cutbase::kPreinstalledNotFound)});
    QVERIFY(!w->Results().isVisible());
    Write(dir_.filePath("Cutbase.dat"), "X\tAA\t1\tL\tm\t2.\texcepted\t\r\nY\tCC\t1\t\tm\t3.\t\t\r\n");
    QTest::mouseClick(Find<QWidget>(*w, "Picture1_0"), Qt::LeftButton);
    QCOMPARE(Names(*w), (QStringList{"X", "Y"}));
    QVERIFY(w->Results().Grid().IsExcepted(0));
    w->Results().Grid().RemoveRow(0);
    QTest::mouseClick(w->Results().ToolbarButton(1), Qt::LeftButton);  // Reload
    QCOMPARE(Names(*w), (QStringList{"X", "Y"}));
  }

  void MakersFromTheProgramFolderRecordsFromTheWorkingFolder() {
    QTemporaryDir programDir;
    Write(programDir.filePath("Cutbase.INI"), "{MAKER=\r\nFromProgram,2\r\n},0\r\n{MENU=\r\nn,s,,,,\r\n");
    Write(dir_.filePath("Cutbase.INI"),
          "{MAKER=\r\nFromWork,1\r\n},0\r\n{RESTRICTION ENZYMES=\r\nOnlyHereI,ACGT,2,1,100,10\r\n},0\r\n");
    MainWindow w((programDir.path() + "/").toStdString(), nullptr);
    w.SetMessageSink([this](const QString& m) { messages_ << m; });
    w.MakeNewList();
    QCOMPARE(Names(w), (QStringList{"OnlyHereI", ""}));
    QCOMPARE(w.Results().Grid().Cell(0, 4), std::string("FromProgram"));
    QCOMPARE(w.Results().Grid().Cell(0, 5), std::string("20."));
    QVERIFY(messages_.isEmpty());
  }

  void HoverCaptionFollowsTheIcon() {
    auto w = Make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* caption = Find<QLabel>(*w, "Label2_0");
    auto* shadow = Find<QWidget>(*w, "Shape1");
    QVERIFY(!caption->isVisible());
    QTest::mouseMove(Find<QWidget>(*w, "Picture1_2"));
    QTRY_VERIFY(caption->isVisible());
    QCOMPARE(caption->text(), QString(" about CUTBASE "));
    QCOMPARE(caption->x(), Twips(3120 + 240));
    QCOMPARE(caption->y(), Twips(540));
    QCOMPARE(shadow->geometry(), caption->geometry().translated(Twips(50), Twips(50)));
    QVERIFY(shadow->isVisible());
    QTest::mouseMove(w->centralWidget(), QPoint(w->centralWidget()->width() - 5, Twips(1200)));
    QTRY_VERIFY(!caption->isVisible());
    QVERIFY(!shadow->isVisible());
  }

  void AboutBoxNamesTheLicence() {
    auto w = Make();
    w->show();
    QString version, licence;
    QTimer::singleShot(0, [&] {
      QWidget* about = QApplication::activeModalWidget();
      QVERIFY(about);
      version = about->findChild<QLabel*>("Label1")->text();
      licence = about->findChild<QLabel*>("Label2")->text();
      about->close();
    });
    QTest::mouseClick(Find<QWidget>(*w, "Picture1_2"), Qt::LeftButton);
    QCOMPARE(version, QString("Cutbase ver 0.08"));
    QCOMPARE(licence, QString("GNU GPL, version 3 or later"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_uitest.moc"
