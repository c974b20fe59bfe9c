#pragma once
// The size dialog (Form1), the price and property dialog (Form2) and the symbol legend
// (Form3). All are modeless; OK and Cancel only hide them, so their settings last the run.
#include <QDialog>

#include "cutbase/database/selection.h"
#include "cutbase/results/result_grid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace cutbase {

class BufferWindow;

// Form1, "Selected by sizes".
class SizeSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SizeSelectionDialog(ResultGrid& grid, QWidget* parent = nullptr);

  int Minimum() const;
  int Maximum() const;

 private:
  void MinimumMoved(int value);
  void MaximumMoved(int value);
  void Accept();

  ResultGrid& grid_;
  QScrollBar* minScroll_ = nullptr;  // HScroll1
  QScrollBar* maxScroll_ = nullptr;  // HScroll2
  QLabel* minLabel_ = nullptr;       // Label3
  QLabel* maxLabel_ = nullptr;       // Label4
};

// Form2, "Selected by prices and properties".
class PropertySelectionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PropertySelectionDialog(ResultGrid& grid, QWidget* parent = nullptr);

  // The settings as the controls hold them now.
  PropertySelection Selection() const;
  // The position of the buffer choice in the buffer list ("All" is 6).
  int BufferIndex() const;

 private:
  void ShowBufferWindow();
  void Accept();

  ResultGrid& grid_;
  QComboBox* bufferList_ = nullptr;    // Combo1
  QCheckBox* endBoxes_[3] = {};        // Check2, indexed by EndType
  QScrollBar* priceScroll_ = nullptr;  // HScroll1
  QLineEdit* priceLimit_ = nullptr;    // Text1
  QCheckBox* palindromes_ = nullptr;   // Check3
  BufferWindow* bufferWindow_ = nullptr;
};

// Form3, "Symbol".
class SymbolWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SymbolWindow(QWidget* parent = nullptr);
};

// Size, place and font of a dialog from its design (twips).
void SizeWindow(QWidget* w, int left, int top, int width, int height);

// Labels draw line breaks, not the CR that separates the stored lines.
QString CrLinesForLabel(const std::string& text);

}  // namespace cutbase
