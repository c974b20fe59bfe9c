#pragma once
// The window "Digest": every enzyme of the list named in Setup with its number of cuts in
// the sequence (linear or circular as the document says), filtered by that number; the
// ticked enzymes digest the sequence together into the fragment table, and each of them
// alone and all together run on a virtual gel beside a size ladder. A fragment chosen in
// the table is selected in the sequence box.
#include <QMainWindow>
#include <string>
#include <vector>

#include "helixor/analysis/cloning_plan.h"
#include "helixor/analysis/digest.h"
#include "helixor/analysis/gel_layout.h"
#include "helixor/analysis/open_sequence.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

class QCheckBox;

namespace helixor {

class GelView;

class DigestWindow : public QMainWindow {
  Q_OBJECT
 public:
  enum Column { NameColumn, SiteColumn, CutsColumn, MakerColumn, PriceColumn, PositionsColumn, MethylationColumn, ColumnCount };
  enum FragmentColumn {
    StartColumn,
    EndColumn,
    LengthColumn,
    LeftColumn,
    RightColumn,
    LeftEndColumn,   // the end's kind: blunt, 5' or 3' overhang with its bases
    RightEndColumn,
    FragmentColumnCount
  };
  // The entries of the filter list, in their order.
  enum Filter { AllEnzymes, NoCut, CutOnce, CutTwice, OneOrTwoCuts, UpToCuts };
  // The entries of the ladder list; the ladders file's own markers follow them.
  enum LadderChoice { OneKbLadder, HundredBpLadder, BothLadders };
  // More fragments than this are counted and run on the gel, but not all listed.
  static constexpr int kListedFragments = 10000;

  explicit DigestWindow(OpenSequence& open, QWidget* parent = nullptr);
  ~DigestWindow() override;

  // Reads the enzyme list again and counts its cuts in the sequence as it stands; the
  // enzymes ticked before stay ticked. Edits and changes of the document call it too.
  void Refresh();

  const EnzymeList& List() const { return list_; }
  // The cuts that will be made: a site the host's methylation blocks is not among them.
  const std::vector<EnzymeCuts>& Counts() const { return counts_; }
  const MethylationSplit& Methylation() const { return methylation_; }
  bool Circular() const { return circular_; }
  const std::vector<Fragment>& Fragments() const { return fragments_; }

  QTableWidget& Enzymes() const { return *enzymes_; }
  QTableWidget& FragmentTable() const { return *fragmentTable_; }
  GelView& Gel() const { return *gel_; }
  QLabel& Status() const { return *status_; }

  void SetFilter(Filter filter, int upTo = 3);
  void SetLadder(LadderChoice choice);
  // Runs the digest lanes as partial digests, each cut place cut with `percent` in a hundred.
  void SetPartial(bool on, int percent = 50);
  // Ticks exactly the enzymes of these names. A ticked enzyme stays listed whatever the
  // filter, so nothing digests that cannot be seen.
  void SetChosen(const std::vector<std::string>& names);
  std::vector<std::string> Chosen() const;
  // Cheapest first; enzymes without a price after the others.
  void SortByPrice();
  // Selects the fragment of that table row in the sequence box; one across the origin of
  // a circle from its start to the end of the sequence.
  void ChooseFragment(int row);
  // PNG, or SVG for a name ending ".svg"; `error` says why when it fails.
  bool SaveGel(const QString& path, QString& error, int width = 720, int height = 560);
  // What the saved gel says above it (sequence, enzymes, date) and the name offered for it.
  QString GelTitle() const;
  QString SuggestedGelName() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FillEnzymes();
  void ShowDigestStatus(size_t ticked);
  void ApplyFilter();
  void UpdateDigest();
  void SaveGelCommand();
  const DigestEnzyme* EnzymeOfRow(int row) const;
  // The lab's own markers from the ladders file of the data folder, after the built-in ones.
  void ReadLadders();
  // The ends the enzymes named "A" or "A/B" leave at 0-based `cut`.
  QString EndKindText(const std::string& names, size_t cut, const std::string& text) const;

  OpenSequence& open_;
  EditModel& model_;
  size_t subscription_ = 0;
  bool subscribed_ = false;
  size_t documentSubscription_ = 0;
  bool documentSubscribed_ = false;
  bool stale_ = false;  // the text changed since the count

  EnzymeList list_;
  std::vector<EnzymeCuts> counts_;
  // The cuts the host's methylation blocks (taken out of counts_) or impairs, by enzyme.
  MethylationSplit methylation_;
  std::vector<Fragment> fragments_;
  bool circular_ = false;
  size_t length_ = 0;
  std::string listMessage_;
  QString hostNote_;    // what the host's methylation blocks, for the status
  QString listStatus_;  // the list's line of the status, before what is shown and ticked
  QString listNote_;
  std::vector<Ladder> ownLadders_;    // and what the reader noted about the list, after them

  QComboBox* filter_ = nullptr;
  QSpinBox* upTo_ = nullptr;
  QComboBox* ladder_ = nullptr;
  QCheckBox* partial_ = nullptr;
  QSpinBox* chance_ = nullptr;  // percent
  QPushButton* cheapest_ = nullptr;
  QPushButton* saveGel_ = nullptr;
  QTableWidget* enzymes_ = nullptr;
  QTableWidget* fragmentTable_ = nullptr;
  GelView* gel_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* digestStatus_ = nullptr;
  QTimer* recount_ = nullptr;
  bool filling_ = false;
};

}  // namespace helixor
