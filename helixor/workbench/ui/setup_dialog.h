#pragma once
// The Setup dialog (ControlFrm): its controls show and edit the settings record live, so
// what the user leaves in them is what the next orderly shutdown writes. "OK" only hides
// it; there is no Cancel.
#include <QDialog>
#include <string>

#include "helixor/files/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace helixor {

class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `programDir` is where the program lives; the "!" label shows the settings file in use,
  // which is the working folder's.
  SettingsDialog(Settings& settings, std::string programDir, QWidget* parent = nullptr);

  // Shows the record's values in the controls. Values a control cannot show (a list
  // position outside its list) are replaced in the record by what the control shows.
  void ReadFromSettings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Bind();

  Settings& settings_;
  std::string programDir_;
  QCheckBox* check4_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QCheckBox* check3_[4] = {};
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QComboBox* combo2_ = nullptr;
  QComboBox* combo3_ = nullptr;
  QComboBox* combo4_ = nullptr;  // "Genetic code"
  QCheckBox* check5_ = nullptr;  // "Alternative start codons"
  QComboBox* combo5_ = nullptr;  // "Host": the host methylation
  QCheckBox* check6_ = nullptr;  // "EcoKI too"
  QLabel* label6_ = nullptr;
  bool loading_ = false;
};

}  // namespace helixor
