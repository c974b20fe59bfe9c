#pragma once
// The window "Align reads": sequencing reads aligned to the open sequence, drawn beneath it
// with the chromatogram of the current read, and the list of their differences. A chosen
// difference is shown in the trace and selected in the sequence box.
#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QStringList>
#include <vector>

#include "helixor/analysis/open_sequence.h"
#include "helixor/analysis/read_alignment.h"
#include "helixor/analysis/read_files.h"

class QLabel;
class QTableWidget;
class QTimer;

namespace helixor {

// The sequence, the reads beneath it and the current read's chromatogram; paints only the
// positions and rows on the screen.
class TraceView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TraceView(QWidget* parent = nullptr);

  void SetData(const std::string* sequence, const std::vector<LoadedRead>* reads,
               const std::vector<ReadAlignment>* alignments);
  void SetCurrent(int read, size_t position);
  int CurrentRead() const { return current_; }
  size_t CurrentPosition() const { return position_; }
  // The first position painted at the left edge.
  size_t FirstVisible() const;
  size_t VisibleCount() const;
  // What the last paint drew, for the tests: positions and read rows.
  size_t PaintedPositions() const { return paintedPositions_; }
  size_t PaintedRows() const { return paintedRows_; }

 signals:
  void clicked(int read, size_t position);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  struct Index {
    // Non-insertion columns sorted by sequence position: (position, call or npos).
    std::vector<std::pair<size_t, size_t>> at;
    std::vector<size_t> insertionsAfter;  // sorted positions
    std::vector<size_t> differences;      // sorted positions of mismatches and deletions
  };
  void UpdateBars();
  int RowTop(int row) const;
  int ReadsBottom() const;
  void PaintChromatogram(QPainter& p, size_t first, size_t last, int top, int height);

  const std::string* sequence_ = nullptr;
  const std::vector<LoadedRead>* reads_ = nullptr;
  const std::vector<ReadAlignment>* alignments_ = nullptr;
  std::vector<Index> index_;
  int current_ = -1;
  size_t position_ = 0;
  int cw_ = 10, rowHeight_ = 16, gutter_ = 140;
  size_t paintedPositions_ = 0, paintedRows_ = 0;
};

class TraceWindow : public QMainWindow {
  Q_OBJECT
 public:
  enum Column { ReadColumn, PositionColumn, KindColumn, ReferenceColumn, BaseColumn, QualityColumn,
                FeatureColumn, EffectColumn, ColumnCount };

  explicit TraceWindow(OpenSequence& open, QWidget* parent = nullptr);
  ~TraceWindow() override;

  // Aligns the reads again to the sequence as it now is.
  void Refresh();
  // Reads these files and adds their reads; what could not be read is returned (and shown).
  QStringList AddReadFiles(const QStringList& paths);
  void ClearReads();

  const std::vector<ReadAlignment>& Alignments() const { return alignments_; }
  QTableWidget& Differences() const { return *list_; }
  TraceView& View() const { return *view_; }
  QString Summary() const;

  // Shows the difference of that list row in the trace and selects it in the sequence box.
  void ShowDifference(int row);
  void NextDifference();
  void PreviousDifference();

 private:
  void FillList();
  void ChooseFiles();

  OpenSequence& open_;
  size_t listener_ = 0, editListener_ = 0;
  bool attached_ = false, editAttached_ = false, stale_ = false;
  std::vector<LoadedRead> reads_;
  std::vector<ReadAlignment> alignments_;
  // Each list row: the alignment and the difference it shows.
  std::vector<std::pair<size_t, size_t>> rows_;
  TraceView* view_ = nullptr;
  QTableWidget* list_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* unmatched_ = nullptr;
  QTimer* pending_ = nullptr;
};

}  // namespace helixor
