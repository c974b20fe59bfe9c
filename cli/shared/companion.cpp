#include "companion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/licence.h"
#include "platform/terminal_text.h"

namespace companion {
namespace {

bool printFailed = false;
int printErrno = 0;

}  // namespace

const char* Version() { return COMPANION_VERSION; }

void Prepare(CLI::App& app, const char* program, const std::string& note) {
  std::string notice(platform::kLicenceNotice);
  notice.pop_back();  // the version is printed with a line end of its own
  app.set_version_flag("--version", std::string(program) + " " + Version() + "\n" + notice);
  app.footer("Exit status: 0 done, 1 the work failed (the reason on stderr), 2 bad usage." +
             (note.empty() ? std::string() : "\n" + note));
  app.require_subcommand(1);
  // Options may come before or after the positional arguments of each command.
  app.fallthrough(false);
}

int Parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::CallForHelp&) {
    // The help of the command that was asked about, not only the program's.
    const CLI::App* shown = &app;
    for (const CLI::App* sub : app.get_subcommands()) shown = sub;
    Print(shown->help());
    return Finish(app.get_name().c_str(), kDone);
  } catch (const CLI::CallForAllHelp&) {
    Print(app.help("", CLI::AppFormatMode::All));
    return Finish(app.get_name().c_str(), kDone);
  } catch (const CLI::CallForVersion& e) {
    Print(std::string(e.what()) + "\n");
    return Finish(app.get_name().c_str(), kDone);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", app.get_name().c_str(), e.what());
    return kBadUsage;
  }
}

int RefuseUnknownCommand(const CLI::App& app, int argc, char** argv) {
  // The program's own options take no value, so the first other word is the command.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word[0] == '-') continue;
    std::string names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
      if (sub->check_name(word)) return -1;
      names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    std::fprintf(stderr, "%s: unknown command %s\nThe commands are: %s.\nRun with --help for more information.\n",
                 app.get_name().c_str(), platform::EscapeControls(word).c_str(), names.c_str());
    return kBadUsage;
  }
  return -1;
}

void Print(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && !printFailed) {
    printFailed = true;
    printErrno = errno;
  }
}

int Finish(const char* program, int rc) {
  if (std::fflush(stdout) != 0 && !printFailed) {
    printFailed = true;
    printErrno = errno;
  }
  if (std::ferror(stdout) && !printFailed) printFailed = true;
  if (printFailed) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
                 printErrno ? std::strerror(printErrno) : "write error");
    return kFailed;
  }
  return rc;
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& message) {
  if (path != "-") return platform::ReadWholeFile(path, bytes, &message);
  bytes.clear();
  char buffer[1 << 16];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
  if (std::ferror(stdin)) {
    message = std::string("Cannot read standard input: ") + std::strerror(errno);
    return false;
  }
  return true;
}

int Fail(const char* program, const std::string& message) {
  // Messages name files and records: their control characters are not the terminal's business.
  std::fprintf(stderr, "%s: %s\n", program, platform::EscapeControlsKeepLines(message).c_str());
  return kFailed;
}

}  // namespace companion
