/*
 * Shows the map of an open sequence, keeps it in step with edits, and lets the user zoom, pan,
 * pick items, edit features, export and print. MapWindow owns the map; MapView borrows it, holds
 * the layout and the range in view, and turns mouse events into signals the window acts on.
 * Refresh rebuilds the map, and ShowRange passes a new range to both the view and the scroll bar.
 * Item numbers index the current map and can go stale at a Refresh, so the window checks them
 * before use.
 */
#include "helixor/analysis/cloning_plan.h"
#include "helixor/analysis/ui/map_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "helixor/analysis/ui/map_painter.h"
#include "helixor/files/features.h"
#include "platform/install_paths.h"
#include "platform/atomic_file.h"
#include "platform/ui/window_fit.h"

namespace helixor {

namespace {

const MapFont& Measures() {
  // Made at the first call, not at program start, since font metrics need the Qt application to
  // exist.
  static const MapFont font = MapFontMeasures(MapTextFont());
  return font;
}

constexpr size_t kMinSpan = 40;  // bases a straight map shows at most zoom

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumSize(300, 200);
  // Qt then skips erasing the background, so paintEvent must cover the whole widget itself, with
  // or without a map.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The map is borrowed and must outlive its use here. After its contents change this must be called
// again, as the hovered index and the layout both refer to the old items.
void MapView::SetMap(const MapData* map) {
  map_ = map;
  hover_.reset();
  Relayout();
}

void MapView::SetRange(size_t from, size_t to) {
  from_ = from;
  to_ = to;
  Relayout();
}

void MapView::Relayout() {
  if (!map_) return;
  layout_ = LayoutMap(*map_, Measures(), width(), map_->circular ? height() : 0, from_, to_);
  if (!map_->circular) {
    // A straight map as high as its lanes need; the scroll area shows the rest.
    const int needed = static_cast<int>(std::ceil(layout_.height));
    // This can resize the widget, which comes back here through resizeEvent; the second pass finds
    // the minimum already in place and changes nothing. A map needing 150 pixels still gets 200.
    if (needed != minimumHeight()) setMinimumHeight(std::max(200, needed));
    // PaintMap fills the layout's height with white, so that height must reach the bottom of a
    // widget taller than the map.
    layout_.height = std::max<double>(layout_.height, height());
  } else if (minimumHeight() != 200) {
    // A straight map may have raised the minimum; left so, the circle would be laid out in that
    // height and need scrolling.
    setMinimumHeight(200);
  }
  update();
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!map_) {
    p.fillRect(rect(), Qt::white);
    return;
  }
  PaintMap(p, *map_, layout_, hover_);
}

void MapView::resizeEvent(QResizeEvent*) { Relayout(); }

void MapView::mouseMoveEvent(QMouseEvent* e) {
  const std::optional<size_t> item = layout_.ItemAt(e->position().x(), e->position().y());
  if (item != hover_) {
    hover_ = item;
    update();
    emit hovered(item);
  }
}

void MapView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (const auto item = layout_.ItemAt(e->position().x(), e->position().y())) emit clicked(*item);
}

void MapView::contextMenuEvent(QContextMenuEvent* e) {
  emit menuAsked(layout_.ItemAt(e->pos().x(), e->pos().y()), e->globalPos());
}

void MapView::leaveEvent(QEvent*) {
  if (hover_) {
    hover_.reset();
    update();
    emit hovered(std::nullopt);
  }
}

void MapView::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y(), dx = e->angleDelta().x();
  if (!map_ || map_->circular || (dy == 0 && dx == 0)) {
    e->ignore();
    return;
  }
  if (dx != 0 || (e->modifiers() & Qt::ShiftModifier)) {
    // A positive wheel delta moves toward the start, hence the signs. Fine-grained devices send
    // less than a notch of 120: a delta of 30 divides to 0 and is made one step, while 240 gives
    // two.
    const int delta = dx != 0 ? -dx : -dy;
    emit panned(delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1));
  } else {
    // A notch of 120 gives 1.25 and one back gives 0.8, so the two cancel; half a notch gives
    // about 1.12. The pointer's x goes along so the zoom can hold the base under it.
    emit zoomed(std::pow(1.25, dy / 120.0), e->position().x());
  }
  e->accept();
}

