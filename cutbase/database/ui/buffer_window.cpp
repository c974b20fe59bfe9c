#include "cutbase/database/ui/buffer_window.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "cutbase/database/buffers.h"
#include "cutbase/database/ui/selection_dialogs.h"
#include "platform/ui/twips.h"

namespace cutbase {

BufferWindow::BufferWindow(std::function<int()> bufferIndex, QWidget* parent)
    : QDialog(parent), bufferIndex_(std::move(bufferIndex)) {
  setObjectName("Buffer");
  setWindowTitle("Buffer");
  setModal(false);
  SizeWindow(this, 1095, 1350, 3750, 2640);
  label_ = new QLabel(this);
  label_->setObjectName("Label1");
  label_->setFont(QFont("Courier New", 9));
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  platform::PlaceTwips(label_, 240, 120, 3255, 1935);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1");
  ok->setDefault(true);
  platform::PlaceTwips(ok, 1200, 2160, 975, 375);
  connect(ok, &QPushButton::clicked, this, &QDialog::hide);
}

QString BufferWindow::Composition() const { return label_->text(); }

bool BufferWindow::event(QEvent* e) {
  // Also on Show: a window manager may show it without making it active.
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Refresh();
  return QDialog::event(e);
}

void BufferWindow::Refresh() {
  if (!bufferIndex_) return;
  if (auto text = BufferCompositionText(bufferIndex_())) label_->setText(CrLinesForLabel(*text));
}

}  // namespace cutbase
