#pragma once
// AboutBox, "About Cutbase": a picture and the version line; OK hides it. A note below
// (where the enzyme list came from) shows only when one is set.
#include <QDialog>

class QLabel;

namespace cutbase {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
  // Empty hides the note and gives the box its plain size.
  void SetNote(const QString& text);

 private:
  QLabel* note_ = nullptr;
};

}  // namespace cutbase
