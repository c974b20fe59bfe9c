#pragma once
// The dialog "Feature": the key, the name (written as /label), the strand and the other
// qualifiers of one feature, for one added over the selection or one edited by hand.
#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "helixor/analysis/open_sequence.h"
#include "helixor/files/features.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace helixor {

// The feature keys of the international feature table, in its order.
const std::vector<std::string>& FeatureTableKeys();

// Qualifier lines as the dialog takes them: "name=value", or "name" alone for a flag; blank
// lines pass. Quotes round a value are the user's, not part of it. False, with `why`, for a
// line whose name the feature table could not hold.
bool ParseQualifierLines(const std::string& text, std::vector<std::pair<std::string, std::string>>& qualifiers,
                         std::vector<QualifierForm>& forms, std::string& why);

class FeatureDialog : public QDialog {
  Q_OBJECT
 public:
  // `adding`: a new feature (the title and the button say so).
  FeatureDialog(const Feature& feature, bool adding, QWidget* parent = nullptr);

  QComboBox& KeyChoice() const { return *key_; }
  QLineEdit& NameBox() const { return *name_; }
  QComboBox& StrandChoice() const { return *strand_; }
  QPlainTextEdit& QualifierBox() const { return *qualifiers_; }
  QLabel& Message() const { return *message_; }

  // The feature as the boxes say; false, with the reason shown, when a box is wrong.
  bool Build(Feature& out);
  const Feature& Result() const { return result_; }
  void accept() override;

 private:
  void ShowLocation();

  Feature original_;
  Feature result_;
  int labelAt_ = -1;  // where the name's /label stood among the qualifiers
  QComboBox* key_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* strand_ = nullptr;
  QLabel* location_ = nullptr;
  QPlainTextEdit* qualifiers_ = nullptr;
  QLabel* message_ = nullptr;
};

// How a window shows the dialog: exec() by default, a test fills it in.
using FeatureDialogRunner = std::function<int(FeatureDialog&)>;
int RunFeatureDialog(FeatureDialog& dialog);

// A feature over the selection in the sequence box, through the dialog. `why` says what
// stopped it (nothing when the dialog was cancelled).
bool AddFeatureByDialog(OpenSequence& open, QWidget* parent, const FeatureDialogRunner& run, QString& why);
// Whether two features are one as the list shows them.
bool SameFeature(const Feature& a, const Feature& b);
// Feature `index` of the open sequence edited through the dialog; refused when it is no longer
// the feature `shown` (a window that has not followed the last edit yet).
bool EditFeatureByDialog(OpenSequence& open, size_t index, const Feature& shown, QWidget* parent,
                         const FeatureDialogRunner& run, QString& why);

}  // namespace helixor
