#pragma once
// The window "Features": the features of the file's header in a sortable list; choosing
// one selects its span in the sequence box, and a coding feature can be translated.
#include <QMainWindow>
#include <vector>

#include "helixor/analysis/open_sequence.h"
#include "helixor/files/features.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace helixor {

class FeaturesWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Columns of the list.
  enum Column { KeyColumn, NameColumn, StartColumn, EndColumn, StrandColumn, LengthColumn, ColumnCount };

  explicit FeaturesWindow(OpenSequence& open, QWidget* parent = nullptr);
  ~FeaturesWindow() override;

  // Reads the features of the document's header again and fills the list; a change of the
  // document calls it too.
  void Refresh();
  const std::vector<Feature>& Features() const { return features_; }
  QTableWidget& List() const { return *list_; }

  // Selects the feature of that list row in the sequence box (its whole span).
  void ChooseRow(int row);
  // The protein of the current row's feature, by its own /codon_start and /transl_table;
  // shown below the list. Empty when the row is no readable feature.
  QString TranslateCurrent();

 private:
  const Feature* FeatureOfRow(int row) const;
  void UpdateButtons();

  OpenSequence& open_;
  size_t listener_ = 0;
  bool attached_ = false;
  size_t editListener_ = 0;
  bool modelAttached_ = false;
  QTimer* followEdits_ = nullptr;
  std::vector<Feature> features_;
  QTableWidget* list_ = nullptr;
  QPushButton* translate_ = nullptr;
  QLabel* status_ = nullptr;
  QPlainTextEdit* protein_ = nullptr;
};

// The protein of a coding feature: its letters from /codon_start (1 to 3) on, read with
// its /transl_table (table 1 without one). `why` says what was used or what is wrong.
std::string TranslateFeature(const Feature& feature, std::string_view sequence, std::string& why);

}  // namespace helixor
