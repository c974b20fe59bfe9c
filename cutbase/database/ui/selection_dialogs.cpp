#include "cutbase/database/ui/selection_dialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "cutbase/database/ui/buffer_window.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/controls.h"
#include "platform/ui/twips.h"

namespace cutbase {
namespace {

using platform::PlaceTwips;
using platform::Twips;

}  // namespace

// The design sizes serve as the client area: the lowest controls reach almost to them. The
// old system font was a small one; the captions fit their designed places only at that size.
// Twips left between a check box's caption and whatever stands to its right.
constexpr int kCaptionGap = 60;

void SizeWindow(QWidget* w, int left, int top, int width, int height) {
  w->setFixedSize(Twips(width), Twips(height));
  w->move(Twips(left), Twips(top));
  QFont f("Liberation Sans");
  f.setPointSizeF(8.25);
  w->setFont(f);
}

namespace {

// A caption the window tests find by its object name.
platform::LabelOptions Named(const char* name) {
  platform::LabelOptions o;
  o.name = name;
  return o;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left, int top,
                        int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  PlaceTwips(button, left, top, width, height);
  return button;
}

// Qt's scroll bars leave the arrow keys alone; the old ones moved by them when focused.
class ScrollKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* bar = qobject_cast<QScrollBar*>(watched);
    if (!bar || event->type() != QEvent::KeyPress) return false;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Left: case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepSub; break;
      case Qt::Key_Right: case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepAdd; break;
      case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepSub; break;
      case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepAdd; break;
      case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
      case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
      default: return false;
    }
    bar->triggerAction(action);
    return true;
  }
};

QScrollBar* MakeScroll(QWidget* parent, const char* name, int min, int max, int value, int left,
                       int top, int width) {
  auto* scroll = new QScrollBar(Qt::Horizontal, parent);
  scroll->setObjectName(name);
  scroll->setRange(min, max);
  scroll->setPageStep(1);
  scroll->setValue(value);
  scroll->setFocusPolicy(Qt::StrongFocus);
  scroll->installEventFilter(new ScrollKeys(scroll));
  PlaceTwips(scroll, left, top, width, 255);
  return scroll;
}

}  // namespace

