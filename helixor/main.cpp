#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <string>
#include <vector>

#include "helixor/workbench/startup.h"
#include "helixor/workbench/ui/main_window.h"
#include "platform/ui/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Helixor");
  platform::RegisterFontSubstitutes();

  // The window state asked for by the instance that started this one; not passed on to the
  // programs this one starts.
  helixor::WindowStyle style = helixor::ParseWindowStyle(std::getenv(helixor::kWindowStyleVariable));
  unsetenv(helixor::kWindowStyleVariable);

  std::vector<std::string> arguments(argv + 1, argv + argc);
  helixor::MainWindow window;
  window.Startup(helixor::JoinCommandLine(arguments));
  switch (style) {
    case helixor::WindowStyle::Minimized: window.showMinimized(); break;
    case helixor::WindowStyle::Maximized: window.showMaximized(); break;
    case helixor::WindowStyle::Usual: window.show(); break;
  }
  return app.exec();
}
