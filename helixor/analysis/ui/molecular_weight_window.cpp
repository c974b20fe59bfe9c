/*
 * Shows the molecular weight and residue composition worked out from the edit model's text and
 * selection. CalculateMolecularWeight does the work on each call: it reads the chosen kind, fills
 * the label and the table model, fits the columns and brings the window to the front. Choosing
 * another kind does not recalculate by itself. OK and quit only hide the window, so the last
 * result stays. Copying takes what is displayed: GridText reads the table, and a double click on
 * the weight copies the label.
 */
#include "helixor/analysis/ui/molecular_weight_window.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <cstring>
#include <set>

#include "helixor/core/sequence_tables.h"
#include "platform/ui/twips.h"

namespace helixor {

namespace {
constexpr double kGridFontPoints = 9.75;
const QColor kLitColour(255, 255, 128);
const char* const kHeaders[3] = {"Residue", "Number", "%"};
}  // namespace

// The 20 residue rows under the header row: letter, count, percent of all characters.
class MolecularWeightModel : public QAbstractTableModel {
 public:
  enum Column { Residue = 0, Number = 1, Percent = 2 };

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 20; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

  // Until the first result arrives the letters show and the other two columns are blank. The
  // tooltip repeats the cell's text, which helps where a column cuts it off.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    // Counts are numbered from 1 and letters from 0: the first table row has row = 1 and reads
    // letter 0 and count 1.
    const int row = index.row() + 1;
    switch (index.column()) {
      case Residue: return QString(QChar(AminoAcidLetters[static_cast<size_t>(row - 1)]));
      case Number: return weight_ ? QString::number(weight_->counts[static_cast<size_t>(row)]) : QString();
      case Percent: return weight_ ? QString::fromStdString(FormatPercent(*weight_, row)) : QString();
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < 3) return QString(kHeaders[section]);
    return {};
  }

  // The reset makes the view read all cells again and drops its selection, so a copy straight
  // after a new result takes the whole table.
  void SetWeight(const MolecularWeight& weight) {
    beginResetModel();
    weight_ = weight;
    endResetModel();
  }

 private:
  std::optional<MolecularWeight> weight_;
};

// Children are placed at fixed positions with no layout, so the grid's height, the button's place
// and the window's size are derived from one another in that order.
MolecularWeightWindow::MolecularWeightWindow(const EditModel& model, QWidget* parent)
    : QMainWindow(parent), editModel_(model), model_(std::make_unique<MolecularWeightModel>()) {
  setObjectName("frmMW");
  setWindowTitle("Amino Comp.");
  setWindowFlag(Qt::Window);

  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("file");
  QAction* quit = file->addAction("quit");
  quit->setObjectName("quit");
  connect(quit, &QAction::triggered, this, &QWidget::hide);
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("edit");
  QAction* copy = edit->addAction("Copy");
  copy->setObjectName("copy");
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &MolecularWeightWindow::CopyGrid);
  QAction* selectAll = edit->addAction("Select all");
  selectAll->setObjectName("selectall");
  selectAll->setShortcut(QKeySequence::SelectAll);

  auto* body = new QWidget(this);
  setCentralWidget(body);

  combo1_ = new QComboBox(body);
  combo1_->setObjectName("Combo1");
  // The entries must stand in the order of MoleculeKind, because the index chosen is cast to it.
  // The length is passed along since a string_view need not end in a zero.
  for (std::string_view name : MoleculeKindNames) combo1_->addItem(QString::fromUtf8(name.data(), name.size()));
  combo1_->setCurrentIndex(0);
  platform::PlaceTwips(combo1_, 120, 120, 3600, 330);

  auto* label2 = new QLabel("MW", body);
  label2->setObjectName("Label2");
  platform::PlaceTwips(label2, 120, 600, 495, 300);
  label1_ = new QLabel(body);
  label1_->setObjectName("Label1");
  label1_->setToolTip("Double-click to copy");
  label1_->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette lit = label1_->palette();
  // This colour shows only while the label fills its background, which SetWeightLit switches.
  lit.setColor(QPalette::Window, kLitColour);
  label1_->setPalette(lit);
  // QLabel has no signal for a double click, so eventFilter watches for it.
  label1_->installEventFilter(this);
  platform::PlaceTwips(label1_, 720, 600, 3000, 300);

  grid1_ = new QTableView(body);
  grid1_->setObjectName("Grid1");
  // The view does not take ownership of the model; model_ keeps it.
  grid1_->setModel(model_.get());
  QFont gridFont("Courier New");
  gridFont.setPointSizeF(kGridFontPoints);
  grid1_->setFont(gridFont);
  grid1_->horizontalHeader()->setFont(gridFont);
  grid1_->verticalHeader()->hide();
  grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid1_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 4);
  // Tall enough for the header and all 20 rows, so the composition reads without scrolling.
  const int gridWidth = platform::Twips(3600);
  const int gridHeight = grid1_->horizontalHeader()->sizeHint().height() +
                         20 * grid1_->verticalHeader()->defaultSectionSize() + 2 * grid1_->frameWidth() + 2;
  grid1_->setGeometry(platform::Twips(120), platform::Twips(1020), gridWidth, gridHeight);
  grid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(selectAll, &QAction::triggered, grid1_, &QTableView::selectAll);

  auto* command1 = new QPushButton("OK", body);
  command1->setObjectName("Command1");
  const int buttonTop = grid1_->geometry().bottom() + platform::Twips(120);
  command1->setGeometry(platform::Twips(1320), buttonTop, platform::Twips(1215), platform::Twips(375));
  connect(command1, &QPushButton::clicked, this, &QWidget::hide);

  const QSize bodySize(platform::Twips(3840), buttonTop + platform::Twips(375 + 120));
  // Without a layout the body has no minimum of its own, and the window could be shrunk over the
  // button.
  body->setMinimumSize(bodySize);
  resize(bodySize.width(), bodySize.height() + menuBar()->sizeHint().height());
}

