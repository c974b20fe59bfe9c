#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QHelpEvent>
#include <QDate>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "helixor/analysis/digest.h"
#include "helixor/analysis/gel_layout.h"
#include "helixor/analysis/ui/digest_window.h"
#include "helixor/analysis/ui/gel_view.h"
#include "helixor/core/edit_model.h"
#include "tests/support/plain_files.h"
#include "tests/support/write_faults.h"

using helixor::DigestWindow;

namespace {

// Seven-cell lines (name, site, cut, buffer, maker, price, mark) as the pre-installed list
// holds them. Kzero has no site in the sequence; "Bsa" has no price.
constexpr const char* kList =
    "Eone\tGAATTC\t2\t\tMaker A\t3.5\t\r\n"
    "Btwo\tGGATCC\t2\t\tMaker B\t1.2\t\r\n"
    "Hthree\tAAGCTT\t2\t\tMaker A\t9\t\r\n"
    "Kzero\tGGTACC\t6\t\tMaker C\t0.8\t\r\n"
    "Bsa\tGGTCTC\t7,11\t\tMaker C\t\t\r\n"
    "Hor\tGTTAAC\t4\t\tMaker B\t2.0\t\r\n";

// 2000 letters of A and C only, so no site of the list occurs but where it is put. GTTAAC
// runs across the origin: "GT" ends the text and "TAAC" starts it.
std::string Plasmid() {
  std::mt19937 rng(18);
  std::string s(2000, 'A');
  for (char& c : s) c = "AC"[rng() & 1];
  auto put = [&](size_t at, const char* site) { s.replace(at, std::strlen(site), site); };
  put(500, "GAATTC");
  put(1000, "GGATCC");
  put(1500, "GGATCC");
  put(300, "AAGCTT");
  put(700, "AAGCTT");
  put(1200, "AAGCTT");
  put(1700, "GAGACC");  // GGTCTC on the other strand
  put(0, "TAAC");
  put(1998, "GT");
  return s;
}

int RowOf(const QTableWidget& table, const QString& name) {
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.item(r, DigestWindow::NameColumn)->text() == name) return r;
  return -1;
}

std::set<QString> ShownNames(const QTableWidget& table) {
  std::set<QString> names;
  for (int r = 0; r < table.rowCount(); ++r)
    if (!table.isRowHidden(r)) names.insert(table.item(r, DigestWindow::NameColumn)->text());
  return names;
}

}  // namespace

class DigestWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<hxtest::TempFolder> dir_;
  helixor::Settings settings_;
  std::unique_ptr<helixor::OpenSequence> open_;
  helixor::EditModel* model_ = nullptr;
  std::unique_ptr<DigestWindow> window_;

  void Open(helixor::Topology topology) {
    window_.reset();
    open_->document().topology = topology;
    window_ = std::make_unique<DigestWindow>(*open_);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::TempFolder>("digestwin");
    settings_.resenzFile = dir_->Put("list.dat", kList);
    open_ = std::make_unique<helixor::OpenSequence>(settings_, dir_->Path(""));
    model_ = &open_->model();
    model_->ToggleView();
    model_->LoadText(Plasmid());
    Open(helixor::Topology::Linear);
  }
  void cleanup() {
    window_.reset();
    model_ = nullptr;
    open_.reset();
    dir_.reset();
  }

  void countsAreThoseOfCountCutsOnEitherTopology() {
    const helixor::EnzymeList list = helixor::ParseEnzymeList(kList);
    for (helixor::Topology t : {helixor::Topology::Linear, helixor::Topology::Circular}) {
      Open(t);
      const bool circular = t == helixor::Topology::Circular;
      QCOMPARE(window_->Circular(), circular);
      const std::vector<helixor::EnzymeCuts> expected = helixor::CountCuts(model_->Text(), list, circular);
      QTableWidget& table = window_->Enzymes();
      QCOMPARE(table.rowCount(), static_cast<int>(expected.size()));
      for (const helixor::EnzymeCuts& e : expected) {
        const int r = RowOf(table, QString::fromStdString(e.enzyme->name));
        QVERIFY(r >= 0);
        QCOMPARE(table.item(r, DigestWindow::CutsColumn)->text().toULongLong(), e.positions.size());
      }
      // The planted sites, counted by hand: the one across the origin only on a circle.
      const std::map<QString, int> planted = {{"Eone", 1}, {"Btwo", 2}, {"Hthree", 3},
                                              {"Kzero", 0}, {"Bsa", 1},  {"Hor", circular ? 1 : 0}};
      for (const auto& [name, n] : planted)
        QCOMPARE(table.item(RowOf(table, name), DigestWindow::CutsColumn)->text().toInt(), n);
    }
    QVERIFY(window_->Status().text().contains("circular"));
  }

  void filterShowsTheEnzymesByTheirCuts() {
    struct Case {
      DigestWindow::Filter filter;
      int upTo;
      std::set<QString> shown;
    };
    const Case cases[] = {
        {DigestWindow::NoCut, 0, {"Kzero", "Hor"}},
        {DigestWindow::CutOnce, 0, {"Eone", "Bsa"}},
        {DigestWindow::CutTwice, 0, {"Btwo"}},
        {DigestWindow::OneOrTwoCuts, 0, {"Eone", "Bsa", "Btwo"}},
        {DigestWindow::UpToCuts, 3, {"Eone", "Bsa", "Btwo", "Hthree"}},
        {DigestWindow::UpToCuts, 1, {"Eone", "Bsa"}},
        {DigestWindow::AllEnzymes, 0, {"Eone", "Btwo", "Hthree", "Kzero", "Bsa", "Hor"}},
    };
    for (const Case& c : cases) {
      window_->SetFilter(c.filter, std::max(c.upTo, 1));
      QCOMPARE(ShownNames(window_->Enzymes()), c.shown);
    }
    // The filter holds after a sort and after the counts are made again.
    window_->SetFilter(DigestWindow::CutOnce);
    window_->SortByPrice();
    window_->Refresh();
    QCOMPARE(ShownNames(window_->Enzymes()), (std::set<QString>{"Eone", "Bsa"}));
  }

  void tickedEnzymesStayListedWhateverTheFilter() {
    // Ticked, then another sequence on which the filter would hide them: what digests stays
    // in sight, and the ticks are counted.
    window_->SetChosen({"Hthree", "Btwo"});
    window_->SetFilter(DigestWindow::CutOnce);
    std::string other(3000, 'A');
    other.replace(100, 6, "GGATCC");
    other.replace(1500, 6, "GGATCC");
    other.replace(2500, 6, "GAATTC");
    model_->LoadText(other);
    open_->NoteChange(helixor::kRecordsChanged);
    window_->show();
    QCOMPARE(window_->Chosen(), (std::vector<std::string>{"Btwo", "Hthree"}));
    QCOMPARE(ShownNames(window_->Enzymes()), (std::set<QString>{"Eone", "Btwo", "Hthree"}));
    QCOMPARE(window_->Fragments().size(), size_t(3));
    QCOMPARE(window_->findChild<QLabel*>("DigestStatus")->text(), QString("2 enzymes ticked: 3 fragments"));
    // Unticked, what the filter hides leaves the list.
    window_->SetChosen({"Btwo"});
    QCOMPARE(ShownNames(window_->Enzymes()), (std::set<QString>{"Eone", "Btwo"}));
    window_->SetChosen({});
    QCOMPARE(ShownNames(window_->Enzymes()), (std::set<QString>{"Eone"}));
    window_->SetFilter(DigestWindow::NoCut);
    QCOMPARE(ShownNames(window_->Enzymes()), (std::set<QString>{"Hthree", "Kzero", "Bsa", "Hor"}));
    QCOMPARE(window_->findChild<QLabel*>("DigestStatus")->text(), QString("Tick one or more enzymes to digest with."));
  }

  void aListThatEndsEarlySaysWhere() {
    settings_.resenzFile = dir_->Put("early.dat", "Eone\tGAATTC\t2\r\njunk\r\nBtwo\tGGATCC\t2\r\n");
    window_->Refresh();
    QCOMPARE(window_->Counts().size(), size_t(1));
    QVERIFY(window_->Status().text().endsWith("early.dat: line 2 is no enzyme line; only the enzymes above it are used"));
  }

  void twoEnzymesDigestTogether() {
    window_->SetChosen({"Hthree", "Btwo"});
    QCOMPARE(window_->Chosen(), (std::vector<std::string>{"Btwo", "Hthree"}));
    const helixor::EnzymeList list = helixor::ParseEnzymeList(kList);
    const helixor::SiteText text(model_->Text());
    const std::vector<helixor::EnzymeCuts> cuts = {
        {&list.enzymes[1], helixor::CutPositions(text, list.enzymes[1], false)},
        {&list.enzymes[2], helixor::CutPositions(text, list.enzymes[2], false)}};
    const std::vector<helixor::Fragment> expected = helixor::DigestFragments(2000, cuts, false);
    const std::vector<helixor::Fragment>& shown = window_->Fragments();
    QCOMPARE(shown.size(), size_t(6));  // five cuts on a line
    QCOMPARE(shown.size(), expected.size());
    QTableWidget& table = window_->FragmentTable();
    QCOMPARE(table.rowCount(), 6);
    size_t total = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      QCOMPARE(shown[i].start, expected[i].start);
      QCOMPARE(shown[i].end, expected[i].end);
      QCOMPARE(shown[i].left, expected[i].left);
      QCOMPARE(table.item(int(i), DigestWindow::StartColumn)->text().toULongLong(), expected[i].start);
      QCOMPARE(table.item(int(i), DigestWindow::LengthColumn)->text().toULongLong(), expected[i].length);
      total += shown[i].length;
    }
    QCOMPARE(total, size_t(2000));
    // By hand: G^GATCC at 1001 and 1501, A^AGCTT at 301, 701 and 1201 (1-based starts).
    QCOMPARE(shown[0].end, size_t(301));
    QCOMPARE(shown[2].start, size_t(702));
    QCOMPARE(table.item(0, DigestWindow::LeftColumn)->text(), QString("(end)"));
    QCOMPARE(table.item(0, DigestWindow::RightColumn)->text(), QString("Hthree"));
    // One lane each, one for both, and the ladder.
    const std::vector<helixor::GelLaneInput>& lanes = window_->Gel().Lanes();
    QCOMPARE(lanes.size(), size_t(4));
    QVERIFY(lanes[0].ladder);
    QCOMPARE(lanes[1].title, std::string("Btwo"));
    QCOMPARE(lanes[1].lengths.size(), size_t(3));
    QCOMPARE(lanes[3].title, std::string("Btwo+Hthree"));
    QCOMPARE(lanes[3].lengths.size(), size_t(6));
    window_->SetLadder(DigestWindow::BothLadders);
    QCOMPARE(window_->Gel().Lanes().size(), size_t(5));
    QCOMPARE(window_->Gel().Lanes().back().title, std::string("100 bp ladder"));
  }

  void ticksSurviveARecountAfterAnEdit() {
    window_->show();
    window_->SetChosen({"Eone"});
    QCOMPARE(window_->Fragments().size(), size_t(2));
    // A second GAATTC typed in: the counts follow once typing pauses.
    model_->ApplyEdit({100, 6, "GAATTC"});
    QTRY_COMPARE(window_->Enzymes().item(RowOf(window_->Enzymes(), "Eone"), DigestWindow::CutsColumn)->text(),
                 QString("2"));
    QCOMPARE(window_->Chosen(), (std::vector<std::string>{"Eone"}));
    QCOMPARE(window_->Fragments().size(), size_t(3));
  }

  void aHugeDigestIsListedInPartAndRunWhole() {
    // GATC every 5 letters of 60 kbp: 12,000 sites, of which the first cuts before the first base.
    std::string text;
    while (text.size() < 60000) text += "GATCA";
    settings_.resenzFile = dir_->Put("frequent.dat", "Dpn\tGATC\t1\r\n");
    model_->LoadText(text);
    window_->Refresh();
    window_->SetChosen({"Dpn"});
    QCOMPARE(window_->Fragments().size(), size_t(12000));
    QCOMPARE(window_->FragmentTable().rowCount(), DigestWindow::kListedFragments);
    QVERIFY(window_->findChild<QLabel*>("DigestStatus")->text().contains("12000 fragments, the first 10000 listed"));
    QCOMPARE(window_->Gel().Lanes()[1].lengths.size(), size_t(12000));
  }

  void sortingByPricePutsTheCheapestFirst() {
    QVERIFY(window_->List().hasPrices);
    QVERIFY(!window_->Enzymes().isColumnHidden(DigestWindow::PriceColumn));
    window_->SortByPrice();
    QTableWidget& table = window_->Enzymes();
    QStringList order;
    for (int r = 0; r < table.rowCount(); ++r) order << table.item(r, DigestWindow::NameColumn)->text();
    // 0.8, 1.2, 2.0, 3.5, 9 (by number, not as text), and the one without a price last.
    QCOMPARE(order, (QStringList{"Kzero", "Btwo", "Hor", "Eone", "Hthree", "Bsa"}));
    QCOMPARE(table.item(0, DigestWindow::MakerColumn)->text(), QString("Maker C"));
  }

  void aListWithoutPricesHidesTheirColumns() {
    settings_.resenzFile = dir_->Put("plain.dat", "Eone\tGAATTC\t2\r\n");
    window_->Refresh();
    QCOMPARE(window_->Enzymes().rowCount(), 1);
    QVERIFY(window_->Enzymes().isColumnHidden(DigestWindow::PriceColumn));
    QVERIFY(window_->Enzymes().isColumnHidden(DigestWindow::MakerColumn));
    settings_.resenzFile = dir_->Path("missing.dat");
    window_->Refresh();
    QCOMPARE(window_->Enzymes().rowCount(), 0);
    QVERIFY(window_->Status().text().endsWith("missing.dat is not found"));
  }

  void aFragmentIsSelectedInTheBox() {
    Open(helixor::Topology::Circular);
    window_->SetChosen({"Hor"});
    // One cut on a circle: one fragment of full length across the origin, 2..1.
    QCOMPARE(window_->Fragments().size(), size_t(1));
    QCOMPARE(window_->Fragments()[0].start, size_t(2));
    QCOMPARE(window_->Fragments()[0].length, size_t(2000));
    window_->ChooseFragment(0);
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{1, 1999}));
    window_->SetChosen({"Hthree"});
    QTableWidget& table = window_->FragmentTable();
    table.sortItems(DigestWindow::LengthColumn, Qt::DescendingOrder);
    // Longest first after the sort: 1202..301 across the origin, then 702..1201.
    QCOMPARE(table.item(0, DigestWindow::StartColumn)->text(), QString("1202"));
    window_->ChooseFragment(0);
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{1201, 799}));
    QCOMPARE(table.item(1, DigestWindow::StartColumn)->text(), QString("702"));
    window_->ChooseFragment(1);
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{701, 500}));
  }

  void theSavedGelHasTheBandsOfTheLayout() {
    window_->SetChosen({"Btwo", "Eone"});
    const int w = 600, h = 480;
    const helixor::GelLayout layout = window_->Gel().Layout(w, h);
    QCOMPARE(layout.lanes.size(), size_t(4));
    // Eone+Btwo (lanes in list order): cuts after 501, 1001 and 1501 (1-based) on a line of 2000.
    const helixor::GelLane& both = layout.lanes[3];
    std::vector<size_t> lengths;
    for (const helixor::GelBand& b : both.bands) lengths.push_back(b.length);
    QCOMPARE(lengths, (std::vector<size_t>{501, 500, 499}));
    QCOMPARE(both.bands[1].fragments, 2);
    // Migration by the logarithm of the length, on the scale the ladder spans.
    const helixor::GelLane& ladder = layout.lanes[0];
    auto yOf = [&](size_t n) {
      for (const helixor::GelBand& b : ladder.bands)
        if (b.length == n) return b.y;
      return -1.0;
    };
    const double perDecade = (yOf(1000) - yOf(10000));
    QVERIFY(perDecade > 50);
    QVERIFY(std::abs((yOf(250) - yOf(2500)) - perDecade) < 1e-6);
    QVERIFY(std::abs((yOf(500) - yOf(1000)) - perDecade * std::log10(2.0)) < 1e-6);

    const QString png = QString::fromStdString(dir_->Path("gel.png"));
    QString error;
    QVERIFY2(window_->SaveGel(png, error, w, h), qPrintable(error));
    QImage image(png);
    QCOMPARE(image.size(), QSize(w, h));
    // The title takes the top of the picture; the gel is laid out in the rest.
    const int top = helixor::GelView::kTitleHeight;
    const helixor::GelLayout saved = window_->Gel().Layout(w, h - top);
    auto lit = [&](double x, double y) { return qGray(image.pixel(int(x), int(std::lround(y)) + top)) > 80; };
    for (size_t l = 0; l < saved.lanes.size(); ++l) {
      const helixor::GelLane& lane = saved.lanes[l];
      const double x = (lane.left + lane.right) / 2;
      for (const helixor::GelBand& b : lane.bands) QVERIFY2(lit(x, b.y), qPrintable(QString("lane %1, %2 bp").arg(l).arg(b.length)));
    }
    // Between Eone's two bands (1499 and 501) the gel is dark; beside the lanes too.
    const helixor::GelLane& eone = saved.lanes[1];
    QCOMPARE(eone.bands.size(), size_t(2));
    const double ex = (eone.left + eone.right) / 2;
    QVERIFY(!lit(ex, (eone.bands[0].y + eone.bands[1].y) / 2));
    QVERIFY(!lit((eone.right + saved.lanes[2].left) / 2, eone.bands[0].y));

    const QString svg = QString::fromStdString(dir_->Path("gel.svg"));
    QVERIFY2(window_->SaveGel(svg, error, w, h), qPrintable(error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int texts = 0;
    QStringList words;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
        ++texts;
        words << xml.readElementText();
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(words.contains("Eone+Btwo"));
    QVERIFY(words.contains("10000"));
    // Above the gel: the sequence, the enzymes in list order and the day.
    const QString title = window_->GelTitle();
    QVERIFY2(title.contains("(2000 bp, linear)") && title.contains("Eone, Btwo") &&
                 title.endsWith(QDate::currentDate().toString(Qt::ISODate)),
             qPrintable(title));
    QVERIFY(words.contains(title));
    QVERIFY2(window_->SuggestedGelName().endsWith("_Eone_Btwo_gel.png"), qPrintable(window_->SuggestedGelName()));
  }

  void positionsAreTheBasesTheCutsFollowAndEndsAreNamed() {
    QCOMPARE(window_->Enzymes().horizontalHeaderItem(DigestWindow::PositionsColumn)->text(), QString("Cuts after base"));
    // GAATTC put at 501 (1-based): G^AATTC cuts after base 501.
    QCOMPARE(window_->Enzymes().item(RowOf(window_->Enzymes(), "Eone"), DigestWindow::PositionsColumn)->text(), QString("501"));
    window_->SetChosen({"Eone"});
    const QTableWidget& f = window_->FragmentTable();
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.item(0, DigestWindow::EndColumn)->text(), QString("501"));
    QCOMPARE(f.item(1, DigestWindow::StartColumn)->text(), QString("502"));
    QCOMPARE(f.item(0, DigestWindow::RightEndColumn)->text(), QString("5' overhang AATT"));
    QCOMPARE(f.item(1, DigestWindow::LeftEndColumn)->text(), QString("5' overhang AATT"));
    QCOMPARE(f.item(0, DigestWindow::LeftEndColumn)->text(), QString());  // the linear end
  }

  void theLaddersFileAddsTheLabsOwnMarkers() {
    dir_->Put("ladders.txt", "1 kb ladder: 10000 1000\nMine: 3000 1500 750\nBroken: 12 x\n");
    window_->Refresh();
    QComboBox* ladder = window_->findChild<QComboBox*>("Ladder");
    QVERIFY(ladder);
    // The built-in choices keep their places; a built-in name in the file adds nothing.
    QCOMPARE(ladder->count(), 4);
    QCOMPARE(ladder->itemText(DigestWindow::BothLadders), QString("1 kb and 100 bp ladders"));
    QCOMPARE(ladder->itemText(3), QString("Mine"));
    ladder->setCurrentIndex(3);
    const helixor::GelLayout layout = window_->Gel().Layout(600, 480);
    std::vector<size_t> bands;
    for (const helixor::GelBand& b : layout.lanes.at(0).bands) bands.push_back(b.length);
    QCOMPARE(bands, (std::vector<size_t>{3000, 1500, 750}));
    QVERIFY2(window_->Status().text().contains("ladders.txt line 3: \"x\" is no band size in bp"),
             qPrintable(window_->Status().text()));
  }

  void aPartialDigestRunsEveryPieceByItsAmount() {
    window_->SetChosen({"Eone"});  // one cut after base 501 of 2000, linear
    window_->SetPartial(true, 50);
    const helixor::GelLayout layout = window_->Gel().Layout(600, 480);
    const helixor::GelLane& lane = layout.lanes.at(1);
    std::vector<size_t> lengths;
    std::vector<double> amounts;
    for (const helixor::GelBand& b : lane.bands) {
      lengths.push_back(b.length);
      amounts.push_back(b.amount);
    }
    QCOMPARE(lengths, (std::vector<size_t>{2000, 1499, 501}));
    QCOMPARE(amounts, (std::vector<double>{0.5, 0.5, 0.5}));
    // The uncut molecule carries the most DNA and glows the most.
    QVERIFY(lane.bands[0].brightness > lane.bands[2].brightness);
    QVERIFY(window_->GelTitle().contains("partial (each site cut by 50 %)"));
    window_->SetPartial(false);
    QCOMPARE(window_->Gel().Layout(600, 480).lanes.at(1).bands.size(), size_t(2));
  }

  void theStatusCountsWhatIsShownAndTicked() {
    window_->SetFilter(DigestWindow::CutOnce);
    window_->SetChosen({"Hthree"});  // three cuts, shown because it is ticked
    QVERIFY2(window_->Status().text().endsWith("; 3 shown, 1 ticked"), qPrintable(window_->Status().text()));
    window_->SetFilter(DigestWindow::AllEnzymes);
    QVERIFY2(window_->Status().text().endsWith("; 6 shown, 1 ticked"), qPrintable(window_->Status().text()));
  }

  void aGelThatCannotBeWrittenKeepsTheOldFile() {
    window_->SetChosen({"Eone"});
    for (hxtest::WriteFault fault : hxtest::kWriteFaults) {
      for (const char* name : {"gel.png", "gel.svg"}) {
        hxtest::FaultScene scene(fault);
        const QString path = QString::fromStdString(scene.PutPrevious(name, "old bytes"));
        QString error;
        bool saved = false;
        {
          hxtest::FaultHeld held(scene, false, 200);
          saved = window_->SaveGel(path, error);
        }
        const QString what = QString("%1, %2").arg(hxtest::WriteFaultName(fault), name);
        QVERIFY2(!saved, qPrintable(what));
        QVERIFY2(!error.isEmpty(), qPrintable(what));
        const std::string damage = scene.Damage();
        QVERIFY2(damage.empty(), qPrintable(what + ": " + QString::fromStdString(damage)));
      }
    }
  }

  void bandNamesOnHover() {
    window_->SetChosen({"Btwo"});
    const helixor::GelLayout layout = window_->Gel().Layout(600, 480);
    const helixor::GelLane* lane = nullptr;
    const helixor::GelLane& btwo = layout.lanes[1];
    const helixor::GelBand* band = helixor::BandAt(layout, (btwo.left + btwo.right) / 2, btwo.bands[0].y + 1, 4, &lane);
    QVERIFY(band);
    QCOMPARE(helixor::BandText(*lane, *band), QString("Btwo: 1001 bp"));
    const helixor::GelBand* ladder = helixor::BandAt(layout, (layout.lanes[0].left + layout.lanes[0].right) / 2,
                                                     helixor::GelY(layout, 3000), 2, &lane);
    QVERIFY(ladder);
    QCOMPARE(helixor::BandText(*lane, *ladder), QString("1 kb ladder: 3000 bp"));
    // The same text comes up when the pointer rests on the band in the window.
    helixor::GelView& view = window_->Gel();
    view.resize(600, 480);
    const QPoint at(int((btwo.left + btwo.right) / 2), int(std::lround(btwo.bands[0].y)));
    QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
    QCoreApplication::sendEvent(&view, &help);
    QCOMPARE(QToolTip::text(), QString("Btwo: 1001 bp"));
  }
};

QTEST_MAIN(DigestWindowTest)
#include "digest_window_uitest.moc"
