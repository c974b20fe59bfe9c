#include "helixor/workbench/ui/editor_area.h"

#include "helixor/files/record_rules.h"
#include "helixor/analysis/open_sequence.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

#include "helixor/files/sequence_file.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/controls.h"
#include "platform/ui/fit_text.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace helixor {

namespace {

constexpr int kBoxLeft = 120;
constexpr int kBoxTop = 1200;
constexpr int kRulerTop = 960;
constexpr int kRulerHeight = 255;
const char* const kYellow = "#ffff00";
const char* const kLightYellow = "#ffffc0";

// The status row's labels: named, text at the top left without a margin.
platform::LabelOptions StatusLabel(const char* name) {
  platform::LabelOptions o;
  o.name = name;
  o.flush = true;
  return o;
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

EditorArea::EditorArea(Document& document, EditModel& model, QWidget* host)
    : QObject(host), document_(document), model_(model), host_(host) {
  beep = [] { QApplication::beep(); };
  model_.SetBeep(beeper());
  showMessage = [this](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, host_->window()->windowTitle(), text, QMessageBox::Ok, host_);
    box.exec();
  };
  // Made in this order, which is also the order they stack in.
  buildStatusRow(host);
  buildSequenceBox(host);
  wire();
}

void EditorArea::buildStatusRow(QWidget* host) {
  label4_ = platform::MakeLabel(host, QStringLiteral("Name:"), 120, 600, 855, 375, StatusLabel("Label4"));
  text3_ = MakeBox(host, "Text3", QStringLiteral("temp.nuc"), 720, 600, 1335, 405);
  text3_->setFont(QFont(QStringLiteral("ＭＳ 明朝"), 12));
  label2_ = platform::MakeLabel(host, QStringLiteral("Position:"), 2160, 600, 735, 255, StatusLabel("Label2"));
  label2_->setFont(QFont(QStringLiteral("Times New Roman"), label2_->font().pointSize()));
  label2_->setMouseTracking(true);
  text2_ = MakeBox(host, "Text2", QString(), 3000, 600, 1695, 360);
  label3_ = platform::MakeLabel(host, QString::fromStdString(SizeCaption(model_)), 4800, 600, 1575, 255,
                                StatusLabel("Label3"));
  label5_ = platform::MakeLabel(host, QStringLiteral("Let."), 6480, 600, 495, 375, StatusLabel("Label5"));
  combo1_ = new QComboBox(host);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems({QStringLiteral("all"), QStringLiteral("letter"), QStringLiteral("protect")});
  combo1_->setCurrentIndex(static_cast<int>(model_.Mode()));
  combo1_->setGeometry(platform::Twips(6960), platform::Twips(600), platform::Twips(1815),
                       combo1_->sizeHint().height());
  label7_ = platform::MakeLabel(host, QStringLiteral("FS"), 8880, 600, 255, 255, StatusLabel("Label7"));
  text4_ = MakeBox(host, "Text4", QStringLiteral("12"), 9240, 600, 375, 315);
}

void EditorArea::buildSequenceBox(QWidget* host) {
  label1_ = platform::MakeLabel(host, QString(), 120, kRulerTop, 3135, kRulerHeight, StatusLabel("Label1"));
  label1_->setAutoFillBackground(true);
  QPalette rulerPal = label1_->palette();
  rulerPal.setColor(QPalette::Window, Qt::cyan);
  label1_->setPalette(rulerPal);
  label1_->setFont(EditorFont(fontSize_));

  text1_ = new SequenceView(host);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setFont(EditorFont(fontSize_));
  text1_->setModel(&model_);
  platform::PlaceTwips(text1_, kBoxLeft, kBoxTop, 3255, 855);

  description_ = new QPlainTextEdit(host);
  description_->setObjectName(QStringLiteral("Text1Description"));
  description_->setFont(EditorFont(fontSize_));
  // Like the sequence box: a vertical scroll bar only, long lines wrap.
  description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  description_->setGeometry(text1_->geometry());
  description_->setVisible(!model_.SequenceShown());
  text1_->setVisible(model_.SequenceShown());
}

void EditorArea::wire() {
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(100);
  connect(timer1_, &QTimer::timeout, this, &EditorArea::refreshPosition);
  timer1_->start();

  text1_->editHandler = [this](const ViewEdit& e) { handleEdit(e); };
  text1_->undoHandler = [this] { undo(); };
  EditListener sizeWatch;
  sizeWatch.textChanged = [this](const TextChange&) { updateSizeLabel(); };
  sizeWatch.detached = [this] { modelAlive_ = false; };
  subscription_ = model_.Subscribe(std::move(sizeWatch));

  connect(combo1_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0 && i <= 2) model_.SetMode(static_cast<EditMode>(i));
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

EditorArea::~EditorArea() {
  if (!modelAlive_) return;
  model_.Unsubscribe(subscription_);
  model_.SetBeep({});
}

QWidget* EditorArea::editorWidget() const {
  return model_.SequenceShown() ? static_cast<QWidget*>(text1_) : static_cast<QWidget*>(description_);
}

Beep EditorArea::beeper() const {
  return [this] {
    if (beep) beep();
  };
}

ClipboardAccess EditorArea::clipboard() const {
  ClipboardAccess c;
  c.get = [this] { return PastedSequence(platform::EncodeFromDisplay(QGuiApplication::clipboard()->text())); };
  c.set = [](const std::string& text) { QGuiApplication::clipboard()->setText(platform::DecodeForDisplay(text)); };
  return c;
}

void EditorArea::updateSizeLabel() {
  if (!model_.SequenceShown()) return;
  label3_->setText(QString::fromStdString(SizeCaption(model_)));
}

void EditorArea::afterCommand() { emit undoCaptionChanged(QString::fromStdString(UndoCaption(model_))); }

void EditorArea::handleEdit(const ViewEdit& edit) {
  if (edit.kind == EditKind::Backspace && !model_.BackspaceAllowed(model_.SelStart())) return;
  if (edit.kind == EditKind::Paste) {
    model_.ApplyEdit(TextEdit{edit.offset, edit.removed, PastedSequence(edit.inserted)});
    return;
  }
  model_.ApplyEdit(TextEdit{edit.offset, edit.removed, edit.inserted});
}

std::string EditorArea::PastedSequence(std::string text) const {
  // A FASTA text gives its sequence only; prose or punctuation is said once, as the box
  // drops it.
  PastedText pasted = SequenceFromPaste(std::move(text));
  if (pasted.dropped > 0 && showMessage)
    showMessage(platform::DecodeForDisplay(DroppedNotice(pasted.dropped, std::string())));
  return std::move(pasted.text);
}

void EditorArea::loadSequence(std::string letters) {
  {
    platform::BusyCursor busy;
    model_.LoadText(std::move(letters));
  }
  reloadDescription();
}

void EditorArea::reloadDescription() {
  if (!model_.SequenceShown()) description_->setPlainText(HeaderForDisplay(document_.seqHeader));
}

void EditorArea::takeDescription() {
  if (!model_.SequenceShown()) document_.seqHeader = HeaderFromDisplay(description_->toPlainText());
}

void EditorArea::setEditorText(std::string text) {
  if (!model_.SequenceShown()) {
    description_->setPlainText(platform::DecodeForDisplay(text));
    return;
  }
  platform::BusyCursor busy;
  model_.ApplyFilter(std::move(text));
}

void EditorArea::acceptCommandResult(std::string text, Selection selection) {
  if (!model_.SequenceShown()) return;
  {
    platform::BusyCursor busy;
    model_.ApplyCommandResult(std::move(text), selection);
  }
  afterCommand();
}

void EditorArea::focusEditor() { editorWidget()->setFocus(Qt::OtherFocusReason); }

void EditorArea::undo() {
  if (!model_.SequenceShown()) {
    // The description keeps its own undo: the sequence parked in the undo text must not land in it.
    description_->undo();
    return;
  }
  {
    platform::BusyCursor busy;
    model_.Undo();
  }
  afterCommand();
}

void EditorArea::selectAll() {
  if (!model_.SequenceShown()) {
    description_->selectAll();
    return;
  }
  model_.SelectAll();
}

void EditorArea::copy() {
  if (!model_.SequenceShown()) {
    description_->copy();
    return;
  }
  model_.Copy(clipboard());
}

void EditorArea::paste() {
  if (!model_.SequenceShown()) {
    description_->paste();
    return;
  }
  model_.Paste(clipboard());
  afterCommand();
}

void EditorArea::cut() {
  if (!model_.SequenceShown()) {
    description_->cut();
    return;
  }
  model_.Cut(clipboard());
  afterCommand();
}

void EditorArea::deleteSelection() {
  if (!model_.SequenceShown()) {
    description_->textCursor().removeSelectedText();
    return;
  }
  model_.DeleteSelection();
  afterCommand();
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
  if (!model_.SequenceShown()) {
    ChangeDescriptionCase(description_, true);
    return;
  }
  {
    platform::BusyCursor busy;
    model_.UpperCase();
  }
  afterCommand();
}

void EditorArea::lowerCase() {
  if (!model_.SequenceShown()) {
    ChangeDescriptionCase(description_, false);
    return;
  }
  {
    platform::BusyCursor busy;
    model_.LowerCase();
  }
  afterCommand();
}

void EditorArea::toggleCase() {
  if (!model_.SequenceShown()) {
    model_.FlipCaseToggle();
    ChangeDescriptionCase(description_, !model_.CaseToggle());
    return;
  }
  {
    platform::BusyCursor busy;
    model_.ToggleCase();
  }
  afterCommand();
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
  // In the description the origin is where its cursor stands, and the sequence's caret
  // goes there too.
  if (!model_.SequenceShown()) model_.SetSelection(static_cast<size_t>(description_->textCursor().selectionStart()), 0);
  setHighlighted(label2_, model_.SetAsPlusOne(), kYellow);
}

void EditorArea::toggleView() {
  platform::BusyCursor busy;
  if (!model_.SequenceShown()) document_.seqHeader = HeaderFromDisplay(description_->toPlainText());
  model_.ToggleView();
  const bool showSequence = model_.SequenceShown();
  if (!showSequence) description_->setPlainText(HeaderForDisplay(document_.seqHeader));
  const bool hadFocus = (showSequence ? static_cast<QWidget*>(description_) : text1_)->hasFocus();
  description_->setGeometry(text1_->geometry());
  text1_->setVisible(showSequence);
  description_->setVisible(!showSequence);
  if (showSequence) updateSizeLabel();
  if (hadFocus) focusEditor();
  if (showSequence && documentChanged) documentChanged(kHeaderChanged);
  emit showTextCaptionChanged(QString::fromStdString(ShowTextCaption(model_)));
}

void EditorArea::refreshPosition() {
  if (text2_->hasFocus()) return;
  if (model_.SequenceShown() && text1_->hasFocus()) {
    text2_->setText(QString::fromStdString(PositionDisplayText(model_.NumberOrigin(), model_.CurrentSelection())));
  } else if (!model_.SequenceShown() && description_->hasFocus()) {
    const QTextCursor c = description_->textCursor();
    const Selection shown{static_cast<size_t>(c.selectionStart()),
                          static_cast<size_t>(c.selectionEnd() - c.selectionStart())};
    text2_->setText(QString::fromStdString(PositionDisplayText(model_.NumberOrigin(), shown)));
  }
}

void EditorArea::positionBoxEnter() {
  if (!model_.ApplyPositionBox(text2_->text().toStdString())) {
    if (showMessage) showMessage(QString::fromLatin1(kOutOfRangeMessage));
  }
  focusEditor();
}

void EditorArea::setTitle(const QString& title) {
  host_->window()->setWindowTitle(platform::WithoutControls(title));
  emit titleChanged(title);
}

void EditorArea::nameBoxChanged(bool fromFocusLoss) {
  if (!fromFocusLoss) emit saveEnabledChanged(false);
  // Typed text is UTF-8; a name set as bytes and not edited keeps its bytes.
  document_.shortName = !nameBoxShown_.isNull() && text3_->text() == nameBoxShown_
                            ? nameBoxBytes_
                            : platform::EncodeFromDisplay(text3_->text());
  if (!fromFocusLoss) setTitle(text3_->text());
  const char sep = '/';
  if (document_.fileDir.empty() || document_.fileDir.back() == sep)
    document_.currentPath = document_.fileDir + document_.shortName;
  else
    document_.currentPath = document_.fileDir + sep + document_.shortName;
  DeriveOutputNames(document_);
  if (documentChanged) documentChanged(kPathChanged);
}

void EditorArea::setFileNameBytes(const std::string& name) {
  nameBoxBytes_ = name;
  nameBoxShown_ = platform::DecodeForDisplay(name);
  setFileName(nameBoxShown_);
}

void EditorArea::setFileName(const QString& name) {
  if (text3_->text() == name)
    nameBoxChanged(false);
  else
    text3_->setText(name);  // textChanged runs the change behaviour
  fitNameBox();
}

void EditorArea::fitNameBox() {
  // The name box keeps its designed height: it follows the size as far as its text fits.
  QFont nameFont = text3_->font();
  int points = std::max(fontSize_, 1);
  for (; points >= 1; --points) {
    nameFont.setPointSize(points);
    text3_->setFont(nameFont);
    if (points == 1 || text3_->sizeHint().height() <= text3_->height()) break;
  }
  // And its width: a long name is set smaller, down to a size still read easily, and shown
  // from its start, rather than leaving only its end in view. Not while it is typed: then
  // when the box is left.
  const QFont fitted = platform::FittingFont(nameFont, points, text3_->text(), platform::LineEditTextWidth(text3_),
                                             std::min(7.0, double(points)));
  text3_->setFont(fitted);
  text3_->setCursorPosition(0);
  // Longer still: the whole name when pointed at.
  const bool whole = QFontMetrics(fitted).horizontalAdvance(text3_->text()) <= platform::LineEditTextWidth(text3_);
  text3_->setToolTip(whole ? QString() : text3_->text());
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
  fitNameBox();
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
  const double twipsPerPixel = 1.0 / platform::PixelsPerTwip();
  in.letterWidth = QFontMetricsF(text1_->font()).horizontalAdvance(QLatin1Char('M')) * twipsPerPixel;
  // Two pixels more for the rounding between twips and pixels.
  const int style = text1_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text1_);
  const int chrome = std::max(style, text1_->verticalScrollBar()->sizeHint().width());
  in.chromeWidth = platform::ToTwips(chrome + 2 * text1_->frameWidth() + 2);
  in.rulerHeight = std::max(kRulerHeight, platform::ToTwips(label1_->fontMetrics().height()));
  const EditorLayout out = LayoutEditor(in);
  if (!minimized) {
    lastWidth_ = widthTwips;
    lastHeight_ = heightTwips;
    haveSize_ = true;
  }
  if (!out.applied) return out;
  platform::PlaceTwips(text1_, kBoxLeft, out.boxTop, out.boxWidth, out.boxHeight);
  description_->setGeometry(text1_->geometry());
  const QRect ruler = platform::TwipRect(out.rulerLeft, kRulerTop, out.rulerWidth, kRulerHeight);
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
    QTimer::singleShot(0, this, [this] { fitNameBox(); });  // once the focus has gone
  } else if (watched == label2_) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      setHighlighted(label2_, model_.PositionLabelClick(), kYellow);
    } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
      emit tipRequested(label2_, QStringLiteral("Set as +1"));
    }
  } else if (watched == label4_ && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const NameLabelResult r = NameLabelClick(host_->window()->windowTitle().toStdString(), document_.currentPath,
                                             text3_->text().toStdString());
    setTitle(QString::fromStdString(r.title));
    setHighlighted(label4_, r.highlighted, kLightYellow);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace helixor
