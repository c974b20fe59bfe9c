#pragma once
// The About box: the program icon, the version line and "OK", which hides it.
#include <QDialog>

namespace helixor {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace helixor
