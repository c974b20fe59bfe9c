// The key search, the ORF finders and the molecular weights as the main window runs them.
#include <QAction>
#include <QLabel>
#include <optional>

#include "helixor/analysis/orf_finder.h"
#include "helixor/analysis/ui/molecular_weight_window.h"
#include "helixor/analysis/ui/search_key_dialog.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/twips.h"

namespace helixor {

void MainWindow::WireAnalyses() {
  connect(MenuAction("search"), &QAction::triggered, this, &MainWindow::ShowKeySearchCommand);
  connect(MenuAction("findnext"), &QAction::triggered, this, &MainWindow::FindNextCommand);
  connect(MenuAction("CalMW"), &QAction::triggered, this, [this] { CalculateMolecularWeightCommand(true); });
  connect(MenuAction("SelectORF2"), &QAction::triggered, this, [this] { FindOrfCommand(false); });
  connect(MenuAction("SelectORF"), &QAction::triggered, this, [this] { FindOrfCommand(true); });
  for (const char* name : {"search", "findnext", "CalMW", "SelectORF2", "SelectORF"})
    MenuAction(name)->setEnabled(true);
  for (int slot : {2, 11, 12}) buttons_[slot]->setEnabled(true);
}

SearchKeyDialog& MainWindow::keySearchDialog() {
  if (!searchKey_) {
    searchKey_ = new SearchKeyDialog(state_, this);
    searchKey_->adjustSize();
    platform::CentreOnScreen(searchKey_);
    SetKeySearchWindow(searchKey_);
    connect(searchKey_, &SearchKeyDialog::selectionChanged, this,
            [this] { editor_->text1()->setSelection(state_.selStart, state_.selLength); });
    // The dialog stays open; the sequence box's window takes the keyboard.
    connect(searchKey_, &SearchKeyDialog::focusEditorRequested, this, [this] {
      activateWindow();
      FocusSequenceBox();
    });
  }
  return *searchKey_;
}

MolecularWeightWindow& MainWindow::molecularWeightWindow() {
  if (!frmMW_) {
    frmMW_ = new MolecularWeightWindow(state_, this);
    platform::CentreOnScreen(frmMW_);
  }
  return *frmMW_;
}

void MainWindow::ShowKeySearchCommand() {
  SearchKeyDialog& dialog = keySearchDialog();
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void MainWindow::FindNextCommand() { keySearchDialog().FindKey(KeySearchMode::FindNext); }

void MainWindow::CalculateMolecularWeightCommand(bool withHourglass) {
  std::optional<platform::BusyCursor> busy;
  if (withHourglass) busy.emplace();
  molecularWeightWindow().CalculateMolecularWeight();
}

void MainWindow::FindOrfCommand(bool extended) {
  const bool ran = extended ? FindExtendedOrf(state_) : FindOrf(state_);
  if (!ran) return;
  editor_->text1()->setSelection(state_.selStart, state_.selLength);
  FocusSequenceBox();
}

}  // namespace helixor
