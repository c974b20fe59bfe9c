// Run from an installed copy's bin folder (the install check puts it there): opens FILE in the
// main window as a user would, opens the Map and the Digest windows from the Function menu,
// and prints the names the map draws sites for, one per line, sorted, then the map's status
// on stderr. Where the windows look for their data is where the program lies, so it must be
// seen from there.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <set>
#include <string>

#include "helixor/analysis/ui/digest_window.h"
#include "helixor/analysis/ui/map_window.h"
#include "helixor/workbench/ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: map_window_probe FILE\n");
    return 2;
  }
  helixor::MainWindow w;
  w.SetMessageHandler([](const QString& m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
  w.SetProgramStarter([](const helixor::ProgramStart&) { return false; });
  w.Startup(argv[1]);
  w.MenuAction("map")->trigger();
  w.MenuAction("digest")->trigger();
  auto* map = w.findChild<helixor::MapWindow*>("Map");
  auto* digest = w.findChild<helixor::DigestWindow*>("Digest");
  if (!map || !digest) return 1;
  std::set<std::string> names;
  for (const helixor::MapItem& it : map->Map().items)
    if (it.kind == helixor::MapItemKind::Site) names.insert(it.label.substr(0, it.label.find(" (")));  // "PstI (2)"
  for (const std::string& n : names) std::printf("%s\n", n.c_str());
  std::fprintf(stderr, "map: %s\ndigest: %s\n", qPrintable(map->StatusText()), qPrintable(digest->Status().text()));
  w.CloseWithoutAsking();
  return 0;
}