QString CrLinesForLabel(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

SizeSelectionDialog::SizeSelectionDialog(ResultGrid& grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
  setObjectName("Form1");
  setWindowTitle("Selected by sizes");
  setModal(false);
  SizeWindow(this, 3885, 450, 4785, 2445);

  platform::MakeLabel(this, "Length of recoginazed sequence", 480, 120, 3975, 255, Named("Label5"));
  platform::MakeLabel(this, "Min", 480, 720, 495, 255, Named("Label2"));
  platform::MakeLabel(this, "Max", 480, 1200, 495, 255, Named("Label1"));
  minScroll_ = MakeScroll(this, "HScroll1", kMinSizeScroll, kMaxSizeScroll, kMinSizeScroll, 1080, 720, 2535);
  maxScroll_ = MakeScroll(this, "HScroll2", kMinSizeScroll, kMaxSizeScroll, kMaxSizeScroll, 1080, 1200, 2535);
  minLabel_ = platform::MakeLabel(this, QString::fromStdString(MinSizeLabel(kMinSizeScroll)), 3720, 720, 735,
                                  255, Named("Label3"));
  maxLabel_ = platform::MakeLabel(this, QString::fromStdString(MaxSizeLabel(kMaxSizeScroll)), 3720, 1200, 735,
                                  255, Named("Label4"));
  minLabel_->setStyleSheet("color: navy;");
  maxLabel_->setStyleSheet("color: blue;");
  auto* ok = MakeButton(this, "Command1", "OK", 1080, 1680, 1095, 495);
  auto* cancel = MakeButton(this, "Command2", "Cancel", 2400, 1680, 1095, 495);
  ok->setDefault(true);

  minScroll_->setFocus();  // the first control takes the keyboard, as in the old dialogs
  connect(minScroll_, &QScrollBar::valueChanged, this, &SizeSelectionDialog::MinimumMoved);
  connect(maxScroll_, &QScrollBar::valueChanged, this, &SizeSelectionDialog::MaximumMoved);
  connect(ok, &QPushButton::clicked, this, &SizeSelectionDialog::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

int SizeSelectionDialog::Minimum() const { return minScroll_->value(); }
int SizeSelectionDialog::Maximum() const { return maxScroll_->value(); }

void SizeSelectionDialog::MinimumMoved(int value) {
  minLabel_->setText(QString::fromStdString(MinSizeLabel(value)));
  if (value > maxScroll_->value()) maxScroll_->setValue(value);
}

void SizeSelectionDialog::MaximumMoved(int value) {
  maxLabel_->setText(QString::fromStdString(MaxSizeLabel(value)));
  if (minScroll_->value() > value) minScroll_->setValue(value);
}

void SizeSelectionDialog::Accept() {
  {
    platform::BusyCursor busy;
    SelectBySizes(grid_, Minimum(), Maximum());
  }
  hide();
}

PropertySelectionDialog::PropertySelectionDialog(ResultGrid& grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
  setObjectName("Form2");
  setWindowTitle("Selected by prices and properties");
  setModal(false);
  SizeWindow(this, 435, 630, 5505, 3255);

  platform::MakeLabel(this, "Buffer", 120, 240, 1695, 255, Named("Label1"));
  bufferList_ = new QComboBox(this);
  bufferList_->setObjectName("Combo1");
  bufferList_->setEditable(false);
  for (std::string_view b : kBufferChoices) bufferList_->addItem(QString::fromUtf8(b.data(), int(b.size())));
  bufferList_->setCurrentIndex(int(kBufferChoices.size()) - 1);
  PlaceTwips(bufferList_, 1920, 240, 975, 315);
  auto* bufferButton = MakeButton(this, "Command3", "This buffer is...", 3120, 240, 1935, 375);

  platform::MakeLabel(this, "End", 240, 840, 615, 255, Named("Label2"));
  struct EndBox {
    int index;
    const char* caption;
    int left;
    int width;  // up to the next box
  } ends[] = {{2, "5' former", 960, 840}, {0, "3'former", 1800, 960}, {1, "blunt", 2760, 960}};
  // The boxes stand closer than today's check marks allow; a narrow face keeps the captions whole.
  QFont narrow("Liberation Sans Narrow");
  narrow.setPointSizeF(font().pointSizeF());
  // Where a caption still needs more room than designed, its box widens by just that and
  // the boxes after it move along, so no caption runs into the next check mark.
  int nextFree = 0;  // twips
  for (const auto& e : ends) {
    auto* box = new QCheckBox(e.caption, this);
    box->setObjectName(QString("Check2_%1").arg(e.index));
    box->setChecked(true);
    box->setFont(narrow);
    const int left = std::max(e.left, nextFree);
    const int width = std::max(e.width, platform::ToTwips(box->sizeHint().width()) + kCaptionGap);
    PlaceTwips(box, left, 720, width, 375);
    nextFree = left + width;
    endBoxes_[e.index] = box;
  }

  platform::MakeLabel(this, "price", 120, 1440, 555, 255, Named("Label3"));
  priceScroll_ = MakeScroll(this, "HScroll1", -1, 5, 5, 720, 1440, 1935);
  priceLimit_ = new QLineEdit(QString::fromStdString(PriceLimitText(5)), this);
  priceLimit_->setObjectName("Text1");
  PlaceTwips(priceLimit_, 2880, 1440, 975, 405);
  // The Japanese system font drew the backslash of "under \/U" as the yen sign.
  platform::MakeLabel(this, QString("under \\/U").replace(QChar('\\'), QChar(0x00A5)), 3960, 1440, 1095, 255,
                      Named("Label4"));

  palindromes_ = new QCheckBox("show enz. only recognizing palidrome seq.", this);
  palindromes_->setObjectName("Check3");
  PlaceTwips(palindromes_, 120, 2040, 4095, 375);
  // Rows already marked are always passed over, so the box shows that fixed rule and cannot
  // be cleared.
  auto* notExcepted = new QCheckBox("not search in excepted enzymes", this);
  notExcepted->setObjectName("Check1_0");
  notExcepted->setChecked(true);
  notExcepted->setEnabled(false);
  PlaceTwips(notExcepted, 120, 2760, 3855, 375);

  auto* ok = MakeButton(this, "Command1", "OK", 4440, 2160, 735, 375);
  auto* cancel = MakeButton(this, "Command2", "Cancel", 4440, 2760, 735, 375);
  ok->setDefault(true);

  bufferList_->setFocus();
  connect(priceScroll_, &QScrollBar::valueChanged, this,
          [this](int v) { priceLimit_->setText(QString::fromStdString(PriceLimitText(v))); });
  connect(bufferButton, &QPushButton::clicked, this, &PropertySelectionDialog::ShowBufferWindow);
  connect(ok, &QPushButton::clicked, this, &PropertySelectionDialog::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

PropertySelection PropertySelectionDialog::Selection() const {
  PropertySelection s;
  s.priceLimit = PriceLimitOf(priceLimit_->text().toStdString());
  for (int i = 0; i < 3; ++i) s.endTypes[i] = endBoxes_[i]->isChecked();
  s.palindromesOnly = palindromes_->isChecked();
  s.buffer = bufferList_->currentText().toStdString();
  return s;
}

int PropertySelectionDialog::BufferIndex() const { return bufferList_->currentIndex(); }

void PropertySelectionDialog::ShowBufferWindow() {
  if (bufferList_->currentText() == "All") return;
  if (!bufferWindow_) {
    // Owned by this dialog, which lives for the run, so the window keeps its state too.
    bufferWindow_ = new BufferWindow([this] { return BufferIndex(); }, this);
  }
  bufferWindow_->show();
  bufferWindow_->raise();
  bufferWindow_->activateWindow();
}

void PropertySelectionDialog::Accept() {
  {
    platform::BusyCursor busy;
    SelectByPricesAndProperties(grid_, Selection());
  }
  hide();
}

SymbolWindow::SymbolWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("Form3");
  setWindowTitle("Symbol");
  setModal(false);
  SizeWindow(this, 3075, 2685, 2715, 1995);
  auto* label =
      platform::MakeLabel(this, CrLinesForLabel(SymbolLegendText()), 120, 120, 2505, 1095, Named("Label1"));
  label->setFont(QFont("Courier New", 9));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* ok = MakeButton(this, "Command1", "OK", 900, 1440, 975, 375);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::hide);
}

}  // namespace cutbase
