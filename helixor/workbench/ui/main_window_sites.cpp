// The restriction-site search (F5) and the presentation file (Ctrl+P) as the main window
// runs them: the hourglass, Label6, the message boxes and the viewer around the operations.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <cstdlib>
#include <filesystem>

#include "helixor/analysis/presentation.h"
#include "helixor/analysis/site_search_workflow.h"
#include "helixor/workbench/text_viewer.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/setup_dialog.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"

namespace helixor {

ResultHooks MainWindow::ResultFileHooks() {
  ResultHooks hooks;
  hooks.showEnzyme = [this](const std::string& name) {
    label6_->setText(platform::DecodeForDisplay(name));
    label6_->repaint();
  };
  hooks.showMessage = [this](const std::string& text) {
    // Shown in the middle of a busy step: an arrow while the box waits for OK.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    Warn(platform::DecodeForDisplay(text));
    QApplication::restoreOverrideCursor();
  };
  hooks.startViewer = [this, tell = hooks.showMessage](const std::string& viewer, const std::string& path) {
    const char* pathVariable = std::getenv("PATH");
    // A full path, so a result named like an option ("-rf.res") reaches the viewer as a file.
    const std::string file = path.empty() || path.front() == '/' ? path : std::filesystem::absolute(path).string();
    std::vector<std::string> tried;
    for (const ViewerCommand& c : ViewerCommands(viewer, file, DesktopFolders::FromEnvironment(), pathVariable ? pathVariable : "")) {
      if (start_(ProgramStart{c.program, c.arguments, {}})) return;
      tried.push_back(c.program);
    }
    tell(ViewerFailedMessage(tried));
  };
  return hooks;
}

void MainWindow::SearchRestrictionSitesCommand() {
  {
    platform::BusyCursor busy;
    // The sites are searched in the sequence, which comes back from the description first.
    if (!model_.SequenceShown()) editor_->toggleView();
    SearchRestrictionSites(open_, ResultFileHooks());
  }
  FocusSequenceBox();
}

bool MainWindow::MakePresentationCommand() {
  bool written = false;
  {
    platform::BusyCursor busy;
    const PresentationOutcome out =
        MakePresentation(model_.Text(), model_.CurrentSelection(), document_, settings_, ResultFileHooks());
    if (out.outputOrf) settings_.outputOrf = *out.outputOrf;
    if (out.undoTextIsText) model_.SetUndoToText();
    written = out.written;
  }
  // "adjust ORF" may have chosen another Combo2 entry.
  if (settingsDialog_) settingsDialog_->ReadFromSettings();
  FocusSequenceBox();
  return written;
}

}  // namespace helixor
