#pragma once
// The window "Map": the sequence in the sequence box drawn with its features, the sites of
// the enzyme list and the long ORFs, round for a circular molecule and straight otherwise.
// Hover names what is under the pointer, a click selects it in the sequence box, the wheel
// zooms a straight map; the picture can be exported and printed as it is shown.
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "helixor/analysis/map_layout.h"
#include "helixor/analysis/open_sequence.h"
#include "helixor/analysis/ui/feature_dialog.h"
#include "platform/outcome.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QTimer;

namespace helixor {

// The drawing itself: it lays the map out for its own size.
class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent = nullptr);
  void SetMap(const MapData* map);
  // A straight map shows bases from..to (half-open).
  void SetRange(size_t from, size_t to);
  size_t From() const { return from_; }
  size_t To() const { return to_; }
  const MapLayout& Layout() const { return layout_; }
  void Relayout();

 signals:
  void hovered(std::optional<size_t> item);
  void clicked(size_t item);
  void zoomed(double factor, double x);  // wheel: > 1 in, < 1 out, about pixel x
  void panned(int steps);
  void menuAsked(std::optional<size_t> item, QPoint globalPos);

 protected:
  void contextMenuEvent(QContextMenuEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  const MapData* map_ = nullptr;
  MapLayout layout_;
  size_t from_ = 0, to_ = 0;
  std::optional<size_t> hover_;
};

class MapWindow : public QMainWindow {
  Q_OBJECT
 public:
  enum Shape { AsTheSequence, Linear, Circular };

  explicit MapWindow(OpenSequence& open, QWidget* parent = nullptr);
  ~MapWindow() override;

  // Builds the map again from the sequence, the header and the enzyme list. Edits (once
  // typing pauses) and changes of the document call it too.
  void Refresh();
  const MapData& Map() const { return map_; }
  MapView& View() const { return *view_; }
  QComboBox& ShapeChoice() const { return *shape_; }
  QSpinBox& OrfLength() const { return *orfLength_; }
  QCheckBox& AllEnzymes() const { return *allEnzymes_; }
  QString StatusText() const;

  // The item under a point of the view selected in the sequence box.
  void Choose(size_t item);
  // A straight map zoomed by `factor` about pixel x of the view, or shown whole.
  void ZoomBy(double factor, double x);
  void ZoomWhole();

  // The picture as the window shows it, to a file (.svg, .png or .pdf) or a printer.
  platform::Outcome ExportTo(const std::string& path) const;
  void PrintTo(QPrinter& printer) const;
  void ExportCommand();
  void PrintCommand();

  // The right click's menu over a feature: "Edit feature...", "Delete feature"; none over
  // anything else.
  QMenu* FeatureMenu(size_t item);
  void EditItem(size_t item);
  void DeleteItem(size_t item);
  void SetDialogRunner(FeatureDialogRunner run) { runDialog_ = std::move(run); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetStatus(const QString& text);
  void Hover(std::optional<size_t> item);
  void ShowRange(size_t from, size_t to);
  void SyncScrollBar();

  OpenSequence& open_;
  EditModel& model_;
  size_t listener_ = 0;
  bool attached_ = true;
  size_t documentListener_ = 0;
  bool documentAttached_ = true;
  bool stale_ = false;  // changed while hidden
  MapData map_;
  QString summary_;
  MapView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QScrollBar* pan_ = nullptr;
  QComboBox* shape_ = nullptr;
  QSpinBox* maxCuts_ = nullptr;
  QCheckBox* allEnzymes_ = nullptr;
  QSpinBox* orfLength_ = nullptr;
  QTimer* pending_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  FeatureDialogRunner runDialog_;
  // The feature behind a map item, if the map still shows the features as they are.
  std::optional<size_t> FeatureOfItem(size_t item, Feature* out = nullptr);
};

}  // namespace helixor
