/*
 * Aligns loaded reads to the open sequence and shows the result twice: as a scrolling drawing and
 * as a table of differences. Refresh recomputes the alignments, hands the view pointers to them
 * and then rebuilds the table, so both sides number reads by the same index. Edits to the text
 * lead back to Refresh through a timer, document changes directly. Choosing a table row moves the
 * view and the selection in the open sequence; a click in the view moves the selection too. The
 * view keeps sorted indexes per read, so a paint can jump to the first base on screen.
 */
#include "helixor/workbench/ui/trace_window.h"

#include <QAction>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "helixor/core/sequence_tables.h"
#include "platform/ui/busy_cursor.h"

namespace helixor {
namespace {

// Stands for "no position" in an insertion column and for "no call" in a deletion column.
constexpr size_t kNone = std::string::npos;
// ReadsBottom takes the chromatogram and quality heights off the viewport; the ruler, the sequence
// line and the read rows share what is left above.
constexpr int kRulerHeight = 16;
constexpr int kChromatogramHeight = 130;
constexpr int kQualityHeight = 28;

// The usual dye colours: A green, C blue, G black, T red.
const QColor kChannelColour[4] = {QColor(0, 160, 0), QColor(0, 0, 230), QColor(0, 0, 0), QColor(220, 0, 0)};

// Stores the value as a number and not as text, so the item's data stays numeric.
QTableWidgetItem* NumberItem(qulonglong value) {
  auto* item = new QTableWidgetItem;
  item->setData(Qt::DisplayRole, value);
  return item;
}

}  // namespace

// The fixed-width font gives every base the same column width, so a position turns into an x
// coordinate by one multiplication. The horizontal bar counts bases while the vertical one counts
// pixels. Either one repaints the whole viewport, because the ruler and chromatogram must follow
// the same first base as the rows.
TraceView::TraceView(QWidget* parent) : QAbstractScrollArea(parent) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  setFont(font);
  const QFontMetrics m(font);
  cw_ = m.horizontalAdvance('M') + 3;
  rowHeight_ = m.height() + 2;
  viewport()->setBackgroundRole(QPalette::Base);
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(1);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

// Keeps the pointers without copying, so the three objects must outlive their use here. Call it
// again whenever the alignments change: index_ is derived from them, and painting uses one row
// number for index_, reads and alignments alike.
void TraceView::SetData(const std::string* sequence, const std::vector<LoadedRead>* reads,
                        const std::vector<ReadAlignment>* alignments) {
  sequence_ = sequence;
  reads_ = reads;
  alignments_ = alignments;
  index_.assign(alignments ? alignments->size() : 0, {});
  for (size_t r = 0; r < index_.size(); ++r) {
    const ReadAlignment& a = (*alignments)[r];
    Index& ix = index_[r];
    size_t last = kNone;
    // An insertion has no position of its own and is filed under the last base before it. Columns
    // at 10, 11, none, 12 give the positions 10, 11, 12 and one insertion after 11. An insertion
    // ahead of the first placed base gets no mark.
    for (const AlignedColumn& c : a.columns) {
      if (c.position == kNone) {
        if (last != kNone) ix.insertionsAfter.push_back(last);
        continue;
      }
      ix.at.emplace_back(c.position, c.call);
      last = c.position;
    }
    // The painting code searches these lists by bisection, which needs them in ascending order.
    std::sort(ix.at.begin(), ix.at.end());
    std::sort(ix.insertionsAfter.begin(), ix.insertionsAfter.end());
    for (const ReadDifference& d : a.differences)
      if (d.kind != DifferenceKind::Insertion) ix.differences.push_back(d.position);
    std::sort(ix.differences.begin(), ix.differences.end());
  }
  // The current read is remembered by number, so it survives a new alignment as long as that
  // number still exists. With no reads left it becomes -1.
  if (current_ >= static_cast<int>(index_.size())) current_ = -1;
  UpdateBars();
  viewport()->update();
}

// Moves the view without emitting clicked, so a caller that reacts to that signal is not called
// back.
void TraceView::SetCurrent(int read, size_t position) {
  current_ = read;
  position_ = position;
  // The position comes to the middle of the view, the read's row into sight.
  const long long half = static_cast<long long>(VisibleCount() / 2);
  // With 80 bases visible, position 500 puts the bar at 460. Near the start the value is held at
  // 0, and the bar itself limits it at the far end.
  horizontalScrollBar()->setValue(static_cast<int>(std::max(0LL, static_cast<long long>(position) - half)));
  if (read >= 0) {
    // RowTop already has the scroll offset taken off; adding it back gives a place that does not
    // depend on the current scrolling.
    const int top = RowTop(read) + verticalScrollBar()->value();
    const int room = ReadsBottom() - 2 * rowHeight_ - kRulerHeight;
    if (top < verticalScrollBar()->value() || top > verticalScrollBar()->value() + room)
      verticalScrollBar()->setValue(std::max(0, top - room / 2));
  }
  viewport()->update();
}

size_t TraceView::FirstVisible() const { return static_cast<size_t>(horizontalScrollBar()->value()); }

// Counts whole columns to the right of the name gutter, and at least one, so a very narrow view
// still has a usable page step.
size_t TraceView::VisibleCount() const {
  return static_cast<size_t>(std::max(1, (viewport()->width() - gutter_) / cw_));
}

int TraceView::ReadsBottom() const { return viewport()->height() - kChromatogramHeight - kQualityHeight; }

// The first row starts below the ruler and the sequence line, which stay put while the rows scroll
// under them.
int TraceView::RowTop(int row) const {
  return kRulerHeight + rowHeight_ * (row + 1) + 4 - verticalScrollBar()->value();
}

// Must run after a change of the data or of the viewport size, since both ranges depend on them. A
// sequence of 1000 bases with 80 visible gives 0 to 920, so the last base can just reach the right
// edge.
void TraceView::UpdateBars() {
  const size_t n = sequence_ ? sequence_->size() : 0;
  const size_t shown = VisibleCount();
  // Positions fit an int: a scroll bar holds one per base of sequences up to 2^31.
  horizontalScrollBar()->setRange(0, static_cast<int>(std::min<size_t>(n > shown ? n - shown : 0, 0x7fffffff)));
  horizontalScrollBar()->setPageStep(static_cast<int>(shown));
  const int rows = static_cast<int>(index_.size());
  const int room = std::max(0, ReadsBottom() - kRulerHeight - rowHeight_ - 4);
  // Pixels by which the rows exceed their room: 20 rows of 18 pixels in a room of 200 give a range
  // of 160.
  verticalScrollBar()->setRange(0, std::max(0, rows * rowHeight_ - room));
  verticalScrollBar()->setPageStep(std::max(1, room));
}

void TraceView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateBars();
}

