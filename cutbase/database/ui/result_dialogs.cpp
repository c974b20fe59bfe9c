#include "cutbase/database/ui/result_dialogs.h"

#include "cutbase/results/ui/result_window.h"

namespace cutbase {

void ConnectResultDialogs(ResultWindow& window) {
  // Each dialog: create it once, parented to `window`, on the window's grid, e.g.
  //   window.ConnectCommand("limit", [&window] { ... show the size dialog ... });
  (void)window;
}

}  // namespace cutbase
