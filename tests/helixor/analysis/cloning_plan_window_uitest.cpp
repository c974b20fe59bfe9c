/*
 * Drives the cloning plan window through its own setters on a shipped sequence file and a
 * synthetic insert, then compares the plan table, gel lanes, details and saved product with fixed
 * numbers. A fresh open sequence and window are built before each test slot and torn down after
 * it, so a region, insert or keep range set in one slot can't leak into the other. One slot
 * follows a plan through to a GenBank file that is read back; the other adds inputs step by step
 * and checks the message each refused plan leaves.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "helixor/analysis/ui/cloning_plan_window.h"
#include "helixor/analysis/ui/gel_view.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/topology.h"
#include "tests/support/plain_files.h"

using helixor::CloningPlanWindow;

namespace {

// 20 bases, XbaI, 200 bases to keep, EcoRI, 20 bases: of the shipped list only XbaI and
// EcoRI cut it, once each.
std::string Insert() {
  // The alternating ACAC fill holds neither site and forms no second one where it joins them. The
  // whole is 20 + 6 + 200 + 6 + 20 = 252 bases, with XbaI at 21..26, the part to keep at 27..226
  // and EcoRI at 227..232.
  std::string fill(200, 'A');
  for (size_t i = 1; i < fill.size(); i += 2) fill[i] = 'C';
  return fill.substr(0, 20) + "TCTAGA" + fill + "GAATTC" + fill.substr(0, 20);
}

std::vector<size_t> Sorted(std::vector<size_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

class CloningPlanWindowTest : public QObject {
  Q_OBJECT

  helixor::Settings settings_;
  std::unique_ptr<helixor::OpenSequence> open_;
  std::unique_ptr<CloningPlanWindow> window_;

 private slots:
  void init() {
    // The shipped list, with the methylation and buffer tables beside it.
    settings_.resenzFile = HX_SOURCE_DIR "/data/Cutbase.dat";
    open_ = std::make_unique<helixor::OpenSequence>(settings_, HX_SOURCE_DIR "/data");
    helixor::Document& document = open_->document();
    std::string sequence;
    helixor::ParseSequenceFile(hxtest::SlurpFile(HX_SOURCE_DIR "/data/AB031077.embl"), document.seqFormat,
                               document.seqHeader, sequence);
    // Reads the header that the parse above fills in, so it has to come after it.
    document.topology = helixor::ReadTopology(document.seqHeader);
    document.shortName = "AB031077.embl";
    open_->model().ToggleView();
    open_->model().LoadText(sequence);
    window_ = std::make_unique<CloningPlanWindow>(*open_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    // The window was built on *open_, so it must be gone before the open sequence is.
    window_.reset();
    open_.reset();
  }

  void plansTheVectorsCloningSitesAndShowsBothDigests() {
    QComboBox& region = window_->Region();
    // Stays -1 if no item shows the range, so a missing feature fails the check below instead of
    // passing for a region.
    int mcs = -1;
    for (int i = 0; i < region.count(); ++i)
      if (region.itemText(i).contains("4385..4441")) mcs = i;
    QVERIFY2(mcs >= CloningPlanWindow::FirstFeature, "the cloning-site feature is offered as a region");
    window_->SetRegion(mcs);
    window_->SetInsert(Insert(), "insert");
    window_->SetKeep("27..226");
    QVERIFY(window_->Plan());
    QTableWidget& plans = window_->Plans();
    QCOMPARE(plans.rowCount(), 1);
    QCOMPARE(plans.item(0, CloningPlanWindow::EnzymesColumn)->text(), QString("XbaI, EcoRI"));
    QCOMPARE(plans.item(0, CloningPlanWindow::VectorCutsColumn)->text(), QString("4409, 4436"));
    // Each number is the last base before the cut: T^CTAGA starting at 21 is cut after 21, G^AATTC
    // starting at 227 after 227.
    QCOMPARE(plans.item(0, CloningPlanWindow::InsertCutsColumn)->text(), QString("21, 227"));
    QCOMPARE(plans.item(0, CloningPlanWindow::DirectionColumn)->text(), QString("directional"));
    QVERIFY(window_->Status().text().startsWith("1 plans from 217 enzymes"));

    // The first plan is chosen: the vector loses 27 bases between its cuts, the insert is cut
    // into its two ends and the kept 206 bases; the product is the rest of both.
    const auto& lanes = window_->Gel().Lanes();
    QCOMPARE(lanes.size(), size_t{3});
    QVERIFY(lanes[0].ladder);
    QCOMPARE(Sorted(lanes[1].lengths), (std::vector<size_t>{27, 5653}));
    // 21 bases up to the first cut, 227 - 21 = 206 between the cuts, and 252 - 227 = 25 after the
    // second.
    QCOMPARE(Sorted(lanes[2].lengths), (std::vector<size_t>{21, 25, 206}));
    QVERIFY2(window_->Details().toPlainText().contains("Product: 5859 bp, circular"),
             qPrintable(window_->Details().toPlainText()));

    // Saved as GenBank, it reads back circular, of that length, with the vector's features
    // outside the opened stretch at their places.
    QTemporaryDir dir;
    QString error;
    QVERIFY2(window_->SaveProduct(dir.filePath("product.gb"), error), qPrintable(error));
    helixor::Document back;
    std::string letters;
    QVERIFY(bool(helixor::ReadSequenceFile(dir.filePath("product.gb").toStdString(), back, letters)));
    QCOMPARE(letters.size(), size_t{5859});
    QVERIFY(helixor::HeaderSaysCircular(back.seqHeader, back.seqFormat));
    // This feature ends before the first vector cut at 4409, so the exchange leaves its
    // coordinates unchanged.
    QVERIFY(back.seqHeader.find("CDS             3331..4146") != std::string::npos);
    QVERIFY(back.seqHeader.find("XbaI and EcoRI") != std::string::npos);
  }

  // Each step mends the previous complaint and leaves the next one standing, so the order of the
  // setters decides which message is expected.
  void saysWhatIsMissing() {
    QVERIFY(!window_->Plan());
    QCOMPARE(window_->Status().text(), QString("Choose the insert: a file, the clipboard or the selection"));
    window_->SetInsert(Insert(), "insert");
    window_->SetRegion(CloningPlanWindow::SelectedRegion);
    QVERIFY(!window_->Plan());
    QCOMPARE(window_->Status().text(), QString("Select the region to open the vector in first"));
    window_->SetRegion(CloningPlanWindow::WholeVector);
    window_->SetKeep("300..10");
    QVERIFY(!window_->Plan());
    QCOMPARE(window_->Status().text(), QString("Keep: 300..10 lies outside the 252 bases"));
  }
};

QTEST_MAIN(CloningPlanWindowTest)
#include "cloning_plan_window_uitest.moc"
