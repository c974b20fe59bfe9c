#include "cutbase/results/ui/result_window.h"

#include <QAction>
#include <climits>
#include <QClipboard>
#include <QStyle>
#include <QHelpEvent>
#include <QToolTip>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QMenuBar>
#include <QTableView>

#include "cutbase/results/result_commands.h"
#include "cutbase/results/ui/about_box.h"
#include "cutbase/results/ui/cutbase_icons.h"
#include "cutbase/results/ui/result_grid_model.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace cutbase {
namespace {

using platform::Twips;

// Design geometry, in twips.
constexpr int kDesignWidth = 7860;
constexpr int kDesignHeight = 4440;
constexpr int kToolbarHeight = 510;
constexpr int kButton0Left = 0;
constexpr int kButton12Left = 5760;
constexpr int kButton13Left = 6480;
constexpr double kTipFontPoints = 8.25;
constexpr int kTipTop = 15;
constexpr int kShadowTop = 60;

const std::array<const char*, 14> kTips = {
    " Save ",  " Reload ", " delete ", " delete excepted lines", " copy to clipboard ",
    " sizes ", " prices and properties ", " cutting sites ", " all ", " except all ",
    " add ",   " except ",  " information ", " about "};

// The menu entry each toolbar button runs (button 1, the reload, is a signal).
const std::array<const char*, 14> kButtonCommands = {
    "save", nullptr, "delete", "delenz", "copy", "limit", "prop", "LIG", "clr", "allclr", "avoid",
    "del", "base", "about"};

// Entries whose windows are not part of this window; they wait for ConnectCommand.
bool IsExternalCommand(const QString& name) {
  return name == "save" || name == "limit" || name == "prop" || name == "LIG" || name == "base";
}

int ButtonLeft(int index) {
  if (index == 13) return kButton13Left;
  return index * (kButton12Left - kButton0Left) / 13;
}
int ButtonSize(int index) { return index == 13 ? 480 : 510; }

}  // namespace

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
  emit pointerMoved();
  QToolButton::mouseMoveEvent(event);
  // A move over the button is not a move over the background behind it, which hides tips.
  event->accept();
}

void PictureButton::enterEvent(QEnterEvent* event) {
  emit pointerMoved();
  QToolButton::enterEvent(event);
}

const std::array<const char*, 14>& ResultWindow::TipTexts() { return kTips; }

ResultWindow::ResultWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Result");
  setWindowTitle("Result");
  setWindowIcon(WindowIcon());

  central_ = new QWidget(this);
  central_->setObjectName("ResultClient");
  central_->setMouseTracking(true);
  central_->installEventFilter(this);
  setCentralWidget(central_);

  model_ = std::make_unique<ResultGridModel>(grid_);
  grid1_ = new QTableView(central_);
  grid1_->setObjectName("Grid1");
  grid1_->setModel(model_.get());
  QFont gridFont("Courier New");
  gridFont.setPointSizeF(9.75);
  grid1_->setFont(gridFont);
  grid1_->verticalHeader()->hide();
  grid1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid1_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);
  grid1_->horizontalHeader()->setFont(gridFont);
  grid1_->horizontalHeader()->setHighlightSections(false);
  grid1_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid1_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid1_->setWordWrap(false);
  grid1_->viewport()->setMouseTracking(true);
  grid1_->viewport()->installEventFilter(this);
  connect(model_.get(), &ResultGridModel::rowsAboutToChange, this, [this] {
    beforeRowChange_ = Selection();
    rowsDropped_ = false;
  });
  connect(model_.get(), &ResultGridModel::rowsDropped, this, [this](int first, int last) {
    if (beforeRowChange_) beforeRowChange_ = beforeRowChange_->AfterRemoval(first, last);
    rowsDropped_ = true;
  });
  connect(model_.get(), &ResultGridModel::rowsChanged, this, &ResultWindow::OnRowsChanged);

  BuildMenus();
  BuildToolbar();

  // Seven equal columns, each as wide as the widest header needs ("Price(¥/U)" is wider than
  // a seventh of the designed width in today's faces): the designed width, or just enough more.
  int header = 0;
  const int margin = 2 * grid1_->style()->pixelMetric(QStyle::PM_HeaderMargin) + 2;
  for (int c = 0; c < kGridColumns; ++c)
    header = std::max(header, QFontMetrics(gridFont).horizontalAdvance(
                                  model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + margin);
  resize(std::max(Twips(kDesignWidth), kGridColumns * header), Twips(kDesignHeight));
  platform::CentreOnScreen(this);
  PlaceSelection(GridSelection::At(0, 0));
}

ResultWindow::~ResultWindow() {
  // The view lets go of the model before the members go; the view itself, a Qt child, goes
  // after them.
  grid1_->setModel(nullptr);
}

