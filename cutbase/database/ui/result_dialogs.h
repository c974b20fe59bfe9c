#pragma once
// Where the Result window meets the windows it opens (the Save dialog, the selection
// dialogs, the cutting-site dialog, the symbol legend). Those entries ("save", "limit",
// "prop", "LIG", "base") stay disabled until ResultWindow::ConnectCommand gives them a
// handler here.
namespace cutbase {

class ResultWindow;

void ConnectResultDialogs(ResultWindow& window);

}  // namespace cutbase