// Clicks in the name gutter or past the end of the sequence do nothing. A click outside the read
// rows, such as in the chromatogram, changes the position but keeps the current read.
void TraceView::mousePressEvent(QMouseEvent* e) {
  if (!sequence_ || e->position().x() < gutter_) return;
  // With a gutter of 140, columns of 10 and first base 100, a click at x 165 is 2.5 columns in and
  // gives position 102.
  const size_t position = FirstVisible() + static_cast<size_t>((e->position().x() - gutter_) / cw_);
  if (position >= sequence_->size()) return;
  int read = current_;
  const int y = static_cast<int>(e->position().y());
  if (y < ReadsBottom()) {
    const int row = (y + verticalScrollBar()->value() - kRulerHeight - rowHeight_ - 4) / rowHeight_;
    // The test on y keeps a click on the ruler or the sequence line from choosing a row that has
    // scrolled beneath them.
    if (y >= kRulerHeight + rowHeight_ + 4 && row >= 0 && row < static_cast<int>(index_.size())) read = row;
  }
  current_ = read;
  position_ = position;
  viewport()->update();
  emit clicked(read, position);
}

// Paints from back to front: the column of the current position, ruler, sequence, read rows, then
// the chromatogram. The fill of the current row comes later than the column's and so covers it
// there.
void TraceView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().base());
  paintedPositions_ = paintedRows_ = 0;
  if (!sequence_ || sequence_->empty()) {
    p.drawText(viewport()->rect(), Qt::AlignCenter, "No sequence is open.");
    return;
  }
  const std::string& seq = *sequence_;
  const size_t first = FirstVisible();
  // One column more than fits whole, so that the partly visible base at the right edge is painted
  // as well.
  const size_t last = std::min(seq.size(), first + VisibleCount() + 1);
  const int ascent = fontMetrics().ascent();
  const int readsBottom = ReadsBottom();
  // The current position's column.
  if (position_ >= first && position_ < last)
    p.fillRect(gutter_ + static_cast<int>(position_ - first) * cw_, 0, cw_, viewport()->height(),
               QColor(255, 250, 200));
  // Ruler: a mark every 10 bases, the 1-based number every 50 where it fits.
  p.setPen(palette().text().color());
  // Positions count from 0 and the ruler from 1: position 49 carries the label 50.
  for (size_t pos = first; pos < last; ++pos) {
    const int x = gutter_ + static_cast<int>(pos - first) * cw_;
    if ((pos + 1) % 10 == 0) p.drawLine(x + cw_ / 2, kRulerHeight - 4, x + cw_ / 2, kRulerHeight);
    if ((pos + 1) % 50 == 0) p.drawText(x - 20, 0, 40 + cw_, kRulerHeight - 3, Qt::AlignHCenter | Qt::AlignBottom,
                                        QString::number(pos + 1));
  }
  const int seqTop = kRulerHeight;
  p.drawText(4, seqTop + ascent, "sequence");
  for (size_t pos = first; pos < last; ++pos)
    p.drawText(gutter_ + static_cast<int>(pos - first) * cw_ + 1, seqTop + ascent, QString(QChar(seq[pos])));
  paintedPositions_ = last - first;

  // The read rows in sight, clipped above the chromatogram.
  p.save();
  // A row scrolled halfway out would otherwise be drawn over the sequence line or into the
  // chromatogram.
  p.setClipRect(0, seqTop + rowHeight_ + 2, viewport()->width(), readsBottom - seqTop - rowHeight_ - 2);
  for (size_t r = 0; r < index_.size(); ++r) {
    const int top = RowTop(static_cast<int>(r));
    if (top + rowHeight_ < seqTop + rowHeight_ || top > readsBottom) continue;
    ++paintedRows_;
    const ReadAlignment& a = (*alignments_)[r];
    const LoadedRead& read = (*reads_)[r];
    if (static_cast<int>(r) == current_) p.fillRect(0, top, viewport()->width(), rowHeight_, QColor(230, 238, 255));
    p.setPen(a.aligned ? palette().text().color() : QColor(150, 150, 150));
    const QString name = QString::fromStdString((a.reverse ? "< " : "> ") + a.name);
    p.drawText(QRect(4, top, gutter_ - 8, rowHeight_), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(name, Qt::ElideRight, gutter_ - 8));
    // An unaligned read shows only its name, in grey; the reason appears in the chromatogram area
    // once the read is current.
    if (!a.aligned) continue;
    const Index& ix = index_[r];
    // Pairs compare by position first, and 0 is the smallest call, so this finds the first entry
    // at or after the left edge.
    auto it = std::lower_bound(ix.at.begin(), ix.at.end(), std::make_pair(first, size_t{0}));
    for (; it != ix.at.end() && it->first < last; ++it) {
      const int x = gutter_ + static_cast<int>(it->first - first) * cw_;
      // The dash stays for a deletion, where the sequence has a base and the read has no call.
      char shown = '-';
      if (it->second != kNone && it->second < read.input.calls.size()) {
        shown = read.input.calls[it->second];
        // Calls are indexed in the read's own direction, so the letter of a reverse read must be
        // complemented to match the sequence above. Reversing a string of one letter changes
        // nothing, which leaves just the complement: a called A is shown as T.
        if (a.reverse) {
          std::string one(1, shown);
          ReverseComplement(one);
          shown = one[0];
        }
      }
      const bool differs = std::binary_search(ix.differences.begin(), ix.differences.end(), it->first);
      if (differs) p.fillRect(x, top, cw_, rowHeight_, QColor(255, 170, 170));
      // Calls below quality 20 turn grey, the same limit at which the quality bars turn red.
      // Without qualities no base counts as low.
      const bool low = it->second != kNone && read.input.hasQualities && it->second < read.input.qualities.size() &&
                       read.input.qualities[it->second] < 20;
      p.setPen(low ? QColor(150, 150, 150) : palette().text().color());
      // A base that agrees is a dot, so that the differences stand out.
      const QChar letter = differs || shown == '-' ? QChar(shown) : QChar('.');
      p.drawText(x + 1, top + ascent, QString(letter));
    }
    p.setPen(QPen(QColor(140, 0, 200), 2));
    auto ins = std::lower_bound(ix.insertionsAfter.begin(), ix.insertionsAfter.end(), first);
    for (; ins != ix.insertionsAfter.end() && *ins < last; ++ins) {
      // The mark stands on the right edge of the base before the insertion. With first base 100, a
      // gutter of 140 and columns of 10, an insertion after position 105 is drawn at x 200.
      // Several inserted bases at one place share a single mark.
      const int x = gutter_ + static_cast<int>(*ins - first + 1) * cw_;
      p.drawLine(x, top + 1, x, top + rowHeight_ - 1);
    }
  }
  p.restore();
  p.setPen(QColor(180, 180, 180));
  p.drawLine(0, readsBottom, viewport()->width(), readsBottom);
  PaintChromatogram(p, first, last, readsBottom + 2, kChromatogramHeight - 4);
}

