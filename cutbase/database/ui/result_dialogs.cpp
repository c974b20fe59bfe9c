#include "cutbase/database/ui/result_dialogs.h"

#include "cutbase/database/ui/list_tools.h"
#include "cutbase/results/ui/result_window.h"

namespace cutbase {

void ConnectResultDialogs(ResultWindow& window) {
  // The window lives for the run (closing only hides it), so the tools it owns do too.
  auto* tools = new ListTools(window.Grid(), &window);
  window.ConnectCommand("save", [tools] { tools->ShowSave(); });
  window.ConnectCommand("limit", [tools] { tools->ShowSizeSelection(); });
  window.ConnectCommand("prop", [tools] { tools->ShowPropertySelection(); });
  window.ConnectCommand("LIG", [tools] { tools->ShowCuttingSites(); });
  window.ConnectCommand("base", [tools] { tools->ShowSymbols(); });
}

}  // namespace cutbase
