// The "Circular" entry (read, change, Save, read back) and "Set origin here" with Undo.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::MainWindow;
using hxtest::Slurp;
using hxtest::Spit;

namespace {

// The header block of a saved file: LOCUS to ORIGIN, ID to SQ, a FASTA defline; none for bare text.
QByteArray HeaderOf(const QByteArray& bytes) {
  auto throughLine = [&](const QByteArray& start) -> QByteArray {
    const qsizetype at = bytes.startsWith(start) ? 0 : bytes.indexOf("\n" + start);
    if (at < 0) return bytes;
    const qsizetype end = bytes.indexOf('\n', at + 1);
    return end < 0 ? bytes : bytes.left(end + 1);
  };
  if (bytes.startsWith("LOCUS")) return throughLine("ORIGIN");
  if (bytes.startsWith("ID   ")) return throughLine("SQ");
  if (bytes.startsWith(">")) return bytes.left(bytes.indexOf('\n') + 1);
  return {};
}

// GAATTC written across the origin: "gaa" at the end, "ttc" at the start.
constexpr char kRing[] =
    "ID   RING; SV 1; circular; DNA; STD; SYN; 12 BP.\r\nSQ   Sequence 12 BP;\r\n"
    "     ttcaaaaaag aa                                                        12\r\n//\r\n";

}  // namespace

class TopologyTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QString Here(const QString& name) const { return dir_->filePath(name); }

  std::unique_ptr<MainWindow> Start(const QString& path) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([](const QString& m) { qWarning("message: %s", qPrintable(m)); });
    w->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w->Startup(path.toStdString());
    return w;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    QVERIFY(Spit(Here("Helixor.dat"), ""));
  }
  void cleanup() {
    dir_.reset();
  }

  void circularEntryReadChangeSaveReadBack_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("circularAtRead");
    QTest::addColumn<QByteArray>("headerAfterSave");  // empty: as read
    QTest::addColumn<bool>("circularReadBack");

    QFile sample(HX_SOURCE_DIR "/data/AB031077.embl");
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray embl = sample.readAll();
    QByteArray emblLinear = HeaderOf(embl);
    emblLinear.replace("ID   AB031077; SV 1; circular;", "ID   AB031077; SV 1; linear;");
    QTest::newRow("EMBL ID line, circular to linear") << embl << true << emblLinear << false;

    const QByteArray tail = "DEFINITION  A small piece.\r\nORIGIN      \r\n        1 gaattcaaaa cccccggggg tttt\r\n//\r\n";
    QTest::newRow("GenBank LOCUS line, linear to circular, columns kept")
        << "LOCUS       pTINY                     24 bp    DNA     linear   SYN 01-JAN-2000\r\n" + tail << false
        << QByteArray("LOCUS       pTINY                     24 bp    DNA     circular SYN 01-JAN-2000\r\n"
                      "DEFINITION  A small piece.\r\nORIGIN      \r\n")
        << true;
    QTest::newRow("GenBank LOCUS line without the word: left as it is")
        << "LOCUS       pNONE   24 bp    DNA     SYN\r\n" + tail << false << QByteArray() << false;
    QTest::newRow("old EMBL ID line, circular to linear")
        << QByteArray("ID   OLDX       standard; circular DNA; SYN; 24 BP.\r\nSQ   Sequence 24 BP;\r\n"
                      "     gaattcaaaa cccccggggg tttt\r\n//\r\n")
        << true << QByteArray("ID   OLDX       standard; linear DNA; SYN; 24 BP.\r\nSQ   Sequence 24 BP;\r\n") << false;
    QTest::newRow("FASTA defline tag, circular to linear")
        << QByteArray(">pX a plasmid [topology=circular] kept\r\ngaattcaaaacccccgggggtttt\r\n") << true
        << QByteArray(">pX a plasmid [topology=linear] kept\r\n") << false;
  }
  void circularEntryReadChangeSaveReadBack() {
    QFETCH(QByteArray, file);
    QFETCH(bool, circularAtRead);
    QFETCH(QByteArray, headerAfterSave);
    QFETCH(bool, circularReadBack);
    QVERIFY(Spit(Here("pcl.seq"), file));
    auto w = Start(Here("pcl.seq"));
    QAction* circular = w->MenuAction("circular");
    QVERIFY(circular && circular->isCheckable());
    QCOMPARE(circular->isChecked(), circularAtRead);
    QCOMPARE(w->windowTitle(), circularAtRead ? QString("pcl.seq (circular)") : QString("pcl.seq"));
    const std::string letters = w->editModel().Text();
    QCOMPARE(letters.empty(), false);

    circular->trigger();
    QCOMPARE(circular->isChecked(), !circularAtRead);
    QCOMPARE(w->windowTitle(), circularAtRead ? QString("pcl.seq") : QString("pcl.seq (circular)"));
    QCOMPARE(w->document().topology == helixor::Topology::Circular, !circularAtRead);

    QVERIFY(w->MenuAction("Save")->isEnabled());
    w->MenuAction("Save")->trigger();
    const QByteArray saved = Slurp(Here("pcl.seq"));
    QCOMPARE(HeaderOf(saved), headerAfterSave.isEmpty() ? HeaderOf(file) : headerAfterSave);
    w.reset();

    auto back = Start(Here("pcl.seq"));
    QCOMPARE(back->MenuAction("circular")->isChecked(), circularReadBack);
    QCOMPARE(back->editModel().Text(), letters);
  }

  void changeWhileTheDescriptionIsShownKeepsItsEdits() {
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/AB031077.embl", Here("pcl.embl")));
    auto w = Start(Here("pcl.embl"));
    w->MenuAction("ShowText")->trigger();
    QPlainTextEdit* description = w->editorArea().descriptionBox();
    QVERIFY(!w->editModel().SequenceShown());
    QString text = description->toPlainText();
    QVERIFY(text.contains("\nXX"));
    text.replace(text.indexOf("\nXX"), 3, "\nXX edited here");
    description->setPlainText(text);

    w->MenuAction("circular")->trigger();
    const QString shown = description->toPlainText();
    QVERIFY(shown.startsWith("ID   AB031077; SV 1; linear;"));
    QVERIFY(shown.contains("\nXX edited here"));

    w->MenuAction("ShowText")->trigger();
    w->MenuAction("Save")->trigger();
    const QByteArray saved = Slurp(Here("pcl.embl"));
    QVERIFY(saved.startsWith("ID   AB031077; SV 1; linear; other DNA;"));
    QVERIFY(saved.contains("\r\nXX edited here\r\n"));
  }

  void setOriginHereIsOneUndoStep() {
    QVERIFY(Spit(Here("ring.embl"), kRing));
    auto w = Start(Here("ring.embl"));
    QAction* setOrigin = w->MenuAction("setorigin");
    QVERIFY(setOrigin);
    QVERIFY(setOrigin->isEnabled());
    QCOMPARE(w->editModel().Text(), std::string("ttcaaaaaagaa"));

    // The caret before letter 10, as the position box puts it.
    QLineEdit* position = w->editorArea().text2();
    position->setText("10");
    QTest::keyClick(position, Qt::Key_Return);
    QCOMPARE(w->editModel().CurrentSelection().start, size_t{9});

    setOrigin->trigger();
    QCOMPARE(w->editModel().Text(), std::string("gaattcaaaaaa"));
    QCOMPARE(w->editModel().CurrentSelection(), (helixor::Selection{0, 0}));
    QCOMPARE(w->MenuAction("Undo")->text(), QString("Repeat"));

    w->MenuAction("Undo")->trigger();
    QCOMPARE(w->editModel().Text(), std::string("ttcaaaaaagaa"));
    QCOMPARE(w->MenuAction("Undo")->text(), QString("Undo"));
    w->MenuAction("Undo")->trigger();
    QCOMPARE(w->editModel().Text(), std::string("gaattcaaaaaa"));

    // A caret at the first letter moves nothing and makes no Undo step.
    w->editModel().SetSelection(0, 0);
    const QString caption = w->MenuAction("Undo")->text();
    setOrigin->trigger();
    QCOMPARE(w->editModel().Text(), std::string("gaattcaaaaaa"));
    QCOMPARE(w->MenuAction("Undo")->text(), caption);

    // A linear sequence has no origin to set.
    w->MenuAction("circular")->trigger();
    QVERIFY(!setOrigin->isEnabled());
    w->editModel().SetSelection(3, 0);
    setOrigin->trigger();
    QCOMPARE(w->editModel().Text(), std::string("gaattcaaaaaa"));
  }

  void theEntryDecidesWhetherF5FindsSitesAcrossTheOrigin() {
    QVERIFY(Spit(Here("ring.embl"), kRing));
    QVERIFY(Spit(Here("list.dat"), "EcoRI\tGAATTC\t1\t\r\n"));
    auto w = Start(Here("ring.embl"));
    w->settings().resenzFile = Here("list.dat").toStdString();
    w->settings().resenzMode = 0;
    w->settings().openEditor = 0;
    w->settings().outputOrfOn = 0;
    w->MenuAction("searchres")->trigger();
    QCOMPARE(Slurp(Here("ring.res")), QByteArray("EcoRI\tGAATTC\t[1]\t 10\r\n"));
    w->MenuAction("circular")->trigger();
    w->MenuAction("searchres")->trigger();
    QCOMPARE(Slurp(Here("ring.res")), QByteArray("EcoRI\tGAATTC\t[0]\r\n"));
  }

  void linearFileLeavesTheEntryOffAndSetOriginDisabled() {
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/ECOLAC.gb", Here("lac.gb")));
    auto w = Start(Here("lac.gb"));
    QVERIFY(!w->MenuAction("circular")->isChecked());
    QVERIFY(!w->MenuAction("setorigin")->isEnabled());
    QCOMPARE(w->windowTitle(), QString("lac.gb"));
  }
};

QTEST_MAIN(TopologyTest)
#include "topology_uitest.moc"