// Draws the current read alone, on the same columns as the rows above. Without a current read, an
// alignment or usable samples it writes the reason and stops. The quality bars come before the
// test for samples, so a read with qualities but no trace still shows them.
void TraceView::PaintChromatogram(QPainter& p, size_t first, size_t last, int top, int height) {
  const int qualityTop = top + height + 2;
  if (current_ < 0 || current_ >= static_cast<int>(index_.size())) {
    p.setPen(QColor(120, 120, 120));
    p.drawText(QRect(0, top, viewport()->width(), height), Qt::AlignCenter,
               index_.empty() ? "Add reads to align them to the sequence." : "Choose a read or a difference.");
    return;
  }
  const ReadAlignment& a = (*alignments_)[current_];
  const LoadedRead& read = (*reads_)[current_];
  const Trace& t = read.trace;
  p.setPen(palette().text().color());
  p.drawText(QRect(4, top, gutter_ - 8, 2 * rowHeight_), Qt::AlignLeft | Qt::AlignTop,
             fontMetrics().elidedText(QString::fromStdString(a.name), Qt::ElideRight, gutter_ - 8));
  if (!a.aligned) {
    p.drawText(QRect(gutter_, top, viewport()->width() - gutter_, height), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromStdString("Not aligned: " + a.why + "."));
    return;
  }
  const Index& ix = index_[current_];
  auto begin = std::lower_bound(ix.at.begin(), ix.at.end(), std::make_pair(first, size_t{0}));
  auto end = begin;
  while (end != ix.at.end() && end->first < last) ++end;
  // Quality as bars under each base, full height at Q60.
  for (auto it = begin; it != end; ++it) {
    if (it->second == kNone || !read.input.hasQualities || it->second >= read.input.qualities.size()) continue;
    const int q = std::min<int>(60, read.input.qualities[it->second]);
    const int x = gutter_ + static_cast<int>(it->first - first) * cw_;
    // The bars have 24 pixels, so quality 30 gives a height of 12; values above 60 are cut to 60.
    const int h = q * (kQualityHeight - 4) / 60;
    p.fillRect(x + 1, qualityTop + (kQualityHeight - 4 - h), cw_ - 2, h,
               q < 20 ? QColor(230, 150, 150) : QColor(120, 160, 220));
  }
  // Each call needs its own peak, because the drawing finds the samples of a base through the peak
  // of its call.
  const bool samples = !t.channels[0].empty() && t.peaks.size() == t.calls.size();
  if (!samples) {
    p.setPen(QColor(120, 120, 120));
    p.drawText(QRect(gutter_, top, viewport()->width() - gutter_, height), Qt::AlignCenter,
               t.kind == TraceKind::None ? "This read has no trace." : "This trace holds no readable channels.");
    return;
  }
  // The first channel sets the sample count for all four, so the others must be at least as long.
  const size_t points = t.channels[0].size();
  // The samples under the base of call c: from halfway to its neighbour's peak on each side.
  auto sampleSpan = [&](size_t c) -> std::pair<double, double> {
    // Peaks at 100, 112 and 126 give the middle call the span 106 to 119. The first and last calls
    // lack a neighbour on one side and reach 6 samples outwards instead, held within the trace.
    const double here = t.peaks[c];
    const double before = c > 0 ? (t.peaks[c - 1] + here) / 2.0 : std::max(0.0, here - 6);
    const double after =
        c + 1 < t.peaks.size() ? (t.peaks[c + 1] + here) / 2.0 : std::min<double>(points - 1, here + 6);
    return {before, after};
  };
  // Scaled to the highest peak in sight.
  uint16_t top_value = 1;
  // The scale starts at 1, so a stretch of zero samples does not lead to a division by zero below.
  // It is recomputed at each paint and therefore changes with scrolling.
  for (auto it = begin; it != end; ++it) {
    if (it->second == kNone || it->second >= t.peaks.size()) continue;
    const auto [lo, hi] = sampleSpan(it->second);
    for (size_t s = static_cast<size_t>(lo); s <= static_cast<size_t>(hi) && s < points; ++s)
      for (const auto& ch : t.channels) top_value = std::max(top_value, ch[s]);
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int ch = 0; ch < 4; ++ch) {
    // A reverse read is drawn on the sequence's strand: complementary dyes, samples backwards.
    const int source = a.reverse ? 3 - ch : ch;
    // Channels are ordered A, C, G, T, so 3 - ch swaps A with T and C with G.
    const std::vector<uint16_t>& v = t.channels[source];
    QPainterPath path;
    bool open = false;
    size_t previous = kNone;
    for (auto it = begin; it != end; ++it) {
      // A closed path makes the next drawn base begin with moveTo, so no line bridges a base that
      // has no signal.
      if (it->second == kNone || it->second >= t.peaks.size() ||
          (previous != kNone && it->first != previous + 1)) {
        open = false;  // a deletion or a gap breaks the line
      }
      previous = it->first;
      if (it->second == kNone || it->second >= t.peaks.size()) continue;
      const auto [lo, hi] = sampleSpan(it->second);
      const int x0 = gutter_ + static_cast<int>(it->first - first) * cw_;
      // About one point per sample: the span 106 to 119 gives 13 steps. At least two steps keep a
      // very short span from collapsing to a single point.
      const int steps = std::max(2, static_cast<int>(hi - lo));
      for (int k = 0; k <= steps; ++k) {
        const double frac = static_cast<double>(k) / steps;
        // Columns run left to right along the sequence, while a reverse read was recorded the
        // other way, so its span is walked from the high end to the low one.
        const double s = a.reverse ? hi - frac * (hi - lo) : lo + frac * (hi - lo);
        const size_t si = std::min(points - 1, static_cast<size_t>(s));
        // Every span is stretched or squeezed to one column, which keeps the peaks under their
        // letters however unevenly the trace was spaced.
        const double x = x0 + frac * cw_;
        // Zero lies on the bottom edge and the highest value in sight 4 pixels below the top.
        const double y = top + height - static_cast<double>(v[si]) * (height - 4) / top_value;
        if (!open) {
          path.moveTo(x, y);
          open = true;
        } else {
          path.lineTo(x, y);
        }
      }
    }
    p.setPen(QPen(kChannelColour[ch], 1.2));
    p.drawPath(path);
  }
  p.restore();
}

