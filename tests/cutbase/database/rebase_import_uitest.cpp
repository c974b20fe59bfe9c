// "Import REBASE..." and "Import prices..." in the main window: after FILE's first entries;
// the made list afterwards names the makers of the new table and holds no unpriced offer.
#include <QAction>
#include <QLabel>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "cutbase/database/ui/main_window.h"
#include "cutbase/results/ui/about_box.h"
#include "cutbase/results/ui/result_window.h"

using cutbase::MainWindow;

namespace {

void Write(const QString& path, const std::string& bytes) { std::ofstream(path.toStdString(), std::ios::binary) << bytes; }

// Beta is maker 1 here; the REBASE suppliers file lists Alpha first.
const char* kCatalogue =
    "{MAKER=\r\nBeta,1\r\nAlpha,1\r\n},0\r\n"
    "{MENU=\r\nby name,by site,,,,\r\n"
    "{RESTRICTION ENZYMES=\r\n"
    "EcoRI,GAATTC,2,1,1000,100\r\n"
    "BamHI,GGATCC,2,2,500,100\r\n"
    "},0\r\n";

}  // namespace

class RebaseImportWindowTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QString oldDir_;

 private slots:
  void init() {
    oldDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    Write(dir_.filePath("Cutbase.INI"), kCatalogue);
    Write(dir_.filePath("Cut_buf.dat"), "");
    for (const char* f : {"Cutbase.INI.1.bak", "Cutbase.INI.2.bak", "Cutbase.new", "Cutbase.new.1.bak"})
      QFile::remove(dir_.filePath(f));
    Write(dir_.filePath("emboss_e.999"), "EcoRI\tGAATTC\t6\t2\t0\t1\t5\t0\t0\nBamHI\tGGATCC\t6\t2\t0\t1\t5\t0\t0\n");
    Write(dir_.filePath("emboss_r.999"), "EcoRI\no\n\n\n\nAB\n0\n//\nBamHI\no\n\n\n\nA\n0\n//\n");
    Write(dir_.filePath("emboss_s.999"), "A\tAlpha\nB\tBeta\n");
  }
  void cleanup() { QDir::setCurrent(oldDir_); }

  void EntryIsLastInFile() {
    MainWindow w((dir_.path() + "/").toStdString(), nullptr);
    QMenu* file = w.menuBar()->findChild<QMenu*>("file");
    QVERIFY(file);
    QCOMPARE(file->actions().size(), 4);
    QCOMPARE(file->actions().at(0)->text(), QString("Load &Pre-installed File"));
    QCOMPARE(file->actions().at(1)->text(), QString("&Quit"));
    QCOMPARE(file->actions().at(2)->text(), QString("Import REBASE..."));
    QCOMPARE(file->actions().at(3)->text(), QString("Import prices..."));
  }

  void ImportThenMakeAList() {
    MainWindow w((dir_.path() + "/").toStdString(), nullptr);
    QStringList messages;
    w.SetMessageSink([&](const QString& m) { messages << m; });
    w.ImportRebase([&] {
      return QStringList{dir_.filePath("emboss_s.999"), dir_.filePath("emboss_e.999"), dir_.filePath("emboss_r.999")};
    });
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("1 offers without a price"), qPrintable(messages[0]));
    QVERIFY(QFile::exists(dir_.filePath("Cutbase.INI.1.bak")));

    w.MakeNewList();
    const auto& g = w.Results().Grid();
    QCOMPARE(g.Rows(), 3);  // BamHI, EcoRI, the blank row
    QCOMPARE(g.Cell(0, 0), std::string("BamHI"));
    QCOMPARE(g.Cell(0, 4), std::string("Alpha"));  // maker 1 of the new table
    QCOMPARE(g.Cell(1, 0), std::string("EcoRI"));
    QCOMPARE(g.Cell(1, 4), std::string("Beta"));   // the priced offer; Alpha's has no price
  }

  void ImportPricesThenTheAboutBoxSaysSo() {
    MainWindow w((dir_.path() + "/").toStdString(), nullptr);
    QStringList messages;
    w.SetMessageSink([&](const QString& m) { messages << m; });
    QCOMPARE(w.ListProvenance(), QString());
    Write(dir_.filePath("prices.tsv"), "maker\tenzyme\tunits\tprice\nBeta\tEcoRI\t100\t1100\nGamma\tEcoRI\t1\t1\n");
    w.ImportPrices([&] { return dir_.filePath("prices.tsv"); });
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("1 offers priced anew") && messages[0].contains("not matched: line 3"), qPrintable(messages[0]));
    QVERIFY(QFile::exists(dir_.filePath("Cutbase.INI.1.bak")));
    QVERIFY2(w.ListProvenance().startsWith("Prices last read in ") && w.ListProvenance().endsWith(" from prices.tsv"),
             qPrintable(w.ListProvenance()));

    // A bad sheet: its line and reason, nothing written.
    Write(dir_.filePath("bad.tsv"), "maker\tenzyme\tunits\tprice\nBeta\tEcoRI\t100\tten\n");
    w.ImportPrices([&] { return dir_.filePath("bad.tsv"); });
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].contains("bad.tsv, line 2: the price \"ten\""), qPrintable(messages[1]));
    QVERIFY(!QFile::exists(dir_.filePath("Cutbase.INI.2.bak")));

    // The About box shows the note only when there is one, at its plain size otherwise.
    cutbase::AboutBox about;
    const QSize plain = about.size();
    about.SetNote(w.ListProvenance());
    auto* note = about.findChild<QLabel*>("Label3");
    QVERIFY(note && !note->isHidden());
    QCOMPARE(note->text(), w.ListProvenance());
    QVERIFY(about.height() > plain.height());
    about.SetNote(QString());
    QVERIFY(note->isHidden());
    QCOMPARE(about.size(), plain);
  }

  void WrongChoiceIsSaid() {
    MainWindow w((dir_.path() + "/").toStdString(), nullptr);
    QStringList messages;
    w.SetMessageSink([&](const QString& m) { messages << m; });
    w.ImportRebase([&] { return QStringList{dir_.filePath("emboss_e.999")}; });
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith("Choose the three files"));
    QVERIFY(!QFile::exists(dir_.filePath("Cutbase.INI.1.bak")));
  }
};

QTEST_MAIN(RebaseImportWindowTest)
#include "rebase_import_uitest.moc"
