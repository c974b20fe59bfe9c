#include <clocale>
#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QMessageBox>

#include <QDir>

#include "cutbase/database/data_folder.h"
#include "cutbase/database/ui/main_window.h"
#include "platform/file_lookup.h"
#include "platform/install_paths.h"
#include "platform/licence.h"
#include "platform/ui/fonts.h"

int main(int argc, char** argv) {
  // Asked before the toolkit starts, so it needs no display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("cutbase %s\n%.*s", HX_VERSION, int(platform::kLicenceNotice.size()), platform::kLicenceNotice.data());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  QApplication app(argc, argv);
  // Qt takes the desktop's locale for the C library too; the files' numbers ("12.5") are
  // read and written with a decimal point whatever the desktop writes.
  std::setlocale(LC_NUMERIC, "C");
  app.setApplicationName("Cutbase");
  platform::RegisterFontSubstitutes();
  // Started where there is no enzyme list (a desktop menu starts us in the home folder):
  // work in the user's own data folder, filled from the files installed beside us.
  if (std::string dir = cutbase::ChooseDataFolder(QDir::currentPath().toStdString(), platform::DataDir(),
                                                   cutbase::UserDataFolder());
      !dir.empty())
    QDir::setCurrent(QString::fromStdString(dir));
  cutbase::MainWindow window;
  window.show();
  // A missing or faulty enzyme list is told, and the program goes on without it.
  if (QString message = window.StartupMessage(); !message.isEmpty())
    QMessageBox::warning(&window, "Cutbase", message);
  return app.exec();
}
