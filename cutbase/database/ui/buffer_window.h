#pragma once
// The "Buffer" window: what the buffer chosen in the price and property dialog contains.
// It reads that choice each time it becomes the active window.
#include <QDialog>
#include <functional>

class QLabel;

namespace cutbase {

class BufferWindow : public QDialog {
  Q_OBJECT
 public:
  // `bufferIndex` gives the position of the current buffer choice.
  BufferWindow(std::function<int()> bufferIndex, QWidget* parent = nullptr);

  QString Composition() const;

 protected:
  bool event(QEvent* e) override;

 private:
  void Refresh();

  std::function<int()> bufferIndex_;
  QLabel* label_ = nullptr;
};

}  // namespace cutbase
