#include "helixor/workbench/ui/workbench_icons.h"

#include <QString>

static void InitResourcesOnce() {
  static bool done = [] {
    Q_INIT_RESOURCE(workbench_icons);
    return true;
  }();
  (void)done;
}

namespace helixor {

void InitWorkbenchResources() { InitResourcesOnce(); }

QIcon ButtonIcon(int slot) {
  static const char* const kFiles[16] = {
      "load",        "save_as",      "search",  "descript_seq",      "complement", "translate",
      "new_instance", "setup",       "presentation", "restriction_sites", "cutbase",    "find_orf",
      "molecular_weight", "editor", "capital", "small_letters"};
  InitResourcesOnce();
  if (slot < 0 || slot > 15) return {};
  return QIcon(QString(":/helixor/icons/%1.svg").arg(kFiles[slot]));
}

QIcon ProgramIcon() {
  InitResourcesOnce();
  return QIcon(":/helixor/icons/helixor.svg");
}

}  // namespace helixor
