/*
 * Opens the digest window on the same plasmid under two host methylation settings and compares the
 * MboI row with a plain text count of GATC. The host is written to the settings before the open
 * sequence and window are built, so changing it here means building both again. The expected count
 * comes from the parsed sequence itself, not from a fixed number.
 */
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "helixor/analysis/ui/digest_window.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/topology.h"
#include "tests/support/plain_files.h"

using helixor::DigestWindow;

namespace {

int RowOf(const QTableWidget& table, const QString& name) {
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.item(r, DigestWindow::NameColumn)->text() == name) return r;
  return -1;
}

}  // namespace

// The shipped plasmid with the shipped list and its methylation table: in a dam+ host MboI
// (GATC) cuts nowhere, and the cuts it would make are listed apart; grown without methylation
// it cuts at every GATC.
class DigestMethylationTest : public QObject {
  Q_OBJECT

  helixor::Settings settings_;
  // Replaced by each Open call, so a window from an earlier call must be destroyed before the next
  // one.
  std::unique_ptr<helixor::OpenSequence> open_;
  std::string sequence_;

  std::unique_ptr<DigestWindow> Open(int host) {
    settings_.resenzFile = HX_SOURCE_DIR "/data/Cutbase.dat";
    settings_.hostMethylation = host;
    open_ = std::make_unique<helixor::OpenSequence>(settings_, HX_SOURCE_DIR "/data");
    helixor::Document& document = open_->document();
    helixor::ParseSequenceFile(hxtest::SlurpFile(HX_SOURCE_DIR "/data/AB031077.embl"), document.seqFormat,
                               document.seqHeader, sequence_);
    document.topology = helixor::ReadTopology(document.seqHeader);
    open_->model().ToggleView();
    open_->model().LoadText(sequence_);
    return std::make_unique<DigestWindow>(*open_);
  }

  // Steps on by one base after a hit, so overlapping sites would count too. The text is read as
  // linear: a site running across the origin of a circle is not counted.
  static size_t Count(const std::string& text, const std::string& site) {
    size_t n = 0;
    for (size_t at = text.find(site); at != std::string::npos; at = text.find(site, at + 1)) ++n;
    return n;
  }

 private slots:
  void blockedSitesAreNotCutAndAreListedApart() {
    auto window = Open(0);  // E. coli dam+ dcm+
    std::string upper = sequence_;
    // Count compares letters exactly, so lower-case bases would be missed. The cast keeps
    // toupper's argument in its valid range where char is signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t gatc = Count(upper, "GATC");
    // Without sites in the plasmid, the zero cuts expected below would prove nothing about
    // methylation.
    QVERIFY(gatc > 10);
    QTableWidget& table = window->Enzymes();
    const int mbo = RowOf(table, "MboI");
    QVERIFY(mbo >= 0);
    QCOMPARE(table.item(mbo, DigestWindow::CutsColumn)->text(), QString("0"));
    QVERIFY(table.item(mbo, DigestWindow::MethylationColumn)->text().startsWith("blocked "));
    // BamHI's GATC is methylated too, but BamHI does not mind.
    const int bam = RowOf(table, "BamHI");
    QVERIFY(bam >= 0);
    QCOMPARE(table.item(bam, DigestWindow::MethylationColumn)->text(), QString());
    QCOMPARE(window->Methylation().blocked.size(), window->Counts().size());
    QVERIFY(window->Status().text().contains("grown in E. coli dam+ dcm+: "));

    // Open replaces open_, which this window still refers to; assigning the new window directly
    // would destroy the old one only after its open sequence had gone.
    window.reset();
    window = Open(5);  // none
    QTableWidget& plain = window->Enzymes();
    QCOMPARE(plain.item(RowOf(plain, "MboI"), DigestWindow::CutsColumn)->text().toULongLong(), gatc);
    QCOMPARE(plain.item(RowOf(plain, "MboI"), DigestWindow::MethylationColumn)->text(), QString());
  }
};

QTEST_MAIN(DigestMethylationTest)
#include "digest_methylation_uitest.moc"
