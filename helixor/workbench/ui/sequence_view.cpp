#include "helixor/workbench/ui/sequence_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/text_codec.h"

namespace helixor {

const std::string SequenceView::kEmpty;

namespace {

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

SequenceView::SequenceView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  QFont f(QStringLiteral("Courier New"), 12);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  setFont(f);
  updateMetrics();

  const int flash = QApplication::cursorFlashTime();
  blink_.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    viewport()->update(caretRect().adjusted(-2, -2, 2, 2));
  });
  dragScroll_.setInterval(50);
  connect(&dragScroll_, &QTimer::timeout, this, &SequenceView::autoScroll);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  updateScrollRange();
}

void SequenceView::setDocument(const std::string* text) {
  text_ = text ? text : &kEmpty;
  documentChanged();
}

void SequenceView::documentChanged() {
  const size_t n = text_->size();
  caret_ = std::min(caret_, n);
  anchor_ = std::min(anchor_, n);
  updateScrollRange();
  viewport()->update();
}

void SequenceView::setLettersPerRow(int letters) {
  const int v = std::max(1, letters);
  if (v == perRow_) return;
  perRow_ = v;
  updateScrollRange();
  ensureCaretVisible();
  viewport()->update();
}

void SequenceView::setTextLeft(int pixels) {
  textLeft_ = pixels;
  updateScrollRange();
  viewport()->update();
}

void SequenceView::setSelection(size_t start, size_t length) {
  const size_t n = text_->size();
  rowEndAffinity_ = false;
  anchor_ = std::min(start, n);
  caret_ = std::min(n, anchor_ + std::min(length, n - anchor_));
  ensureCaretVisible();
  restartBlink();
  viewport()->update();
  emit selectionMoved();
}

void SequenceView::selectAll() { setSelection(0, text_->size()); }

size_t SequenceView::rowCount() const {
  const size_t n = text_->size();
  const size_t per = static_cast<size_t>(perRow_);
  return std::max<size_t>(1, (n + per - 1) / per);
}

int SequenceView::visibleRows() const { return std::max(1, viewport()->height() / std::max(1, rowHeight_)); }

int SequenceView::firstVisibleRow() const { return verticalScrollBar()->value(); }

bool SequenceView::drawnAtRowEnd(size_t offset) const {
  const size_t n = text_->size();
  const size_t per = static_cast<size_t>(perRow_);
  // A caret between two rows shows after the last letter when End or a click put it there,
  // and always at the end of a text that fills its last row.
  return offset > 0 && offset % per == 0 && (offset == n || (offset == caret_ && rowEndAffinity_));
}

size_t SequenceView::rowStartOf(size_t offset) const {
  const size_t per = static_cast<size_t>(perRow_);
  size_t start = (offset / per) * per;
  if (drawnAtRowEnd(offset)) start -= per;
  return start;
}

QPoint SequenceView::positionOf(size_t offset) const {
  const size_t per = static_cast<size_t>(perRow_);
  size_t row = offset / per;
  size_t col = offset % per;
  if (drawnAtRowEnd(offset)) {
    row -= 1;
    col = per;
  }
  const double x0 = textLeft_ - viewport()->x() - horizontalScrollBar()->value();
  const int x = static_cast<int>(std::lround(x0 + static_cast<double>(col) * letterWidth_));
  const int64_t y = (static_cast<int64_t>(row) - firstVisibleRow()) * rowHeight_;
  return QPoint(x, static_cast<int>(std::clamp<int64_t>(y, -1000000, 1000000)));
}

QRect SequenceView::caretRect() const {
  const QPoint p = positionOf(caret_);
  return QRect(p.x(), p.y(), 2, rowHeight_);
}

