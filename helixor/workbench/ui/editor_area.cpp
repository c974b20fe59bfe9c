#include "helixor/workbench/ui/editor_area.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include "helixor/files/sequence_file.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace helixor {

namespace {

constexpr int kBoxLeft = 120;
constexpr int kBoxTop = 1200;
const char* const kYellow = "#ffff00";
const char* const kLightYellow = "#ffffc0";

QLabel* MakeLabel(QWidget* host, const char* name, const QString& caption, int l, int t, int w, int h) {
  auto* label = new QLabel(caption, host);
  label->setObjectName(QString::fromLatin1(name));
  label->setMargin(0);
  label->setIndent(0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  platform::PlaceTwips(label, l, t, w, h);
  return label;
}

QLineEdit* MakeBox(QWidget* host, const char* name, const QString& text, int l, int t, int w, int h) {
  auto* box = new QLineEdit(text, host);
  box->setObjectName(QString::fromLatin1(name));
  platform::PlaceTwips(box, l, t, w, h);
  return box;
}

// The description box shows line breaks as the user sees them; the header keeps CR LF.
QString HeaderForDisplay(const std::string& header) {
  QString s = platform::DecodeForDisplay(header);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

std::string HeaderFromDisplay(const QString& shown) {
  QString s = shown;
  // Every header line ends in CR LF; the file writer relies on it.
  if (!s.isEmpty() && !s.endsWith(QLatin1Char('\n'))) s += QLatin1Char('\n');
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return platform::EncodeFromDisplay(s);
}

QFont EditorFont(int points) {
  QFont f(QStringLiteral("Courier New"), points);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  return f;
}

}  // namespace

EditorArea::EditorArea(WorkbenchState& state, QWidget* host) : QObject(host), state_(state), host_(host) {
  beep = [] { QApplication::beep(); };
  showMessage = [this](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, host_->window()->windowTitle(), text, QMessageBox::Ok, host_);
    box.exec();
  };

  label4_ = MakeLabel(host, "Label4", QStringLiteral("Name:"), 120, 600, 855, 375);
  text3_ = MakeBox(host, "Text3", QStringLiteral("temp.nuc"), 720, 600, 1335, 405);
  text3_->setFont(QFont(QStringLiteral("ＭＳ 明朝"), 12));
  label2_ = MakeLabel(host, "Label2", QStringLiteral("Position:"), 2160, 600, 735, 255);
  label2_->setFont(QFont(QStringLiteral("Times New Roman"), label2_->font().pointSize()));
  label2_->setMouseTracking(true);
  text2_ = MakeBox(host, "Text2", QString(), 3000, 600, 1695, 360);
  label3_ = MakeLabel(host, "Label3", QString::fromStdString(SizeCaption(state_)), 4800, 600, 1575, 255);
  label5_ = MakeLabel(host, "Label5", QStringLiteral("Let."), 6480, 600, 495, 375);
  combo1_ = new QComboBox(host);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems({QStringLiteral("all"), QStringLiteral("letter"), QStringLiteral("protect")});
  combo1_->setCurrentIndex(static_cast<int>(state_.editMode));
  combo1_->setGeometry(platform::Twips(6960), platform::Twips(600), platform::Twips(1815),
                       combo1_->sizeHint().height());
  label7_ = MakeLabel(host, "Label7", QStringLiteral("FS"), 8880, 600, 255, 255);
  text4_ = MakeBox(host, "Text4", QStringLiteral("12"), 9240, 600, 375, 315);

  label1_ = MakeLabel(host, "Label1", QString(), 120, 960, 3135, 255);
  label1_->setAutoFillBackground(true);
  QPalette rulerPal = label1_->palette();
  rulerPal.setColor(QPalette::Window, Qt::cyan);
  label1_->setPalette(rulerPal);
  label1_->setFont(EditorFont(fontSize_));

  text1_ = new SequenceView(host);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setFont(EditorFont(fontSize_));
  text1_->setDocument(&state_.editorText);
  platform::PlaceTwips(text1_, kBoxLeft, kBoxTop, 3255, 855);

  description_ = new QPlainTextEdit(host);
  description_->setObjectName(QStringLiteral("Text1Description"));
  description_->setFont(EditorFont(fontSize_));
  // Like the sequence box: a vertical scroll bar only, long lines wrap.
  description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  description_->setGeometry(text1_->geometry());
  description_->setVisible(state_.sequenceView == 0);
  text1_->setVisible(state_.sequenceView != 0);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(100);
  connect(timer1_, &QTimer::timeout, this, &EditorArea::refreshPosition);
  timer1_->start();

  text1_->editHandler = [this](const ViewEdit& e) { handleEdit(e); };
  text1_->undoHandler = [this] { undo(); };
  connect(text1_, &SequenceView::selectionMoved, this, &EditorArea::pullSelectionFromView);

  connect(combo1_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0 && i <= 2) state_.editMode = static_cast<EditMode>(i);
  });
  connect(text2_, &QLineEdit::returnPressed, this, &EditorArea::positionBoxEnter);
  connect(text4_, &QLineEdit::returnPressed, this, &EditorArea::fontBoxEnter);
  connect(text3_, &QLineEdit::textChanged, this, [this] { nameBoxChanged(false); });
  text3_->installEventFilter(this);
  label2_->installEventFilter(this);
  label4_->installEventFilter(this);

  QWidget::setTabOrder(text1_, text3_);
  QWidget::setTabOrder(text3_, text2_);
  QWidget::setTabOrder(text2_, combo1_);
  QWidget::setTabOrder(combo1_, text4_);
  // The window opens with the keyboard in the sequence box.
  text1_->setFocus(Qt::OtherFocusReason);
  updateSizeLabel();
}