QAction* ResultWindow::AddCommand(QMenu* menu, const QString& caption, const QString& objectName,
                                  const QKeySequence& shortcut, std::function<void()> run) {
  auto* action = menu->addAction(caption);
  action->setObjectName(objectName);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  if (run) connect(action, &QAction::triggered, this, [run] { run(); });
  if (IsExternalCommand(objectName)) action->setEnabled(false);
  return action;
}

void ResultWindow::BuildMenus() {
  auto* file = menuBar()->addMenu("&FILE");
  file->setObjectName("filename");
  AddCommand(file, "&Save..", "save", QKeySequence(Qt::CTRL | Qt::Key_F), nullptr);
  AddCommand(file, "&Quit", "exit", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { close(); });
  // Ends the program at once: nothing is asked or saved.
  AddCommand(file, "Exit to Windows", "ExittoWindows", QKeySequence(Qt::CTRL | Qt::Key_F4),
             [] { QCoreApplication::exit(0); });

  auto* edit = menuBar()->addMenu("&EDIT");
  edit->setObjectName("edit");
  AddCommand(edit, "Delete lines", "delete", QKeySequence(Qt::Key_Delete), [this] { DeleteSelectedLines(grid_, Selection()); });
  AddCommand(edit, "Delete excepted lines", "delenz", {}, [this] { DeleteExceptedLines(grid_); });
  AddCommand(edit, "Copy to Clipboard", "copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopySelection(); });

  auto* select = menuBar()->addMenu("&SELECT");
  select->setObjectName("slct");
  AddCommand(select, "Selected by sizes...", "limit", QKeySequence(Qt::CTRL | Qt::Key_L), nullptr);
  AddCommand(select, "Selected by prices and properties...", "prop", QKeySequence(Qt::CTRL | Qt::Key_P), nullptr);
  AddCommand(select, "Selected by cutting sites...", "LIG", QKeySequence(Qt::CTRL | Qt::Key_B), nullptr);
  AddCommand(select, "Clear all exception", "clr", {}, [this] { ClearAllExceptions(grid_); });
  AddCommand(select, "Except all", "allclr", {}, [this] { ExceptAll(grid_); });
  AddCommand(select, "Except", "del", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { ExceptSelection(grid_, Selection()); });
  AddCommand(select, "Clear exception", "avoid", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
             [this] { ClearSelectionException(grid_, Selection()); });

  auto* help = menuBar()->addMenu("&HELP");
  help->setObjectName("help");
  // There is no help text to show.
  AddCommand(help, "Index...", "helindex", {}, nullptr)->setEnabled(false);
  AddCommand(help, "About...", "about", {}, [this] { ShowAbout(); });
  AddCommand(help, "SYMBOLS...", "base", {}, nullptr);
}

void ResultWindow::BuildToolbar() {
  for (int i = 0; i < 14; ++i) {
    auto* b = new PictureButton(central_);
    b->setObjectName(QString("Picture1_%1").arg(i));
    b->setAutoRaise(true);
    b->setIcon(QIcon(ToolbarPicture(i)));
    b->setIconSize(QSize(32, 32));
    b->setMouseTracking(true);
    b->setFocusPolicy(Qt::NoFocus);
    platform::PlaceTwips(b, ButtonLeft(i), 0, ButtonSize(i), ButtonSize(i));
    connect(b, &PictureButton::pointerMoved, this, [this, i] { ShowTip(i); });
    if (kButtonCommands[i]) {
      QAction* action = Action(kButtonCommands[i]);
      connect(b, &QToolButton::clicked, action, &QAction::trigger);
      b->setEnabled(action->isEnabled());
      connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    } else {
      connect(b, &QToolButton::clicked, this, &ResultWindow::reloadRequested);
    }
    buttons_[i] = b;
  }

  QFont tipFont("Courier New");
  tipFont.setPointSizeF(kTipFontPoints);
  picture3_ = new QLabel(central_);
  picture3_->setObjectName("Picture3");
  picture3_->setStyleSheet("background-color: #808080;");
  picture2_ = new QLabel(central_);
  picture2_->setObjectName("Picture2");
  picture2_->setFont(tipFont);
  picture2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture2_->setStyleSheet("background-color: #ffffc0; color: black; border: 1px solid black;");
  const int tipHeight = static_cast<int>(kTipFontPoints * 32);
  for (QLabel* box : {picture2_, picture3_}) {
    box->setMouseTracking(true);
    box->installEventFilter(this);
    box->hide();
  }
  platform::PlaceTwips(picture3_, 0, kShadowTop, 0, tipHeight);
  platform::PlaceTwips(picture2_, 0, kTipTop, 0, tipHeight);
}

QAction* ResultWindow::Action(const QString& objectName) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == objectName) return a;
  return nullptr;
}

void ResultWindow::ConnectCommand(const QString& objectName, std::function<void()> handler) {
  QAction* action = Action(objectName);
  if (!action || !handler) return;
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  action->setProperty("connected", true);
  action->setEnabled(true);
}

void ResultWindow::EnableSelectionCommands() {
  for (const char* name : {"limit", "prop"})
    if (QAction* a = Action(name); a && a->property("connected").toBool()) a->setEnabled(true);
}