size_t SequenceView::offsetAt(const QPoint& pos) const {
  const size_t n = text_->size();
  const int64_t rowOnScreen = pos.y() < 0 ? -1 - (-pos.y() - 1) / rowHeight_ : pos.y() / rowHeight_;
  const int64_t row = std::clamp<int64_t>(firstVisibleRow() + rowOnScreen, 0, static_cast<int64_t>(rowCount()) - 1);
  const double x0 = textLeft_ - viewport()->x() - horizontalScrollBar()->value();
  const double col = std::round((pos.x() - x0) / letterWidth_);
  const size_t c = static_cast<size_t>(std::clamp(col, 0.0, static_cast<double>(perRow_)));
  return std::min(n, static_cast<size_t>(row) * static_cast<size_t>(perRow_) + c);
}

void SequenceView::updateMetrics() {
  QFontMetricsF fm(font());
  letterWidth_ = std::max(1.0, fm.horizontalAdvance(QLatin1Char('M')));
  rowHeight_ = std::max(1, static_cast<int>(std::ceil(fm.height())));
  ascent_ = static_cast<int>(std::ceil(fm.ascent()));
}

void SequenceView::updateScrollRange() {
  const int64_t rows = static_cast<int64_t>(rowCount());
  const int vis = visibleRows();
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, static_cast<int>(std::clamp<int64_t>(rows - vis, 0, INT32_MAX)));
  v->setPageStep(vis);
  v->setSingleStep(1);
  const int content = static_cast<int>(std::ceil(textLeft_ + (perRow_ + 1) * letterWidth_));
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, content - viewport()->width()));
  h->setPageStep(std::max(1, viewport()->width()));
  h->setSingleStep(std::max(1, static_cast<int>(letterWidth_)));
}

void SequenceView::ensureCaretVisible() {
  const size_t row = rowStartOf(caret_) / static_cast<size_t>(perRow_);
  const int64_t first = firstVisibleRow();
  const int vis = visibleRows();
  if (static_cast<int64_t>(row) < first)
    verticalScrollBar()->setValue(static_cast<int>(row));
  else if (static_cast<int64_t>(row) >= first + vis)
    verticalScrollBar()->setValue(static_cast<int>(static_cast<int64_t>(row) - vis + 1));
  const QRect r = caretRect();
  QScrollBar* h = horizontalScrollBar();
  if (r.left() < 0)
    h->setValue(h->value() + r.left());
  else if (r.right() > viewport()->width())
    h->setValue(h->value() + r.right() - viewport()->width() + 1);
}

void SequenceView::restartBlink() {
  caretOn_ = true;
  if (hasFocus()) blink_.start();
}

void SequenceView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const QPalette& pal = palette();
  p.fillRect(e->rect(), pal.brush(QPalette::Base));
  p.setFont(font());

  const std::string& text = *text_;
  const size_t n = text.size();
  const size_t per = static_cast<size_t>(perRow_);
  const size_t selA = selectionStart();
  const size_t selB = selA + selectionLength();
  const int64_t first = firstVisibleRow();
  const int64_t rowFrom = first + std::max(0, e->rect().top()) / rowHeight_;
  const int64_t rowTo = std::min<int64_t>(static_cast<int64_t>(rowCount()) - 1, first + e->rect().bottom() / rowHeight_);
  const double x0 = textLeft_ - viewport()->x() - horizontalScrollBar()->value();
  const QColor textColour = pal.color(QPalette::Text);
  const QColor selText = pal.color(QPalette::HighlightedText);

  // Only the rows the dirty rectangle touches are turned into strings and drawn.
  for (int64_t row = rowFrom; row <= rowTo; ++row) {
    const size_t start = static_cast<size_t>(row) * per;
    if (start >= n) break;
    const size_t len = std::min(per, n - start);
    const int y = static_cast<int>((row - first) * rowHeight_);
    const size_t a = std::clamp(selA, start, start + len);
    const size_t b = std::clamp(selB, start, start + len);
    auto piece = [&](size_t from, size_t to, const QColor& colour) {
      if (from >= to) return;
      const double x = x0 + static_cast<double>(from - start) * letterWidth_;
      p.setPen(colour);
      p.drawText(QPointF(x, y + ascent_), QString::fromLatin1(text.data() + from, static_cast<qsizetype>(to - from)));
    };
    if (a < b) {
      const double xa = x0 + static_cast<double>(a - start) * letterWidth_;
      const double xb = x0 + static_cast<double>(b - start) * letterWidth_;
      p.fillRect(QRectF(xa, y, xb - xa, rowHeight_), pal.brush(QPalette::Highlight));
    }
    piece(start, a, textColour);
    piece(a, b, selText);
    piece(b, start + len, textColour);
  }

  if (hasFocus() && caretOn_) p.fillRect(caretRect(), textColour);
}