// Defined here because the unique_ptr needs the complete MolecularWeightModel to delete it.
MolecularWeightWindow::~MolecularWeightWindow() = default;

void MolecularWeightWindow::SetWeightLit(bool lit) {
  label1_->setAutoFillBackground(lit);
  label1_->update();
}

// The highlight goes first, even if no result follows. Without a result the old weight and table
// stay and the window is not brought up. The model is filled before the columns are measured,
// since the % column's width depends on the new texts.
void MolecularWeightWindow::CalculateMolecularWeight() {
  SetWeightLit(false);
  // A combo box with nothing chosen gives -1, which is taken as the first kind.
  const auto kind = static_cast<MoleculeKind>(std::max(0, combo1_->currentIndex()));
  const auto weight = helixor::CalculateMolecularWeight(editModel_.Text(), editModel_.CurrentSelection(), kind);
  if (!weight) return;
  label1_->setText(QString::fromStdString(FormatWeight(*weight)));
  model_->SetWeight(*weight);
  int columnsWidth = 0;
  for (int column = 0; column < 3; ++column) {
    // The first two columns are as wide as their headings: "Residue" has 7 characters, so 16 *
    // 9.75 * 7 = 1092 twips, and "Number" has 6, so 936.
    const int characters = column < 2 ? static_cast<int>(std::strlen(kHeaders[column])) : 6;
    // The % column's plain decimals ("7.6923076923077") are wider than its six designed
    // characters: it widens to its widest text, and the grid and window with it when needed.
    const int designed = platform::Twips(static_cast<int>(16 * kGridFontPoints * characters));
    // The cast is needed because QTableView makes sizeHintForColumn protected while its base class
    // has it public.
    const int width = column == 2 ? std::max(designed, static_cast<QAbstractItemView*>(grid1_)->sizeHintForColumn(column)) : designed;
    grid1_->setColumnWidth(column, width);
    columnsWidth += width;
  }
  const int spare = grid1_->width() - 2 * grid1_->frameWidth() - columnsWidth;
  // Columns 30 pixels too wide give spare = -30, and the grid, the body's minimum and the window
  // each grow by 30. Nothing here narrows them again for a later, shorter result.
  if (spare < 0) {
    grid1_->resize(grid1_->width() - spare, grid1_->height());
    centralWidget()->setMinimumWidth(centralWidget()->minimumWidth() - spare);
    resize(width() - spare, height());
  }
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Tab-separated text with a header line and CRLF after each line. The sets sort and merge the
// selected rows and columns, so scattered cells give the full block they span: row 0 column 0 with
// row 2 column 1 yields four cells. With no selection all 20 rows are taken.
QString MolecularWeightWindow::GridText() const {
  std::set<int> rows, columns;
  for (const QModelIndex& index : grid1_->selectionModel()->selectedIndexes()) {
    rows.insert(index.row());
    columns.insert(index.column());
  }
  if (rows.empty()) {
    for (int r = 0; r < model_->rowCount(); ++r) rows.insert(r);
    for (int c = 0; c < model_->columnCount(); ++c) columns.insert(c);
  }
  QStringList lines;
  QStringList header;
  for (int c : columns) header << kHeaders[c];
  lines << header.join('\t');
  for (int r : rows) {
    QStringList cells;
    for (int c : columns) cells << model_->data(model_->index(r, c), Qt::DisplayRole).toString();
    lines << cells.join('\t');
  }
  return lines.join("\r\n") + "\r\n";
}

void MolecularWeightWindow::CopyGrid() { QApplication::clipboard()->setText(GridText()); }

// The lit label shows that the weight was copied; the next calculation turns it off.
void MolecularWeightWindow::CopyWeight() {
  QApplication::clipboard()->setText(label1_->text());
  SetWeightLit(true);
}

bool MolecularWeightWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label1_ && event->type() == QEvent::MouseButtonDblClick) {
    CopyWeight();
    // The double click ends here and does not reach the label; other events pass on unchanged.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace helixor
