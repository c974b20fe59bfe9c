#pragma once
// The window "Features": the features of the file's header in a sortable list; choosing
// one selects its span in the sequence box, and a coding feature can be translated. Features
// are added over the selection, edited and deleted here (Undo in the main window takes it
// back), and the list is filtered by type and by text.
#include <QMainWindow>
#include <vector>

#include "helixor/analysis/open_sequence.h"
#include "helixor/analysis/ui/feature_dialog.h"
#include "helixor/files/features.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace helixor {

class FeaturesWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Columns of the list.
  enum Column { KeyColumn, NameColumn, StartColumn, EndColumn, StrandColumn, LengthColumn, LocationColumn, ColumnCount };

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

  // Through the feature dialog: a feature over the selection, or the row's feature changed.
  void AddCommand();
  void EditRow(int row);
  void DeleteRow(int row);
  // The row's menu: Edit feature..., Delete feature, Add feature...
  QMenu* RowMenu(int row);
  void SetDialogRunner(FeatureDialogRunner run) { runDialog_ = std::move(run); }

  // Only the rows of this key ("" for all) holding this text (in the key, name, location or
  // any qualifier value; case is ignored) are shown.
  QComboBox& TypeFilter() const { return *typeFilter_; }
  QLineEdit& TextFilter() const { return *textFilter_; }
  void ApplyFilter();
  // The parts and qualifiers of the current row.
  QString Details() const;
  QString StatusText() const;

 private:
  const Feature* FeatureOfRow(int row) const;
  size_t IndexOfRow(int row) const;
  void UpdateButtons();
  void ShowDetails();
  void FillTypes();
  void Report(const QString& why);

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
  QPushButton* add_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QComboBox* typeFilter_ = nullptr;
  QLineEdit* textFilter_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  QString summary_;
  FeatureDialogRunner runDialog_;
};

// What the details pane and a row's tip show: the location, then each qualifier.
QString FeatureDetails(const Feature& feature);
// Whether the feature holds `text` (already lower case) in its key, name, location or any
// qualifier value.
bool FeatureMatches(const Feature& feature, const QString& text);

// The protein of a coding feature: its letters from /codon_start (1 to 3) on, read with
// its /transl_table (table 1 without one). `why` says what was used or what is wrong.
std::string TranslateFeature(const Feature& feature, std::string_view sequence, std::string& why);

}  // namespace helixor
