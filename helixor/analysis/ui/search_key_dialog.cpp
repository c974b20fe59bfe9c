#include "helixor/analysis/ui/search_key_dialog.h"

#include "platform/text_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/twips.h"

namespace helixor {
namespace {

// Picture 2: a bar with an arrow pointing back (the key turned round).
// Picture 3: a highlighted bar (the key selected from the start).
QPixmap DrawPicture(bool reverse, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal u = size / 16.0;
  if (reverse) {
    p.fillRect(QRectF(2 * u, 3 * u, 12 * u, 3 * u), QColor(40, 40, 40));
    QPen pen(QColor(200, 0, 0), 1.6 * u);
    p.setPen(pen);
    p.drawLine(QPointF(13 * u, 11 * u), QPointF(4 * u, 11 * u));
    p.drawLine(QPointF(4 * u, 11 * u), QPointF(7 * u, 8.5 * u));
    p.drawLine(QPointF(4 * u, 11 * u), QPointF(7 * u, 13.5 * u));
  } else {
    p.fillRect(QRectF(1 * u, 5 * u, 14 * u, 6 * u), QColor(0, 0, 128));
    p.fillRect(QRectF(3 * u, 7 * u, 10 * u, 2 * u), QColor(255, 255, 0));
  }
  return pixmap;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                        int width) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setFont(QFont("Courier New", 10));
  b->setAutoDefault(false);  // Enter in the key box searches; it must not press a button
  platform::PlaceTwips(b, left, top, width, 375);
  return b;
}

QToolButton* MakePicture(QWidget* parent, const char* name, bool reverse, const QString& tip, int left,
                         int top) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  const int side = platform::Twips(375);
  b->setIcon(QIcon(DrawPicture(reverse, side)));
  b->setIconSize(QSize(side - 4, side - 4));
  platform::PlaceTwips(b, left, top, 375, 375);
  return b;
}

}  // namespace

SearchKeyDialog::SearchKeyDialog(EditModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("SearchKey");
  setWindowTitle("find...");
  setModal(false);

  auto* menuBar = new QMenuBar(this);
  QAction* clarkey = menuBar->addAction("Clear &Buffer");
  clarkey->setObjectName("Clarkey");
  connect(clarkey, &QAction::triggered, this, &SearchKeyDialog::ClearHistory);

  auto* body = new QWidget(this);
  body->setFixedSize(platform::Twips(5160), platform::Twips(1560));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(body);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* label1 = new QLabel("Key=", body);
  label1->setObjectName("Label1");
  platform::PlaceTwips(label1, 120, 165, 600, 300);

  combo1_ = new QComboBox(body);
  combo1_->setObjectName("Combo1");
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);  // the history is kept by the searches
  combo1_->setFont(QFont("Courier New", 10));
  platform::PlaceTwips(combo1_, 720, 120, 4320, 360);
  connect(combo1_, &QComboBox::editTextChanged, this, &SearchKeyDialog::KeyTextChanged);
  // Enter reaches the box and its line edit in turn; taken by whichever sees it first.
  combo1_->installEventFilter(this);
  combo1_->lineEdit()->installEventFilter(this);

  auto* next = MakeButton(body, "Command1_0", ">", 120, 600, 495);
  auto* previous = MakeButton(body, "Command1_1", "<", 660, 600, 495);
  connect(next, &QPushButton::clicked, this, [this] { FindKey(KeySearchMode::FindNext); });
  connect(previous, &QPushButton::clicked, this, [this] { FindKey(KeySearchMode::FindPrevious); });

  auto* reverse = MakePicture(body, "Picture1_2", true, "Reverse complement of the key", 1260, 600);
  auto* first = MakePicture(body, "Picture1_3", false, "Find from the start", 1680, 600);
  connect(reverse, &QToolButton::clicked, this, [this] { FindKey(KeySearchMode::ReverseKey); });
  connect(first, &QToolButton::clicked, this, [this] { FindKey(KeySearchMode::FindFirst); });

  auto* amino = MakeButton(body, "Command4_0", "AMINO", 2280, 600, 1035);
  auto* nuc = MakeButton(body, "Command4_1", "NUC", 3360, 600, 735);
  connect(amino, &QPushButton::clicked, this, [this] { FindCodedKey(CodedKeyKind::Amino); });
  connect(nuc, &QPushButton::clicked, this, [this] { FindCodedKey(CodedKeyKind::Nuc); });

  auto* clear = MakeButton(body, "Command3", "Clear", 2280, 1080, 1215);
  auto* cancel = MakeButton(body, "Command2", "Cancel", 3600, 1080, 1215);
  connect(clear, &QPushButton::clicked, this, [this] {
    combo1_->setEditText(QString());
    combo1_->setFocus();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

  message_ = [this](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, "Helixor", text, QMessageBox::Ok, this);
    box.exec();
  };
}

bool SearchKeyDialog::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == combo1_ || watched == combo1_->lineEdit()) && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FindKey(KeySearchMode::FindFirst);
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

bool SearchKeyDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) combo1_->setFocus();
  return QDialog::event(e);
}

void SearchKeyDialog::KeyTextChanged(const QString& text) {
  if (normalising_) return;
  const std::string typed = text.toStdString();
  const std::string key = NormaliseKey(typed);
  SetKey(search_, key);
  if (key == typed) return;
  // Keep the caret where it was relative to the letters that stay.
  QLineEdit* edit = combo1_->lineEdit();
  const int lead = static_cast<int>(typed.size() - platform::TrimLeft(typed, " \t").size());
  const int caret = std::clamp(edit->cursorPosition() - lead, 0, static_cast<int>(key.size()));
  normalising_ = true;
  combo1_->setEditText(QString::fromStdString(key));
  edit->setCursorPosition(caret);
  normalising_ = false;
}

// Brings the drop-down list in line with the history and the box with the key.
void SearchKeyDialog::SyncKeyBox() {
  normalising_ = true;
  const QString key = QString::fromStdString(search_.key);
  combo1_->blockSignals(true);
  while (combo1_->count() > 0) combo1_->removeItem(combo1_->count() - 1);
  for (const std::string& entry : search_.history) combo1_->addItem(QString::fromStdString(entry));
  combo1_->setCurrentIndex(-1);
  combo1_->setEditText(key);
  combo1_->blockSignals(false);
  normalising_ = false;
}

void SearchKeyDialog::Report(const KeySearchOutcome& outcome) {
  if (outcome.found) {
    model_.SetSelection(outcome.selection);
    emit selectionChanged();
  } else if (!outcome.message.empty() && message_) {
    message_(QString::fromStdString(outcome.message));
  }
  emit focusEditorRequested();
}

void SearchKeyDialog::FindKey(KeySearchMode mode) {
  const KeySearchOutcome outcome = helixor::FindKey(search_, model_.Text(), model_.CurrentSelection(), mode);
  SyncKeyBox();
  if (mode == KeySearchMode::ReverseKey) return;
  Report(outcome);
}

void SearchKeyDialog::FindCodedKey(CodedKeyKind kind) {
  const CodeChoice code = codeSource_ ? codeSource_() : CodeChoice{};
  Report(helixor::FindCodedKey(search_, model_.Text(), kind, code.Table()));
}

void SearchKeyDialog::ClearHistory() {
  search_.history.clear();
  SyncKeyBox();
}

}  // namespace helixor
