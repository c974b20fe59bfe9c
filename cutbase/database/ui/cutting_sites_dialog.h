#pragma once
// "Cutting Sites" (FrmLig): marks every row whose cut ends differ from a key enzyme's.
#include <QDialog>

#include "cutbase/results/result_grid.h"

class QLineEdit;

namespace cutbase {

class CuttingSitesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CuttingSitesDialog(ResultGrid& grid, QWidget* parent = nullptr);

 private:
  void Accept();

  ResultGrid& grid_;
  QLineEdit* key_ = nullptr;  // Text1
};

}  // namespace cutbase
