#pragma once
// The window "Cloning plan": the open sequence as the vector, opened in the whole of it, the
// selection or one of its features; an insert from a file, the clipboard or the selection,
// with the part to keep; the plans of one or two enzymes from the enzyme list named in Setup,
// cheapest first, and for the chosen plan its ends, fragments and a gel of both digests.
#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "helixor/analysis/cloning_plan.h"
#include "helixor/analysis/open_sequence.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace helixor {

class GelView;

class CloningPlanWindow : public QMainWindow {
  Q_OBJECT
 public:
  enum Column {
    EnzymesColumn,
    PriceColumn,
    MakersColumn,
    DirectionColumn,
    BufferColumn,
    VectorCutsColumn,
    InsertCutsColumn,
    HowColumn,
    NotesColumn,
    ColumnCount
  };
  // The first entries of the region list; the vector's features follow them.
  enum RegionChoice { WholeVector, SelectedRegion, FirstFeature };

  explicit CloningPlanWindow(OpenSequence& open, QWidget* parent = nullptr);
  ~CloningPlanWindow() override;

  // The vector's name, length and features as they stand now.
  void Refresh();

  // The insert: the first record of a sequence file, or letters given here.
  bool LoadInsert(const QString& path, QString& error);
  void SetInsert(const std::string& letters, const QString& name, bool circular = false,
                 std::vector<Feature> features = {});
  void InsertFromClipboard();
  void InsertFromSelection();
  const std::string& Insert() const { return insert_; }

  void SetRegion(int choice);
  void SetKeep(const QString& text);
  void SetHost(Host host);
  void SetTwoStep(bool on);

  // Makes the plans; false when the input cannot be planned (the status says why).
  bool Plan();
  const PlanResult& Result() const { return result_; }
  const PlanRequest& Request() const { return request_; }
  // Shows the ends, fragments and gel of a plan of the table.
  void ChoosePlan(int row);
  // Writes the chosen plan's product as a GenBank file; false with `error` when it cannot.
  bool SaveProduct(const QString& path, QString& error);
  // How a saved product is opened in another helixor (set by the main window).
  void SetOpenElsewhere(std::function<void(const std::string& path)> open) { openElsewhere_ = std::move(open); }

  QTableWidget& Plans() const { return *plans_; }
  QPlainTextEdit& Details() const { return *details_; }
  GelView& Gel() const { return *gel_; }
  QLabel& Status() const { return *status_; }
  QComboBox& Region() const { return *region_; }

 private:
  void FillPlans();
  void ChooseInsertFile();
  void SaveProductCommand();

  OpenSequence& open_;
  std::string insert_;
  QString insertName_;
  bool insertCircular_ = false;
  std::vector<Feature> insertFeatures_;
  std::vector<Feature> vectorFeatures_;
  std::string vector_;
  EnzymeList list_;
  PlanTables tables_;
  PlanRequest request_;
  PlanResult result_;

  QLabel* vectorLabel_ = nullptr;
  QComboBox* region_ = nullptr;
  QLabel* insertLabel_ = nullptr;
  QLineEdit* keep_ = nullptr;
  QComboBox* host_ = nullptr;
  QCheckBox* ecoKI_ = nullptr;
  QCheckBox* twoStep_ = nullptr;
  QLineEdit* maxPrice_ = nullptr;
  QTableWidget* plans_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  GelView* gel_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* saveProduct_ = nullptr;
  std::function<void(const std::string&)> openElsewhere_;
};

}  // namespace helixor