void ResultWindow::ShowModeless() {
  show();
  raise();
  activateWindow();
}

void ResultWindow::Discard() { close(); }

void ResultWindow::closeEvent(QCloseEvent* event) {
  HideTip();
  grid_.ResetGrid();
  event->accept();
}

void ResultWindow::ShowTip(int index) {
  const QString text = QString::fromLatin1(kTips.at(index));
  const int left = ButtonLeft(index) + ButtonSize(index);
  const int width = static_cast<int>((text.size() - 1) * kTipFontPoints * 16);
  const int height = static_cast<int>(kTipFontPoints * 32);
  picture2_->clear();
  platform::PlaceTwips(picture2_, left, kTipTop, width, height);
  platform::PlaceTwips(picture3_, left + 50, kShadowTop, width, height);
  picture2_->setText(text);
  picture3_->show();
  picture2_->show();
  picture3_->raise();
  picture2_->raise();
}

void ResultWindow::HideTip() {
  if (picture2_) picture2_->hide();
  if (picture3_) picture3_->hide();
}

bool ResultWindow::eventFilter(QObject* watched, QEvent* event) {
  // A cell too narrow for its text (a long maker name) shows the whole text when pointed at.
  if (event->type() == QEvent::ToolTip && grid1_ && watched == grid1_->viewport()) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = grid1_->indexAt(help->pos());
    const QString text = index.isValid() ? index.data().toString() : QString();
    const int room = grid1_->visualRect(index).width() - 2 * (grid1_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    if (!text.isEmpty() && grid1_->fontMetrics().horizontalAdvance(text) > room)
      QToolTip::showText(help->globalPos(), text, grid1_->viewport(), grid1_->visualRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) {
    // Over the grid, the tip boxes or the bare toolbar strip the tip goes away.
    if (watched == grid1_->viewport() || watched == picture2_ || watched == picture3_ || watched == central_)
      HideTip();
  }
  return QMainWindow::eventFilter(watched, event);
}

void ResultWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutGrid();
}

void ResultWindow::LayoutGrid() {
  if (!central_ || !grid1_) return;
  // The grid fills the client area below the toolbar; a window too low for it leaves it
  // at zero height.
  const int top = Twips(kToolbarHeight);
  const int width = central_->width();
  const int height = std::max(0, central_->height() - top);
  grid1_->setGeometry(0, top, width, height);
  for (int c = 0; c < kGridColumns; ++c) grid1_->setColumnWidth(c, width / kGridColumns);
}

void ResultWindow::CopySelection() {
  QGuiApplication::clipboard()->setText(platform::DecodeForDisplay(BuildSelectionText(grid_, Selection())));
}

void ResultWindow::ShowAbout() {
  if (!about_) about_ = new AboutBox(this);
  about_->exec();
}

GridSelection ResultWindow::Selection() const {
  const QItemSelectionModel* model = grid1_->selectionModel();
  const QModelIndex current = model->currentIndex();
  GridSelection s = current.isValid() ? GridSelection::At(current.row(), current.column()) : GridSelection::At(0, 0);
  const QItemSelection selection = model->selection();
  if (selection.isEmpty()) return s;
  int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
  for (const QItemSelectionRange& r : selection) {
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
    left = std::min(left, r.left());
    right = std::max(right, r.right());
  }
  return GridSelection::Block(s.currentRow, s.currentCol, top, left, bottom, right);
}

void ResultWindow::PlaceSelection(const GridSelection& s) {
  if (model_->rowCount() == 0) return;
  QItemSelection selection(model_->index(s.firstRow, s.firstCol), model_->index(s.lastRow, s.lastCol));
  grid1_->selectionModel()->setCurrentIndex(model_->index(s.currentRow, s.currentCol), QItemSelectionModel::NoUpdate);
  grid1_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ResultWindow::OnRowsChanged(GridChange change, int first, int last) {
  const GridSelection before = beforeRowChange_.value_or(GridSelection::At(0, 0));
  beforeRowChange_.reset();
  switch (change) {
    case GridChange::AfterInsertRows:
      // Inserted rows leave the selection's row numbers alone, so a list built into a fresh
      // grid starts with its first row current.
      PlaceSelection(before);
      break;
    case GridChange::AfterRemoveRows:
      // The view has moved its current cell off the rows that went; what it still selects
      // is shown as one block again.
      if (grid1_->selectionModel()->currentIndex().isValid())
        PlaceSelection(Selection());
      else
        PlaceSelection(before.AfterRemoval(first, last).Clamped(grid_.Rows()));
      break;
    default:
      // A reset that dropped rows keeps the selection on the rows that took their places; a
      // new list starts on its first cell.
      PlaceSelection(rowsDropped_ ? before.Clamped(grid_.Rows()) : GridSelection::At(0, 0));
      break;
  }
  rowsDropped_ = false;
}

}  // namespace cutbase