bool SequenceView::isShortcutWeHandle(const QKeyEvent* e) const {
  const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool ctrl = mods & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
      return !(mods & (Qt::AltModifier | Qt::MetaModifier));
    case Qt::Key_Delete:
      return mods == Qt::NoModifier;  // Shift+Del belongs to the menu's "delete"
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V:
      return mods == Qt::ControlModifier;
    case Qt::Key_Insert:
      return mods == Qt::ControlModifier || mods == Qt::ShiftModifier;
    default:
      break;
  }
  if (ctrl || (mods & (Qt::AltModifier | Qt::MetaModifier))) return false;
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).isPrint();
}

bool SequenceView::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (isShortcutWeHandle(ke)) {
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void SequenceView::moveCaret(size_t to, bool extend, bool rowEnd) {
  caret_ = std::min(to, text_->size());
  rowEndAffinity_ = rowEnd;
  if (!extend) anchor_ = caret_;
  ensureCaretVisible();
  restartBlink();
  viewport()->update();
  emit selectionMoved();
}

void SequenceView::offer(EditKind kind, size_t offset, size_t removed, std::string inserted) {
  if (!editHandler) return;
  editHandler(ViewEdit{kind, offset, removed, std::move(inserted)});
  restartBlink();
}

void SequenceView::insertTyped(const QString& text, EditKind kind) {
  offer(kind, selectionStart(), selectionLength(), platform::EncodeFromDisplay(text));
}

void SequenceView::copyToClipboard() const {
  if (selectionLength() == 0) return;
  QGuiApplication::clipboard()->setText(
      QString::fromLatin1(text_->data() + selectionStart(), static_cast<qsizetype>(selectionLength())));
}

void SequenceView::keyPressEvent(QKeyEvent* e) {
  emit keyAboutToBeHandled(e->key(), e->text());

  const auto mods = e->modifiers();
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & (Qt::AltModifier | Qt::MetaModifier);
  const size_t n = text_->size();
  const size_t per = static_cast<size_t>(perRow_);
  const size_t rowStart = rowStartOf(caret_);

  if (ctrl && !alt) {
    switch (e->key()) {
      case Qt::Key_C:
      case Qt::Key_Insert:
        if (!shift) copyToClipboard();
        return;
      case Qt::Key_X:
        if (selectionLength() > 0) {
          copyToClipboard();
          offer(EditKind::Cut, selectionStart(), selectionLength(), {});
        }
        return;
      case Qt::Key_V:
        offer(EditKind::Paste, selectionStart(), selectionLength(),
              platform::EncodeFromDisplay(QGuiApplication::clipboard()->text()));
        return;
      case Qt::Key_Z:
        if (undoHandler) undoHandler();
        return;
      case Qt::Key_A:
        selectAll();
        return;
      default:
        break;
    }
  }
  if (shift && !ctrl && e->key() == Qt::Key_Insert) {
    offer(EditKind::Paste, selectionStart(), selectionLength(),
          platform::EncodeFromDisplay(QGuiApplication::clipboard()->text()));
    return;
  }

  switch (e->key()) {
    case Qt::Key_Left:
      if (ctrl) {
        size_t i = caret_;
        while (i > 0 && !IsWordByte((*text_)[i - 1])) --i;
        while (i > 0 && IsWordByte((*text_)[i - 1])) --i;
        moveCaret(i, shift);
      } else if (!shift && selectionLength() > 0) {
        moveCaret(selectionStart(), false);
      } else {
        moveCaret(caret_ > 0 ? caret_ - 1 : 0, shift);
      }
      return;
    case Qt::Key_Right:
      if (ctrl) {
        size_t i = caret_;
        while (i < n && IsWordByte((*text_)[i])) ++i;
        while (i < n && !IsWordByte((*text_)[i])) ++i;
        moveCaret(i, shift);
      } else if (!shift && selectionLength() > 0) {
        moveCaret(selectionStart() + selectionLength(), false);
      } else {
        moveCaret(caret_ + 1, shift);
      }
      return;
    case Qt::Key_Up:
      moveCaret(rowStart >= per ? caret_ - per : caret_, shift, rowEndAffinity_);
      return;
    case Qt::Key_Down:
      moveCaret(caret_ + per <= n ? caret_ + per : n, shift, rowEndAffinity_);
      return;
    case Qt::Key_Home:
      moveCaret(ctrl ? 0 : rowStart, shift);
      return;
    case Qt::Key_End:
      moveCaret(ctrl ? n : std::min(n, rowStart + per), shift, !ctrl);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const size_t step = static_cast<size_t>(visibleRows()) * per;
      const int pageRows = visibleRows();
      QScrollBar* v = verticalScrollBar();
      if (e->key() == Qt::Key_PageUp) {
        v->setValue(v->value() - pageRows);
        moveCaret(caret_ >= step ? caret_ - step : caret_ % per, shift);
      } else {
        v->setValue(v->value() + pageRows);
        moveCaret(caret_ + step <= n ? caret_ + step : n, shift);
      }
      return;
    }
    case Qt::Key_Backspace:
      if (alt) break;
      if (selectionLength() > 0)
        offer(EditKind::Backspace, selectionStart(), selectionLength(), {});
      else if (caret_ > 0)
        offer(EditKind::Backspace, caret_ - 1, 1, {});
      return;
    case Qt::Key_Delete:
      if (mods != Qt::NoModifier && mods != Qt::KeypadModifier) break;
      if (selectionLength() > 0)
        offer(EditKind::Delete, selectionStart(), selectionLength(), {});
      else if (caret_ < n)
        offer(EditKind::Delete, caret_, 1, {});
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A multi-line box takes the line break; the filter then refuses it with a beep.
      if (!ctrl && !alt) {
        offer(EditKind::Typed, selectionStart(), selectionLength(), "\r\n");
        return;
      }
      break;
    default:
      break;
  }

  const QString t = e->text();
  if (!ctrl && !alt && !t.isEmpty() && t.at(0).isPrint()) {
    insertTyped(t, EditKind::Typed);
    return;
  }
  e->ignore();
}