// Builds the widgets first, then subscribes, and calls Refresh last, since that writes to the
// view, the table and both labels. Refresh also runs with no reads, so the summary and the empty
// view are filled from the start.
TraceWindow::TraceWindow(OpenSequence& open, QWidget* parent) : QMainWindow(parent), open_(open) {
  setObjectName("AlignReads");
  setWindowTitle("Align reads");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton("Add reads...", central);
  auto* clear = new QPushButton("Remove all", central);
  summary_ = new QLabel(central);
  buttons->addWidget(add);
  buttons->addWidget(clear);
  buttons->addWidget(summary_, 1);
  layout->addLayout(buttons);
  auto* split = new QSplitter(Qt::Horizontal, central);
  view_ = new TraceView(split);
  list_ = new QTableWidget(0, ColumnCount, split);
  list_->setHorizontalHeaderLabels({"Read", "Position", "Kind", "Ref", "Base", "Quality", "Feature", "Effect"});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setWordWrap(false);
  split->addWidget(view_);
  split->addWidget(list_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);
  unmatched_ = new QLabel(central);
  unmatched_->setWordWrap(true);
  layout->addWidget(unmatched_);
  setCentralWidget(central);
  resize(1100, 640);

  QMenu* menu = menuBar()->addMenu("&Reads");
  menu->addAction("&Add reads...", this, [this] { ChooseFiles(); })->setShortcut(QKeySequence::Open);
  menu->addAction("&Next difference", this, [this] { NextDifference(); })->setShortcut(QKeySequence(Qt::Key_F3));
  menu->addAction("&Previous difference", this, [this] { PreviousDifference(); })
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  menu->addAction("Align &again", this, [this] { Refresh(); })->setShortcut(QKeySequence::Refresh);
  menu->addAction("&Remove all reads", this, [this] { ClearReads(); });
  menu->addSeparator();
  menu->addAction("&Close", this, [this] { close(); })->setShortcut(QKeySequence::Close);

  connect(add, &QPushButton::clicked, this, [this] { ChooseFiles(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearReads(); });
  // Both signals are needed: moving by keyboard changes the current cell without a click, and a
  // click on the row that is already current changes no cell but should bring the view back to it.
  connect(list_, &QTableWidget::cellClicked, this, [this](int r, int) { ShowDifference(r); });
  connect(list_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
    // The row is -1 when the table loses its current cell.
    if (r >= 0) ShowDifference(r);
  });
  connect(view_, &TraceView::clicked, this, [this](int, size_t position) {
    if (!open_.Select(Selection{position, 1})) unmatched_->setText(kDescriptionShownNote);
  });

  pending_ = new QTimer(this);
  pending_->setSingleShot(true);
  pending_->setInterval(400);  // typing in the sequence box aligns again once it pauses
  connect(pending_, &QTimer::timeout, this, [this] { Refresh(); });
  EditListener edits;
  edits.textChanged = [this](const TextChange&) {
    if (reads_.empty()) return;
    // Each start restarts the countdown, so a burst of edits ends in one alignment. A hidden
    // window skips the work; ToolWindows refreshes it when it is shown again.
    if (isVisible()) pending_->start();
    else stale_ = true;
  };
  // Clearing the flag keeps the destructor from unsubscribing from a source that has already let
  // go of this listener. The document listener below has its own flag, because either may be
  // detached first.
  edits.detached = [this] { editAttached_ = false; };
  editListener_ = open_.model().Subscribe(std::move(edits));
  editAttached_ = true;
  DocumentListener document;
  document.changed = [this](unsigned changes) {
    // Other kinds of change do not affect the alignment and are ignored.
    if (!(changes & (kRecordsChanged | kTopologyChanged | kHeaderChanged | kSettingsChanged))) return;
    if (isVisible()) Refresh();
    else stale_ = true;
  };
  document.detached = [this] { attached_ = false; };
  listener_ = open_.Subscribe(std::move(document));
  attached_ = true;
  Refresh();
}

