#pragma once
// AboutBox, "About Cutbase": a picture and the version line; OK hides it.
#include <QDialog>

namespace cutbase {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace cutbase