EditorArea::~EditorArea() = default;

QWidget* EditorArea::editorWidget() const {
  return state_.sequenceView != 0 ? static_cast<QWidget*>(text1_) : static_cast<QWidget*>(description_);
}

Beep EditorArea::beeper() const {
  return [this] {
    if (beep) beep();
  };
}

ClipboardAccess EditorArea::clipboard() const {
  ClipboardAccess c;
  c.get = [] { return platform::EncodeFromDisplay(QGuiApplication::clipboard()->text()); };
  c.set = [](const std::string& text) { QGuiApplication::clipboard()->setText(platform::DecodeForDisplay(text)); };
  return c;
}

void EditorArea::pullSelectionFromView() {
  if (state_.sequenceView == 0) return;
  state_.selStart = text1_->selectionStart();
  state_.selLength = text1_->selectionLength();
}

void EditorArea::pushSelectionToView() {
  text1_->documentChanged();
  text1_->setSelection(state_.selStart, state_.selLength);
}

void EditorArea::updateSizeLabel() {
  if (state_.sequenceView == 0) return;
  label3_->setText(QString::fromStdString(SizeCaption(state_)));
}

void EditorArea::afterChange(bool changed) {
  pushSelectionToView();
  updateSizeLabel();
  if (changed) emit editorTextChanged();
}

void EditorArea::handleEdit(const ViewEdit& edit) {
  pullSelectionFromView();
  if (edit.kind == EditKind::Backspace && !BackspaceAllowed(state_, state_.selStart)) return;
  const bool changed = ApplyEditorEdit(state_, TextEdit{edit.offset, edit.removed, edit.inserted}, beeper(), &memo_);
  afterChange(changed);
}

void EditorArea::reloadFromState() {
  if (state_.sequenceView == 0) {
    description_->setPlainText(HeaderForDisplay(state_.seqHeader));
    return;
  }
  {
    platform::BusyCursor busy;
    RefilterEditorText(state_, beeper(), &memo_);
  }
  afterChange(true);
}

void EditorArea::setEditorText(std::string text) {
  if (state_.sequenceView == 0) {
    description_->setPlainText(platform::DecodeForDisplay(text));
    return;
  }
  pullSelectionFromView();
  bool changed = false;
  {
    platform::BusyCursor busy;
    changed = ApplyEditorFilter(state_, std::move(text), beeper(), &memo_);
  }
  afterChange(changed);
}