TraceWindow::~TraceWindow() {
  if (editAttached_) open_.model().Unsubscribe(editListener_);
  if (attached_) open_.Unsubscribe(listener_);
}

// Aligns all reads from scratch. SetData must follow every new alignments_, because the view's
// index and the pointers it paints from have to agree; FillList then rebuilds the rows from the
// same result.
void TraceWindow::Refresh() {
  stale_ = false;
  {
    platform::BusyCursor busy;
    alignments_ = AlignReads(open_.Sequence(), open_.document().topology, open_.Features(), open_.Code().Table(),
                             ReadInputs(reads_));
  }
  view_->SetData(&open_.Sequence(), &reads_, &alignments_);
  FillList();
}

// A file that fails does not stop the others. The alignment runs once after the last file rather
// than once for each.
QStringList TraceWindow::AddReadFiles(const QStringList& paths) {
  QStringList failed;
  for (const QString& path : paths) {
    platform::Result<std::vector<LoadedRead>> got = LoadReads(path.toStdString());
    if (!got) {
      failed << QString::fromStdString(got.message());
      continue;
    }
    for (LoadedRead& r : got.value()) reads_.push_back(std::move(r));
  }
  Refresh();
  // Has to come after Refresh, because FillList overwrites this label. The failures go first and
  // the notes on unaligned reads are kept beneath them.
  if (!failed.isEmpty())
    unmatched_->setText(failed.join("\n") + (unmatched_->text().isEmpty() ? "" : "\n" + unmatched_->text()));
  return failed;
}

