/*
 * Builds analysis windows on demand and returns references to them. Each public method passes its
 * own pointer to one shared template, which creates the window the first time, refreshes it on
 * later calls, then shows and raises it.
 */
#include "helixor/workbench/ui/tool_windows.h"

#include "helixor/analysis/ui/cloning_plan_window.h"
#include "helixor/analysis/ui/digest_window.h"
#include "helixor/analysis/ui/features_window.h"
#include "helixor/analysis/ui/map_window.h"
#include "helixor/workbench/ui/trace_window.h"

namespace helixor {

ToolWindows::ToolWindows(OpenSequence& open, QWidget* parent) : open_(open), parent_(parent) {}

ToolWindows::~ToolWindows() = default;

template <typename Window>
Window& ToolWindows::Show(std::unique_ptr<Window>& window) {
  if (!window) {
    window = std::make_unique<Window>(open_, parent_);
    window->setWindowFlag(Qt::Window);
  } else {
    // Chosen again: read what may have changed outside (a list saved by cutbase).
    window->Refresh();
  }
  window->show();
  window->raise();
  return *window;
}

FeaturesWindow& ToolWindows::ShowFeatures() { return Show(features_); }
DigestWindow& ToolWindows::ShowDigest() { return Show(digest_); }
MapWindow& ToolWindows::ShowMap() { return Show(map_); }
CloningPlanWindow& ToolWindows::ShowCloningPlan() {
  CloningPlanWindow& window = Show(plan_);
  // Passed on at each call, so a callback set after the window was made reaches it the next time
  // it is shown.
  window.SetOpenElsewhere(openElsewhere_);
  return window;
}
TraceWindow& ToolWindows::ShowTraces() { return Show(traces_); }

}  // namespace helixor