void SequenceView::publishSelection() const {
  QClipboard* cb = QGuiApplication::clipboard();
  if (selectionLength() == 0 || !cb->supportsSelection()) return;
  cb->setText(QString::fromLatin1(text_->data() + selectionStart(), static_cast<qsizetype>(selectionLength())),
              QClipboard::Selection);
}

void SequenceView::mousePressEvent(QMouseEvent* e) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (e->button() == Qt::MiddleButton && cb->supportsSelection()) {
    // The X11 habit: the middle button pastes the last selected text where it is clicked.
    setFocus(Qt::MouseFocusReason);
    const std::string bytes = platform::EncodeFromDisplay(cb->text(QClipboard::Selection));
    moveCaret(offsetAt(e->position().toPoint()), false);
    if (!bytes.empty()) offer(EditKind::Paste, caret_, 0, bytes);
    return;
  }
  if (e->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(e);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  dragging_ = true;
  lastDragPos_ = e->position().toPoint();
  const size_t at = offsetAt(lastDragPos_);
  moveCaret(at, e->modifiers() & Qt::ShiftModifier, clickedPastRowEnd(lastDragPos_, at));
}

bool SequenceView::clickedPastRowEnd(const QPoint& pos, size_t offset) const {
  if (offset == 0 || offset % static_cast<size_t>(perRow_) != 0) return false;
  const double x0 = textLeft_ - viewport()->x() - horizontalScrollBar()->value();
  return pos.x() - x0 > perRow_ * letterWidth_ / 2;
}

