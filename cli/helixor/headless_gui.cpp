#include "headless_gui.h"

#include <QGuiApplication>
#include <memory>

#include "platform/ui/fonts.h"

namespace helixor_cli {

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "helixor-cli";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process, as the application object must outlive every painter.
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
  platform::RegisterFontSubstitutes();
}

}  // namespace helixor_cli
