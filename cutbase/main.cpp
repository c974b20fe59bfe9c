#include <QApplication>
#include <QMessageBox>

#include "cutbase/database/ui/main_window.h"
#include "platform/ui/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Cutbase");
  platform::RegisterFontSubstitutes();
  cutbase::MainWindow window;
  window.show();
  // A missing or faulty enzyme list is told, and the program goes on without it.
  if (QString message = window.StartupMessage(); !message.isEmpty())
    QMessageBox::warning(&window, "Cutbase", message);
  return app.exec();
}
