#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <memory>

#include "helixor/analysis/ui/molecular_weight_window.h"
#include "helixor/core/edit_model.h"
#include "platform/ui/twips.h"

using helixor::MolecularWeightWindow;
using helixor::EditModel;

class MolecularWeightWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<EditModel> model_;
  std::unique_ptr<MolecularWeightWindow> window_;

  template <typename T>
  T* Control(const char* name) {
    T* w = window_->findChild<T*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QString Cell(int row, int column) {
    QAbstractItemModel* m = Control<QTableView>("Grid1")->model();
    return m->data(m->index(row, column)).toString();
  }
  QString Weight() { return Control<QLabel>("Label1")->text(); }
  void Use(const char* text, size_t selStart = 0, size_t selLength = 0) {
    model_->SetTextRaw(text);
    model_->SetSelection(selStart, selLength);
  }
  QAction* Entry(const char* name) {
    QAction* a = window_->findChild<QAction*>(name);
    if (!a) qFatal("no entry %s", name);
    return a;
  }

 private slots:
  void init() {
    model_ = std::make_unique<EditModel>();
    window_ = std::make_unique<MolecularWeightWindow>(*model_);
  }
  void cleanup() {
    window_.reset();
    model_.reset();
  }

  void layoutAndCaptions() {
    QCOMPARE(window_->windowTitle(), QString("Amino Comp."));
    auto* combo = Control<QComboBox>("Combo1");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QString("Protein"));
    QCOMPARE(combo->itemText(1), QString("dephosphorylated oligonucleotide"));
    QCOMPARE(combo->itemText(2), QString("single strand DNA"));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(Control<QLabel>("Label2")->text(), QString("MW"));
    QCOMPARE(Control<QPushButton>("Command1")->text(), QString("OK"));
    QCOMPARE(Entry("quit")->text(), QString("quit"));
    QCOMPARE(Entry("copy")->text(), QString("Copy"));
    QCOMPARE(Entry("selectall")->text(), QString("Select all"));
  }

  void emptyTextShowsNothing() {
    Use("");
    window_->CalculateMolecularWeight();
    QVERIFY(!window_->isVisible());
  }

  void proteinWeightAndGrid() {
    Use("gg");
    window_->CalculateMolecularWeight();
    QVERIFY(window_->isVisible());
    QCOMPARE(Weight(), QString("132.12"));
    auto* grid = Control<QTableView>("Grid1");
    QCOMPARE(grid->model()->rowCount(), 20);
    QCOMPARE(grid->model()->columnCount(), 3);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Residue"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Number"));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("%"));
    // Row G is the eighth letter of ARNDCQEGHILKMFPSTWYV.
    QCOMPARE(Cell(7, 0), QString("G"));
    QCOMPARE(Cell(7, 1), QString("2"));
    QCOMPARE(Cell(7, 2), QString("100"));
    QCOMPARE(Cell(0, 0), QString("A"));
    QCOMPARE(Cell(0, 1), QString("0"));
    QCOMPARE(Cell(19, 0), QString("V"));
    QCOMPARE(grid->columnWidth(0), platform::Twips(1092));
    QCOMPARE(grid->columnWidth(1), platform::Twips(936));
    QCOMPARE(grid->columnWidth(2), platform::Twips(936));
  }

  void percentColumnShowsItsWholeValues() {
    // Thirteen residues: every share is 100/13 with all its decimals.
    Use("ACDEFGHIKLMNP");
    window_->CalculateMolecularWeight();
    auto* grid = Control<QTableView>("Grid1");
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(Cell(0, 2).size() > 6);
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < 20; ++row) {
      const QString text = Cell(row, 2);
      QCOMPARE(metrics.elidedText(text, Qt::ElideRight, grid->columnWidth(2) - margin), text);
    }
    QCOMPARE(grid->columnWidth(0), platform::Twips(1092));
    QCOMPARE(grid->columnWidth(1), platform::Twips(936));
    // The grid grew with its column: no part of a row is behind the edge.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QVERIFY(grid->geometry().right() < window_->centralWidget()->width());
  }

  void selectionAndMoleculeKinds() {
    Use("GGATGG", 2, 2);
    auto* combo = Control<QComboBox>("Combo1");
    const struct {
      int kind;
      const char* weight;
    } cases[] = {{0, "190.19"}, {2, "635.42"}, {1, "555.44"}};
    for (const auto& c : cases) {
      const QString before = Weight();
      combo->setCurrentIndex(c.kind);
      QCOMPARE(Weight(), before);  // choosing a kind recomputes nothing
      window_->CalculateMolecularWeight();
      QCOMPARE(Weight(), QString(c.weight));
    }
    QCOMPARE(Cell(0, 2), QString("50"));
  }

  void doubleClickCopiesAndLightsTheWeight() {
    Use("A");
    window_->CalculateMolecularWeight();
    auto* label = Control<QLabel>("Label1");
    QVERIFY(!label->autoFillBackground());
    QTest::mouseDClick(label, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("89.09"));
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 128));
    window_->CalculateMolecularWeight();
    QVERIFY(!label->autoFillBackground());
  }

  void copyAndSelectAll() {
    Use("AAW");
    window_->CalculateMolecularWeight();
    const QStringList all = window_->GridText().split("\r\n");
    QCOMPARE(all.size(), 22);  // header, 20 rows, and the empty piece after the last CR LF
    QCOMPARE(all[0], QString("Residue\tNumber\t%"));
    QCOMPARE(all[1], QString("A\t2\t66.6666666666667"));
    QCOMPARE(all[18], QString("W\t1\t33.3333333333333"));

    auto* grid = Control<QTableView>("Grid1");
    grid->selectionModel()->select(grid->model()->index(17, 0),
                                   QItemSelectionModel::ClearAndSelect);
    grid->selectionModel()->select(grid->model()->index(17, 1), QItemSelectionModel::Select);
    Entry("copy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("Residue\tNumber\r\nW\t1\r\n"));

    Entry("selectall")->trigger();
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 60);
    Entry("copy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), window_->GridText());
    QVERIFY(QApplication::clipboard()->text().startsWith("Residue\tNumber\t%\r\nA\t2\t"));
  }

  void okAndQuitHide() {
    Use("A");
    window_->CalculateMolecularWeight();
    QVERIFY(window_->isVisible());
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    QVERIFY(!window_->isVisible());
    window_->CalculateMolecularWeight();
    QVERIFY(window_->isVisible());
    Entry("quit")->trigger();
    QVERIFY(!window_->isVisible());
  }
};

QTEST_MAIN(MolecularWeightWindowTest)
#include "molecular_weight_window_uitest.moc"