void EditorArea::acceptCommandResult() {
  if (state_.sequenceView == 0) return;
  {
    platform::BusyCursor busy;
    AcceptCommandResult(state_, beeper(), &memo_);
  }
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::focusEditor() { editorWidget()->setFocus(Qt::OtherFocusReason); }

void EditorArea::undo() {
  if (state_.sequenceView == 0) {
    // The description keeps its own undo: the sequence parked in undoText must not land in it.
    description_->undo();
    return;
  }
  pullSelectionFromView();
  {
    platform::BusyCursor busy;
    UndoCommand(state_, beeper(), &memo_);
  }
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::selectAll() {
  if (state_.sequenceView == 0) {
    description_->selectAll();
    return;
  }
  SelectAllCommand(state_);
  pushSelectionToView();
}

void EditorArea::copy() {
  if (state_.sequenceView == 0) {
    description_->copy();
    return;
  }
  pullSelectionFromView();
  CopyCommand(state_, clipboard());
}

void EditorArea::paste() {
  if (state_.sequenceView == 0) {
    description_->paste();
    return;
  }
  pullSelectionFromView();
  PasteCommand(state_, clipboard(), beeper(), &memo_);
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::cut() {
  if (state_.sequenceView == 0) {
    description_->cut();
    return;
  }
  pullSelectionFromView();
  CutCommand(state_, clipboard(), beeper(), &memo_);
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::deleteSelection() {
  if (state_.sequenceView == 0) {
    description_->textCursor().removeSelectedText();
    return;
  }
  pullSelectionFromView();
  DeleteCommand(state_, beeper(), &memo_);
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

namespace {

void ChangeDescriptionCase(QPlainTextEdit* box, bool upper) {
  QTextCursor c = box->textCursor();
  const bool whole = !c.hasSelection();
  if (whole) c.select(QTextCursor::Document);
  const int a = c.selectionStart(), b = c.selectionEnd();
  QString t = c.selectedText();
  // Letters only, as in the sequence; selectedText() marks line breaks as U+2029.
  for (QChar& ch : t) {
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z') && upper) ch = ch.toUpper();
    if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z') && !upper) ch = ch.toLower();
  }
  t.replace(QChar(0x2029), QLatin1Char('\n'));
  c.insertText(t);
  if (!whole) {
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
  }
}

}  // namespace

void EditorArea::upperCase() {
  if (state_.sequenceView == 0) {
    ChangeDescriptionCase(description_, true);
    return;
  }
  pullSelectionFromView();
  {
    platform::BusyCursor busy;
    UpperCaseCommand(state_, beeper(), &memo_);
  }
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::lowerCase() {
  if (state_.sequenceView == 0) {
    ChangeDescriptionCase(description_, false);
    return;
  }
  pullSelectionFromView();
  {
    platform::BusyCursor busy;
    LowerCaseCommand(state_, beeper(), &memo_);
  }
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::toggleCase() {
  if (state_.sequenceView == 0) {
    state_.caseToggle = static_cast<int16_t>(1 - state_.caseToggle);
    ChangeDescriptionCase(description_, state_.caseToggle == 0);
    return;
  }
  pullSelectionFromView();
  {
    platform::BusyCursor busy;
    ToggleCaseCommand(state_, beeper(), &memo_);
  }
  afterChange(true);
  emit undoCaptionChanged(QString::fromStdString(UndoCaption(state_)));
}

void EditorArea::setHighlighted(QLabel* label, bool on, const char* colour) {
  label->setAutoFillBackground(on);
  if (on) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(QString::fromLatin1(colour)));
    label->setPalette(p);
  }
  label->setProperty("highlighted", on);
  label->update();
}

void EditorArea::setAsPlusOne() {
  if (state_.sequenceView == 0) {
    state_.selStart = static_cast<size_t>(description_->textCursor().selectionStart());
  } else {
    pullSelectionFromView();
  }
  setHighlighted(label2_, SetAsPlusOne(state_), kYellow);
}

void EditorArea::toggleView() {
  platform::BusyCursor busy;
  const std::string description =
      state_.sequenceView == 0 ? HeaderFromDisplay(description_->toPlainText()) : std::string();
  pullSelectionFromView();
  ToggleView(state_, description, beeper(), &memo_);
  const bool showSequence = state_.sequenceView != 0;
  if (!showSequence) description_->setPlainText(HeaderForDisplay(state_.seqHeader));
  const bool hadFocus = (showSequence ? static_cast<QWidget*>(description_) : text1_)->hasFocus();
  description_->setGeometry(text1_->geometry());
  text1_->setVisible(showSequence);
  description_->setVisible(!showSequence);
  if (showSequence) afterChange(true);
  if (hadFocus) focusEditor();
  emit showTextCaptionChanged(QString::fromStdString(ShowTextCaption(state_)));
}

void EditorArea::refreshPosition() {
  if (text2_->hasFocus()) return;
  if (state_.sequenceView != 0 && text1_->hasFocus()) {
    pullSelectionFromView();
    text2_->setText(QString::fromStdString(PositionDisplayText(state_)));
  } else if (state_.sequenceView == 0 && description_->hasFocus()) {
    WorkbenchState probe;
    const QTextCursor c = description_->textCursor();
    probe.numberOrigin = state_.numberOrigin;
    probe.selStart = static_cast<size_t>(c.selectionStart());
    probe.selLength = static_cast<size_t>(c.selectionEnd() - c.selectionStart());
    text2_->setText(QString::fromStdString(PositionDisplayText(probe)));
  }
}

void EditorArea::positionBoxEnter() {
  pullSelectionFromView();
  if (!ApplyPositionBox(state_, text2_->text().toStdString())) {
    if (showMessage) showMessage(QString::fromLatin1(kOutOfRangeMessage));
  } else if (state_.sequenceView != 0) {
    pushSelectionToView();
  }
  focusEditor();
}

void EditorArea::setTitle(const QString& title) {
  host_->window()->setWindowTitle(title);
  emit titleChanged(title);
}

void EditorArea::nameBoxChanged(bool fromFocusLoss) {
  if (!fromFocusLoss) emit saveEnabledChanged(false);
  state_.shortName = text3_->text().toStdString();
  if (!fromFocusLoss) setTitle(text3_->text());
  const char sep = '/';
  if (state_.fileDir.empty() || state_.fileDir.back() == sep)
    state_.currentPath = state_.fileDir + state_.shortName;
  else
    state_.currentPath = state_.fileDir + sep + state_.shortName;
  DeriveOutputNames(state_);
}

void EditorArea::setFileName(const QString& name) {
  if (text3_->text() == name)
    nameBoxChanged(false);
  else
    text3_->setText(name);  // textChanged runs the change behaviour
}

void EditorArea::fontBoxEnter() {
  const int size = ReadFontSizeBox(text4_->text().toStdString());
  if (size > 0) setFontSize(size);
}

void EditorArea::setFontSize(int points) {
  if (points < 1) return;
  fontSize_ = points;
  text1_->setFont(EditorFont(points));
  description_->setFont(EditorFont(points));
  QFont nameFont = text3_->font();
  nameFont.setPointSize(points);
  text3_->setFont(nameFont);
  label1_->setFont(EditorFont(points));
  text4_->setText(QString::number(points));
  if (haveSize_) layoutEditor(lastWidth_, lastHeight_, false);
  emit fontSizeChanged(points);
}

EditorLayout EditorArea::layoutEditor(int widthTwips, int heightTwips, bool minimized) {
  label1_->setFont(EditorFont(fontSize_));
  EditorLayoutInput in;
  in.windowWidth = widthTwips;
  in.windowHeight = heightTwips;
  in.minimized = minimized;
  in.fontSize = fontSize_;
  in.boxLeft = kBoxLeft;
  in.boxTop = kBoxTop;
  const EditorLayout out = LayoutEditor(in);
  if (!minimized) {
    lastWidth_ = widthTwips;
    lastHeight_ = heightTwips;
    haveSize_ = true;
  }
  if (!out.applied) return out;
  platform::PlaceTwips(text1_, kBoxLeft, kBoxTop, out.boxWidth, out.boxHeight);
  description_->setGeometry(text1_->geometry());
  const QRect ruler = platform::TwipRect(out.rulerLeft, 960, out.rulerWidth, 255);
  label1_->setGeometry(ruler.x(), ruler.y(), ruler.width(), std::max(ruler.height(), label1_->fontMetrics().height()));
  label1_->setText(QString::fromStdString(out.rulerCaption));
  // The first letter stands under the ruler's first character.
  text1_->setTextLeft(ruler.x() - text1_->x());
  text1_->setLettersPerRow(10 * out.blocks);
  text4_->setText(QString::number(fontSize_));
  return out;
}

bool EditorArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text3_ && event->type() == QEvent::FocusOut) {
    // Every edit of the box has already renamed the file; a focus that goes to another
    // window (a dialog that may itself change the current file) must not undo that.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) nameBoxChanged(true);
  } else if (watched == label2_) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      pullSelectionFromView();
      setHighlighted(label2_, PositionLabelClick(state_), kYellow);
    } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
      emit tipRequested(label2_, QStringLiteral("Set as +1"));
    }
  } else if (watched == label4_ && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const NameLabelResult r = NameLabelClick(host_->window()->windowTitle().toStdString(), state_.currentPath,
                                             text3_->text().toStdString());
    setTitle(QString::fromStdString(r.title));
    setHighlighted(label4_, r.highlighted, kLightYellow);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace helixor