void SequenceView::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  lastDragPos_ = e->position().toPoint();
  const size_t at = offsetAt(lastDragPos_);
  moveCaret(at, true, clickedPastRowEnd(lastDragPos_, at));
  const bool outside = lastDragPos_.y() < 0 || lastDragPos_.y() >= viewport()->height();
  if (outside && !dragScroll_.isActive())
    dragScroll_.start();
  else if (!outside)
    dragScroll_.stop();
}

void SequenceView::autoScroll() {
  if (!dragging_) {
    dragScroll_.stop();
    return;
  }
  QScrollBar* v = verticalScrollBar();
  if (lastDragPos_.y() < 0)
    v->setValue(v->value() - 1);
  else if (lastDragPos_.y() >= viewport()->height())
    v->setValue(v->value() + 1);
  moveCaret(offsetAt(lastDragPos_), true);
}

void SequenceView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    dragging_ = false;
    dragScroll_.stop();
    publishSelection();
  }
}

void SequenceView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const std::string& t = *text_;
  size_t at = offsetAt(e->position().toPoint());
  if (t.empty()) return;
  if (at == t.size()) --at;
  const bool word = IsWordByte(t[at]);
  size_t a = at, b = at;
  while (a > 0 && IsWordByte(t[a - 1]) == word) --a;
  while (b < t.size() && IsWordByte(t[b]) == word) ++b;
  setSelection(a, b - a);
  dragging_ = false;
  publishSelection();
}

void SequenceView::contextMenuEvent(QContextMenuEvent* e) {
  // The menu a text box offers on a right click.
  QMenu menu(this);
  const bool selected = selectionLength() > 0;
  const bool editable = static_cast<bool>(editHandler);
  menu.addAction(tr("&Undo"), this, [this] {
    if (undoHandler) undoHandler();
  })->setEnabled(static_cast<bool>(undoHandler));
  menu.addSeparator();
  menu.addAction(tr("Cu&t"), this, [this] {
    copyToClipboard();
    offer(EditKind::Cut, selectionStart(), selectionLength(), {});
  })->setEnabled(selected && editable);
  menu.addAction(tr("&Copy"), this, [this] { copyToClipboard(); })->setEnabled(selected);
  menu.addAction(tr("&Paste"), this, [this] {
    offer(EditKind::Paste, selectionStart(), selectionLength(),
          platform::EncodeFromDisplay(QGuiApplication::clipboard()->text()));
  })->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addAction(tr("&Delete"), this, [this] {
    offer(EditKind::Delete, selectionStart(), selectionLength(), {});
  })->setEnabled(selected && editable);
  menu.addSeparator();
  menu.addAction(tr("Select &All"), this, [this] { selectAll(); })->setEnabled(!text_->empty());
  menu.exec(e->globalPos());
}

void SequenceView::focusInEvent(QFocusEvent* e) {
  restartBlink();
  viewport()->update();
  QAbstractScrollArea::focusInEvent(e);
}

void SequenceView::focusOutEvent(QFocusEvent* e) {
  blink_.stop();
  viewport()->update();
  QAbstractScrollArea::focusOutEvent(e);
}

void SequenceView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollRange();
}

void SequenceView::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    updateMetrics();
    updateScrollRange();
    viewport()->update();
  }
}

void SequenceView::inputMethodEvent(QInputMethodEvent* e) {
  if (!e->commitString().isEmpty()) insertTyped(e->commitString(), EditKind::Typed);
  e->accept();
}

QVariant SequenceView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
      return QString();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace helixor
