#include "cutbase/database/ui/list_tools.h"


#include "cutbase/database/ui/cutting_sites_dialog.h"
#include "cutbase/database/ui/selection_dialogs.h"
#include "cutbase/results/ui/save_list_dialog.h"

namespace cutbase {
namespace {

template <typename T>
T* Present(T* dialog) {
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace

ListTools::ListTools(ResultGrid& grid, QWidget* owner) : QObject(owner), grid_(grid), owner_(owner) {}

// The dialogs are children of the owner, so they close with the program and not before.
SizeSelectionDialog* ListTools::ShowSizeSelection() {
  if (!sizes_) sizes_ = new SizeSelectionDialog(grid_, owner_);
  return Present(sizes_);
}

PropertySelectionDialog* ListTools::ShowPropertySelection() {
  if (!properties_) properties_ = new PropertySelectionDialog(grid_, owner_);
  return Present(properties_);
}

CuttingSitesDialog* ListTools::ShowCuttingSites() {
  if (!cuttingSites_) cuttingSites_ = new CuttingSitesDialog(grid_, owner_);
  return Present(cuttingSites_);
}

SymbolWindow* ListTools::ShowSymbols() {
  if (!symbols_) symbols_ = new SymbolWindow(owner_);
  return Present(symbols_);
}

SaveListDialog* ListTools::ShowSave() {
  if (!save_) save_ = new SaveListDialog(grid_, owner_);
  return Present(save_);
}

}  // namespace cutbase
