#pragma once
// The modeless tools of the Result window: the two selection dialogs, the cutting-site
// dialog, the symbol legend and the Save dialog. Each is made on its first showing and then
// only hidden and shown again, so it keeps its settings for the whole run.
#include <QObject>

#include "cutbase/results/result_grid.h"

class QWidget;

namespace cutbase {

class SizeSelectionDialog;
class PropertySelectionDialog;
class CuttingSitesDialog;
class SymbolWindow;
class SaveListDialog;

class ListTools : public QObject {
  Q_OBJECT
 public:
  // `owner` outlives the tools (the main window); the grid is the one list of the run.
  ListTools(ResultGrid& grid, QWidget* owner);

  SizeSelectionDialog* ShowSizeSelection();
  PropertySelectionDialog* ShowPropertySelection();
  CuttingSitesDialog* ShowCuttingSites();
  SymbolWindow* ShowSymbols();
  SaveListDialog* ShowSave();

 private:
  ResultGrid& grid_;
  QWidget* owner_ = nullptr;
  SizeSelectionDialog* sizes_ = nullptr;
  PropertySelectionDialog* properties_ = nullptr;
  CuttingSitesDialog* cuttingSites_ = nullptr;
  SymbolWindow* symbols_ = nullptr;
  SaveListDialog* save_ = nullptr;
};

}  // namespace cutbase