// Starting values are set before the signals are connected, so they do not each trigger a Refresh.
// The first Refresh comes last because it reads the controls and writes to the view, the scroll
// bar and the status label, which must all exist by then.
MapWindow::MapWindow(OpenSequence& open, QWidget* parent)
    : QMainWindow(parent), open_(open), model_(open.model()) {
  setObjectName("Map");
  setWindowTitle("Map");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* controls = new QHBoxLayout;
  shape_ = new QComboBox(central);
  // The order is part of the logic: Refresh compares the index with AsTheSequence and Circular.
  shape_->addItems({"As the sequence", "Linear", "Circular"});
  maxCuts_ = new QSpinBox(central);
  maxCuts_->setRange(1, 99);
  maxCuts_->setValue(1);  // the unique cutters, as a plasmid map shows them
  allEnzymes_ = new QCheckBox("All enzymes", central);
  orfLength_ = new QSpinBox(central);
  orfLength_->setRange(0, 100000);
  orfLength_->setSingleStep(50);
  orfLength_->setSpecialValueText("none");
  orfLength_->setSuffix(" bp");
  // Each redraw may take a good part of a second on a genome: not at every digit typed.
  maxCuts_->setKeyboardTracking(false);
  orfLength_->setKeyboardTracking(false);
  controls->addWidget(new QLabel("Shape:", central));
  controls->addWidget(shape_);
  controls->addSpacing(12);
  controls->addWidget(new QLabel("Enzymes cutting at most", central));
  controls->addWidget(maxCuts_);
  controls->addWidget(new QLabel("times", central));
  controls->addWidget(allEnzymes_);
  controls->addSpacing(12);
  controls->addWidget(new QLabel("ORFs from", central));
  controls->addWidget(orfLength_);
  controls->addStretch(1);
  layout->addLayout(controls);
  view_ = new MapView;
  scroll_ = new QScrollArea(central);
  scroll_->setWidget(view_);
  // The view takes the viewport's width and at least its own minimum height, so scrolling here is
  // vertical; pan_ moves along the sequence.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_, 1);
  pan_ = new QScrollBar(Qt::Horizontal, central);
  layout->addWidget(pan_);
  setCentralWidget(central);
  statusLabel_ = new QLabel(this);
  statusBar()->addWidget(statusLabel_, 1);

  QMenu* file = menuBar()->addMenu("&File");
  QAction* exportAction = file->addAction("Export...", this, [this] { ExportCommand(); });
  exportAction->setObjectName("exportmap");
  exportAction->setShortcut(QKeySequence::Save);
  QAction* printAction = file->addAction("Print...", this, [this] { PrintCommand(); });
  printAction->setObjectName("printmap");
  printAction->setShortcut(QKeySequence::Print);
  file->addSeparator();
  file->addAction("Close", this, [this] { close(); })->setShortcut(QKeySequence::Close);
  QMenu* viewMenu = menuBar()->addMenu("&View");
  viewMenu->addAction("Zoom in", this, [this] { ZoomBy(2, view_->width() / 2.0); })->setShortcut(QKeySequence::ZoomIn);
  viewMenu->addAction("Zoom out", this, [this] { ZoomBy(0.5, view_->width() / 2.0); })->setShortcut(QKeySequence::ZoomOut);
  viewMenu->addAction("Whole sequence", this, [this] { ZoomWhole(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  viewMenu->addAction("Refresh", this, [this] { Refresh(); })->setShortcut(QKeySequence::Refresh);

  pending_ = new QTimer(this);
  pending_->setSingleShot(true);
  pending_->setInterval(400);  // typing in the sequence box redraws once it pauses
  connect(pending_, &QTimer::timeout, this, [this] { Refresh(); });
  EditListener listener;
  // Each start() begins the wait again, so a run of keystrokes ends in one redraw. A hidden window
  // just notes that it is out of date, and showEvent catches up.
  listener.textChanged = [this](const TextChange&) {
    if (isVisible()) pending_->start();
    else stale_ = true;
  };
  // Once the model has let go, the destructor must not unsubscribe from it.
  listener.detached = [this] { attached_ = false; };
  listener_ = model_.Subscribe(std::move(listener));
  DocumentListener document;
  document.changed = [this](unsigned) {
    if (isVisible()) Refresh();
    else stale_ = true;
  };
  document.detached = [this] { documentAttached_ = false; };
  documentListener_ = open_.Subscribe(std::move(document));

  connect(view_, &MapView::hovered, this, [this](std::optional<size_t> item) { Hover(item); });
  connect(view_, &MapView::clicked, this, [this](size_t item) { Choose(item); });
  connect(view_, &MapView::menuAsked, this, [this](std::optional<size_t> item, QPoint at) {
    if (!item) return;
    if (QMenu* menu = FeatureMenu(*item)) {
      menu->exec(at);
      // The window is the menu's parent, so without this each right click on a feature would leave
      // a menu behind until the window goes.
      menu->deleteLater();
    }
  });
  connect(view_, &MapView::zoomed, this, [this](double f, double x) { ZoomBy(f, x); });
  // Going through the bar's value applies its limits: a step past either end stops there, and
  // valueChanged then moves the view.
  connect(view_, &MapView::panned, this, [this](int steps) { pan_->setValue(pan_->value() + steps * pan_->singleStep()); });
  connect(pan_, &QScrollBar::valueChanged, this, [this](int v) {
    if (map_.circular) return;
    const size_t span = view_->To() - view_->From();
    ShowRange(size_t(v), size_t(v) + span);
  });
  auto refresh = [this] { Refresh(); };
  connect(shape_, &QComboBox::currentIndexChanged, this, refresh);
  connect(maxCuts_, &QSpinBox::valueChanged, this, refresh);
  connect(allEnzymes_, &QCheckBox::toggled, this, [this](bool all) {
    maxCuts_->setEnabled(!all);
    Refresh();
  });
  connect(orfLength_, &QSpinBox::valueChanged, this, refresh);
  platform::FitWindow(this, QSize(1000, 720), "Map");  // cut to the screen, opened where last left
  Refresh();
}

MapWindow::~MapWindow() {
  if (attached_) model_.Unsubscribe(listener_);
  if (documentAttached_) open_.Unsubscribe(documentListener_);
}

void MapWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (stale_) Refresh();
}

void MapWindow::Refresh() {
  pending_->stop();
  stale_ = false;
  const std::string& text = open_.Sequence();
  const Document& document = open_.document();
  MapOptions options;
  const int shape = shape_->currentIndex();
  options.circular = shape == Circular || (shape == AsTheSequence && open_.Circular());
  options.allEnzymes = allEnzymes_->isChecked();
  options.maxCuts = size_t(maxCuts_->value());
  options.orfMinLength = size_t(orfLength_->value());
  options.code = open_.Code();
  const EnzymeListRead read = open_.Enzymes();
  const Host host = HostFromIndex(open_.settings().hostMethylation).value_or(Host::EColiDamDcm);
  options.host = HostMethylation::Of(host, open_.settings().ecoKIMethylation);
  std::vector<std::string> notes;
  const MethylationTable table =
      options.host.Any() ? ReadMethylationBeside(read.path, platform::DataDir(), notes) : MethylationTable{};
  // options holds just a pointer, so the table must stay alive until BuildMap returns.
  options.methylation = &table;
  QString listNote;
  if (!read.found) listNote = QString::fromStdString(read.path) + " is not found: no sites are shown.";
  else if (!read.note.empty()) listNote = QString::fromStdString(read.note);
  // Compared with the old map, so this must come before map_ is replaced. The zoom survives when
  // length and shape are unchanged: swapping one base keeps the range, inserting one shows the
  // whole sequence again.
  const bool sameLength = map_.length == text.size() && map_.circular == options.circular;
  map_ = BuildMap(MapName(document), text, open_.Features(), read.found ? &read.list : nullptr, options);
  size_t features = 0, sites = 0, orfs = 0;
  for (const MapItem& it : map_.items)
    (it.kind == MapItemKind::Feature ? features : it.kind == MapItemKind::Site ? sites : orfs) += 1;
  summary_ = QString("%1 features, %2 sites, %3 ORFs").arg(features).arg(sites).arg(orfs);
  if (map_.sitesLeftOut)
    summary_ += QString("; %1 more sites not drawn (too many: fewer enzymes show them)").arg(map_.sitesLeftOut);
  if (map_.sitesBlocked)
    summary_ += QString("; %1 sites not drawn: blocked by the methylation of %2").arg(map_.sitesBlocked).arg(QString::fromLatin1(HostText(host)));
  if (map_.orfsLeftOut) summary_ += QString("; %1 shorter ORFs not drawn (too many)").arg(map_.orfsLeftOut);
  if (map_.unreadable) summary_ += QString("; %1 features cannot be drawn (a location unreadable or past the end)").arg(map_.unreadable);
  if (!listNote.isEmpty()) summary_ += "; " + listNote;
  const size_t from = sameLength ? view_->From() : 0, to = sameLength ? view_->To() : map_.length;
  setWindowTitle("Map - " + QString::fromStdString(map_.name));
  view_->SetMap(&map_);
  ShowRange(from, to == 0 ? map_.length : to);
  SetStatus(summary_);
}

// `to` is cut first and `from` then against it, so from <= to <= length whatever comes in:
// 4900..5400 of 5000 bases becomes 4900..5000.
void MapWindow::ShowRange(size_t from, size_t to) {
  const size_t n = map_.length;
  to = std::min(to, n);
  from = std::min(from, to);
  view_->SetRange(from, to);
  SyncScrollBar();
}

void MapWindow::SyncScrollBar() {
  const size_t n = map_.length, span = view_->To() - view_->From();
  const bool zoomed = !map_.circular && span < n;
  // Setting the range or value could emit valueChanged, which calls ShowRange and so comes back
  // here.
  const QSignalBlocker block(pan_);
  pan_->setVisible(zoomed);
  // The maximum is the last start that still fills the view: 10000 bases with 1000 in view run
  // from 0 to 9000, in single steps of 100. The range goes in before the value, which the bar
  // would otherwise cut to the old limits.
  pan_->setRange(0, zoomed ? int(n - span) : 0);
  pan_->setPageStep(int(std::max<size_t>(span, 1)));
  pan_->setSingleStep(int(std::max<size_t>(span / 10, 1)));
  pan_->setValue(int(view_->From()));
}

// Keeps the base at x in place while the span changes. From 0..1000, with x a quarter of the way
// along and factor 2, `at` is 250, the new span 500 and the new start 250 - 125 = 125, so 250 is
// still a quarter along 125..625.
void MapWindow::ZoomBy(double factor, double x) {
  if (map_.circular || map_.length == 0 || factor <= 0) return;
  const MapLayout& m = view_->Layout();
  const double from = double(view_->From()), span = double(view_->To() - view_->From());
  const double n = double(map_.length);
  const double frac = m.x1 > m.x0 ? std::clamp((x - m.x0) / (m.x1 - m.x0), 0.0, 1.0) : 0.5;
  const double at = from + frac * span;
  // The lower limit gives way to n on a sequence shorter than kMinSpan, since clamp needs its low
  // bound not above its high one.
  const double newSpan = std::clamp(std::round(span / factor), std::min(n, double(kMinSpan)), n);
  // Near an end the range slides back inside rather than shrinking, so there the base at x may
  // move.
  const double newFrom = std::clamp(std::round(at - frac * newSpan), 0.0, n - newSpan);
  ShowRange(size_t(newFrom), size_t(newFrom + newSpan));
}

void MapWindow::ZoomWhole() { ShowRange(0, map_.length); }

void MapWindow::SetStatus(const QString& text) { statusLabel_->setText(text); }

QString MapWindow::StatusText() const { return statusLabel_->text(); }

void MapWindow::Hover(std::optional<size_t> item) {
  if (!item || *item >= map_.items.size()) {
    SetStatus(summary_);
    view_->setToolTip(QString());
    // Clearing the widget's tip does not take down one already on the screen.
    QToolTip::hideText();
    return;
  }
  const QString info = QString::fromStdString(map_.items[*item].info);
  SetStatus(info);
  view_->setToolTip(info);
}

void MapWindow::Choose(size_t item) {
  if (item >= map_.items.size()) return;
  // While the box shows the description there are no bases to select.
  if (!open_.Select(map_.items[item].select)) {
    SetStatus(kDescriptionShownNote);
    return;
  }
  SetStatus(QString::fromStdString(map_.items[item].info) + "  (selected)");
}

// Finds the open document's feature behind a map item by its stored index, then checks that key
// and start still agree, with the start capped at the map's length. On success `out`, if given,
// gets a copy of the feature as it is now.
std::optional<size_t> MapWindow::FeatureOfItem(size_t item, Feature* out) {
  if (item >= map_.items.size() || map_.items[item].kind != MapItemKind::Feature) return std::nullopt;
  const MapItem& it = map_.items[item];
  const std::vector<Feature> all = open_.Features();
  // The map follows typing only once it pauses: a feature that moved meanwhile is not guessed at.
  if (it.feature >= all.size() || all[it.feature].key != it.key ||
      std::min(all[it.feature].Start(), map_.length) != it.select.start) {
    // Refresh writes its own summary to the status line, so the message has to follow it.
    Refresh();
    SetStatus("The map had not followed the last edit yet: choose the feature again.");
    return std::nullopt;
  }
  if (out) *out = all[it.feature];
  return it.feature;
}

// Null when the item is no feature. The actions keep the item number, not the feature, and look it
// up afresh through FeatureOfItem when chosen, since an edit may come in between.
QMenu* MapWindow::FeatureMenu(size_t item) {
  if (item >= map_.items.size() || map_.items[item].kind != MapItemKind::Feature) return nullptr;
  auto* menu = new QMenu(this);
  const bool holds = open_.HoldsFeatures();
  menu->addAction("Edit feature...", this, [this, item] { EditItem(item); })->setEnabled(holds);
  menu->addAction("Delete feature", this, [this, item] { DeleteItem(item); })->setEnabled(holds);
  return menu;
}

void MapWindow::EditItem(size_t item) {
  Feature shown;
  const std::optional<size_t> index = FeatureOfItem(item, &shown);
  if (!index) return;
  QString why;
  if (EditFeatureByDialog(open_, *index, shown, this, runDialog_, why))
    SetStatus("Feature changed; Undo in the main window brings back what it was.");
  else if (!why.isEmpty())
    SetStatus(why);
}

void MapWindow::DeleteItem(size_t item) {
  Feature shown;
  const std::optional<size_t> index = FeatureOfItem(item, &shown);
  if (!index) return;
  // Asked before RemoveFeature, so that a refusal there can be put down to the file's layout.
  if (!open_.model().SequenceShown())
    SetStatus(kDescriptionShownFeatureNote);
  else if (open_.RemoveFeature(*index))
    SetStatus(QString::fromStdString(shown.key + " " + shown.Label()).trimmed() +
              " deleted; Undo in the main window brings it back.");
  else
    SetStatus("This file's layout has no feature table to write the change into.");
}

platform::Outcome MapWindow::ExportTo(const std::string& path) const {
  // Exports the view as it stands, at the layout's size and with the zoomed range, but without the
  // hover mark.
  return ExportMap(map_, view_->Layout(), path);
}

void MapWindow::PrintTo(QPrinter& printer) const {
  QPainter p(&printer);
  const MapLayout& m = view_->Layout();
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // The smaller ratio fits both sides: a 1000 x 500 layout on a 4000 x 3000 page has 4 and 6, and
  // is drawn at 4.
  const double scale = std::min(page.width() / m.width, page.height() / m.height);
  // Moved before scaling, so the shift is in page pixels; the map is centred across and kept at
  // the top.
  p.translate((page.width() - m.width * scale) / 2, 0);
  p.scale(scale, scale);
  PaintMap(p, map_, m);
}

void MapWindow::ExportCommand() {
  const QString svg = "SVG picture (*.svg)", png = "PNG picture (*.png)", pdf = "PDF document (*.pdf)";
  QString filter = svg;
  const QString base = QString::fromStdString(open_.document().fileDir + MapName(open_.document()));
  QString name = QFileDialog::getSaveFileName(this, "Export map", base + ".svg", svg + ";;" + png + ";;" + pdf, &filter);
  if (name.isEmpty()) return;
  // A name with no known ending gets that of the chosen filter: plasmid with the PNG filter
  // becomes plasmid.png. ExportMap goes by the ending and would refuse the bare name.
  if (!MapFormatOf(name.toStdString())) name += filter == png ? ".png" : filter == pdf ? ".pdf" : ".svg";
  if (platform::Outcome written = ExportTo(name.toStdString()); !written) {
    QMessageBox::warning(this, "Map", QString::fromStdString(written.message));
  } else {
    SetStatus("Written to " + name);
  }
}

void MapWindow::PrintCommand() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName("Map of " + QString::fromStdString(MapName(open_.document())));
  const MapLayout& m = view_->Layout();
  // Set before the dialog opens, so it starts from the orientation that suits the map's shape.
  printer.setPageOrientation(m.width > m.height ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle("Print map");
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

}  // namespace helixor
