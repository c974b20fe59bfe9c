// "Circular" and "Set origin here" of the Function menu.
#include <QAction>

#include "helixor/analysis/origin_rotation.h"
#include "helixor/files/topology.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "platform/ui/text_codec.h"

namespace helixor {

void MainWindow::ShowTopology() {
  const bool circular = document_.topology == Topology::Circular;
  circular_->setChecked(circular);
  setOrigin_->setEnabled(circular);
  setWindowTitle(platform::WithoutControls(circular ? titleBase_ + QStringLiteral(" (circular)") : titleBase_));
}

void MainWindow::SetTopologyCommand(Topology topology) {
  // The header is changed now rather than at Save, so that Save as writes it too and the
  // description shows it; edits made in the description are taken first.
  editor_->takeDescription();
  document_.topology = topology;
  document_.seqHeader = WriteTopology(std::move(document_.seqHeader), topology);
  editor_->reloadDescription();
  ShowTopology();
  open_.NoteChange(kTopologyChanged | kHeaderChanged);
}

void MainWindow::SetOriginHereCommand() {
  if (document_.topology != Topology::Circular) return;
  // The letter at the caret is one of the sequence, as for the other commands.
  if (!model_.SequenceShown()) editor_->toggleView();
  // At either end the text would stay as it is: no Undo step for nothing.
  const size_t caret = model_.CurrentSelection().start;
  if (caret == 0 || caret >= model_.Text().size()) {
    FocusSequenceBox();
    return;
  }
  open_.ExpectRotation(caret);
  RunSequenceCommand(SetOriginCommand);
  open_.ExpectNothing();
}

}  // namespace helixor
