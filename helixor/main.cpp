#include <clocale>
#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "helixor/workbench/startup.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/work_folder.h"
#include "platform/licence.h"
#include "platform/ui/fonts.h"
#include "platform/ui/window_fit.h"

namespace {

int signalPipe[2] = {-1, -1};
helixor::MainWindow* running = nullptr;  // set while the window may still owe its shutdown files

// The toolkit ends the program with exit() when the display connection breaks (Xvfb ended by
// the same Ctrl+C): the shutdown files are written then too, without touching the display.
void WriteOnForcedExit() {
  if (running) running->WriteShutdownFilesOnce(/*closeDevices=*/false);
}

void OnTerminate(int) {
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// "--help" or "--version" alone, when no file of that name is there to be opened: printed
// before any window or display is needed. Returns the exit code, or -1 to go on.
int AnswerOption(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return -1;
  const std::string& word = arguments[0];
  if (word != "--help" && word != "--version") return -1;
  std::error_code error;
  if (std::filesystem::exists(word, error)) return -1;
  if (word == "--version") {
    std::printf("helixor %s\n%.*s", HELIXOR_VERSION, static_cast<int>(platform::kLicenceNotice.size()),
                platform::kLicenceNotice.data());
  } else {
    std::printf(
        "Usage: helixor [FILE]\n"
        "The DNA sequence workbench. Opens FILE (the whole command line, its words joined by one\n"
        "blank, is the path), or else the last file when \"Autoload the last data\" is ticked in Setup.\n"
        "\n"
        "  --help     print this help and end\n"
        "  --version  print the version and end\n"
        "\n"
        "A file named --help or --version is opened when it exists. The operations without a\n"
        "window are helixor-cli's.\n");
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Ended by either signal during the startup even when started with them ignored (a
  // background job of a script), as it is once the startup is done.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // The whole command line is the file to open: Qt sees none of it, so a file named like one
  // of its options ("-reverse") is opened and not taken as one.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (int rc = AnswerOption(arguments); rc >= 0) return rc;
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  // Qt takes the desktop's locale for the C library too; the files' numbers ("12.5") are
  // read and written with a decimal point whatever the desktop writes.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Helixor");
  platform::RegisterFontSubstitutes();
  platform::SetWindowPlacesRemembered(true);

  // The window state asked for by the instance that started this one; not passed on to the
  // programs this one starts.
  helixor::WindowStyle style = helixor::ParseWindowStyle(std::getenv(helixor::kWindowStyleVariable));
  unsetenv(helixor::kWindowStyleVariable);

  std::string commandLine = helixor::JoinCommandLine(arguments);
  // Started from a desktop menu, an installed copy keeps its files in the user's own folder.
  const helixor::StartPlace place = helixor::CurrentStartPlace();
  if (std::string dir = helixor::ChooseWorkFolder(place, helixor::UserWorkFolder()); !dir.empty()) {
    commandLine = helixor::AnchorPath(commandLine, place.workingDir);
    QDir::setCurrent(QString::fromStdString(dir));
  }
  helixor::MainWindow window;

  // Until the startup has read the settings and the file, Ctrl+C or a kill ends the program
  // as the system would, writing nothing: a shutdown then would store a half-read state.
  window.Startup(commandLine);
  running = &window;
  std::atexit(WriteOnForcedExit);

  // From then on they close the window as the user would, so the settings and the backup are
  // written, and the program ends even while a dialog of its own waits for an answer.
  std::unique_ptr<QSocketNotifier> terminate;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    terminate = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(terminate.get(), &QSocketNotifier::activated, &window, [&window] {
      char c;
      [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
      window.CloseWithoutAsking();
      QCoreApplication::exit(0);
    });
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
  }

  switch (style) {
    case helixor::WindowStyle::Minimized: window.showMinimized(); break;
    case helixor::WindowStyle::Maximized: window.showMaximized(); break;
    case helixor::WindowStyle::Usual: window.show(); break;
  }
  const int status = app.exec();
  running = nullptr;
  return status;
}
