// "Digest..." of the Function menu: the window on the open sequence and the list named in
// Helixor.dat, counting again when "Circular" changes.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/analysis/ui/digest_window.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::DigestWindow;
using helixor::MainWindow;
using hxtest::Spit;

namespace {

// GAATTC written across the origin: "gaa" at the end, "ttc" at the start; one GGATCC inside.
constexpr char kRing[] =
    "ID   RING; SV 1; circular; DNA; STD; SYN; 24 BP.\r\nSQ   Sequence 24 BP;\r\n"
    "     ttcaaggatc caaaaaaaaa agaa                                           24\r\n//\r\n";

int CutsOf(const DigestWindow& window, const QString& name) {
  const QTableWidget& table = window.Enzymes();
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.item(r, DigestWindow::NameColumn)->text() == name)
      return table.item(r, DigestWindow::CutsColumn)->text().toInt();
  return -1;
}

}  // namespace

class DigestEntryTest : public QObject {
  Q_OBJECT
  std::unique_ptr<hxtest::ScratchFolder> dir_;

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    QVERIFY(Spit(dir_->filePath("own.dat"), "EcoRI\tGAATTC\t2\r\nBamHI\tGGATCC\t2\r\n"));
    QVERIFY(Spit(dir_->filePath("Helixor.dat"), ("resenz file=" + dir_->filePath("own.dat") + "\r\n").toUtf8()));
    QVERIFY(Spit(dir_->filePath("ring.embl"), kRing));
  }
  void cleanup() {
    dir_.reset();
  }

  void theEntryOpensTheWindowOnTheSequenceAndFollowsTheTopology() {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([](const QString& m) { qWarning("message: %s", qPrintable(m)); });
    w->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w->Startup(dir_->filePath("ring.embl").toStdString());
    QAction* entry = w->MenuAction("digest");
    QVERIFY(entry);
    // Appended after the older entries, so theirs keep their places.
    auto* menu = w->findChild<QMenu*>("FunctionMenu");
    QVERIFY(menu);
    const QList<QAction*> entries = menu->actions();
    QVERIFY(entries.indexOf(entry) > entries.indexOf(w->MenuAction("setorigin")));
    QCOMPARE(entry->text(), QString("Digest..."));

    entry->trigger();
    auto* window = w->findChild<DigestWindow*>("Digest");
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->Circular());
    QCOMPARE(CutsOf(*window, "EcoRI"), 1);
    QCOMPARE(CutsOf(*window, "BamHI"), 1);

    w->MenuAction("circular")->trigger();
    QVERIFY(!window->Circular());
    QCOMPARE(CutsOf(*window, "EcoRI"), 0);
    // A second choice of the entry brings up the same window.
    entry->trigger();
    QCOMPARE(w->findChildren<DigestWindow*>().size(), 1);
  }
};

QTEST_MAIN(DigestEntryTest)
#include "digest_entry_uitest.moc"