void TraceWindow::ClearReads() {
  reads_.clear();
  Refresh();
}

void TraceWindow::ChooseFiles() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, "Add reads", QString(),
      "Traces (*.ab1 *.abi *.ab1.gz *.scf *.scf.gz);;Sequence files (*.fasta *.fa *.seq *.txt *.gb *.embl);;"
      "All files (*)");
  if (!paths.isEmpty()) AddReadFiles(paths);
}

QString TraceWindow::Summary() const { return summary_->text(); }

// Rebuilds rows_ and the table together: table row i shows rows_[i], and ShowDifference relies on
// that, so the table must not be reordered by itself.
void TraceWindow::FillList() {
  rows_.clear();
  for (size_t a = 0; a < alignments_.size(); ++a)
    for (size_t d = 0; d < alignments_[a].differences.size(); ++d) rows_.emplace_back(a, d);
  // Along the sequence, then by read.
  std::stable_sort(rows_.begin(), rows_.end(), [this](const auto& x, const auto& y) {
    return alignments_[x.first].differences[x.second].position < alignments_[y.first].differences[y.second].position;
  });
  // Without this, changes of the current cell during the rebuild would call ShowDifference on a
  // half-filled table.
  const QSignalBlocker block(list_);
  list_->clearContents();
  list_->setRowCount(static_cast<int>(rows_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) {
    const ReadAlignment& a = alignments_[rows_[i].first];
    const ReadDifference& d = a.differences[rows_[i].second];
    const int r = static_cast<int>(i);
    list_->setItem(r, ReadColumn, new QTableWidgetItem(QString::fromStdString(a.name)));
    list_->setItem(r, PositionColumn, NumberItem(d.position + 1));
    list_->setItem(r, KindColumn, new QTableWidgetItem(DifferenceKindName(d.kind)));
    list_->setItem(r, ReferenceColumn, new QTableWidgetItem(QString(QChar(d.reference))));
    list_->setItem(r, BaseColumn, new QTableWidgetItem(QString(QChar(d.read))));
    list_->setItem(r, QualityColumn, NumberItem(static_cast<qulonglong>(d.quality)));
    list_->setItem(r, FeatureColumn, new QTableWidgetItem(QString::fromStdString(d.feature)));
    list_->setItem(r, EffectColumn, new QTableWidgetItem(QString::fromStdString(d.effect)));
  }
  list_->resizeColumnsToContents();
  const AlignmentSummary s = Summarize(alignments_, open_.Sequence().size());
  summary_->setText(QString("%1 of %2 reads aligned, %3 of %4 bases covered, %5 differences, %6 low-quality bases")
                        .arg(s.aligned)
                        .arg(s.reads)
                        .arg(s.covered)
                        .arg(open_.Sequence().size())
                        .arg(s.differences)
                        .arg(s.lowQualityBases));
  QStringList notes;
  for (const ReadAlignment& a : alignments_)
    if (!a.aligned) notes << QString::fromStdString(a.name + ": not aligned: " + a.why + ".");
  unmatched_->setText(notes.join("\n"));
}

// The common path for clicks, keys and the menu: it moves the view, then the table's current row,
// then the selection in the open sequence. Rows outside the list are ignored.
void TraceWindow::ShowDifference(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const auto [a, d] = rows_[static_cast<size_t>(row)];
  const ReadDifference& diff = alignments_[a].differences[d];
  view_->SetCurrent(static_cast<int>(a), diff.position);
  if (list_->currentRow() != row) {
    // Setting the cell would otherwise emit currentCellChanged and run this method a second time.
    const QSignalBlocker block(list_);
    list_->setCurrentCell(row, 0);
  }
  if (!open_.Select(Selection{diff.position, 1})) unmatched_->setText(kDescriptionShownNote);
}

// With no current row, currentRow is -1, so the first call goes to row 0. On the last row it stays
// there and shows it again.
void TraceWindow::NextDifference() {
  if (rows_.empty()) return;
  ShowDifference(std::min(list_->currentRow() + 1, static_cast<int>(rows_.size()) - 1));
}

void TraceWindow::PreviousDifference() {
  if (rows_.empty()) return;
  // Stops at the first row, and also goes there when no row is current.
  ShowDifference(std::max(list_->currentRow() - 1, 0));
}

}  // namespace helixor
