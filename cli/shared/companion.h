#pragma once
// What both companions share: the option parser's exit codes, the version, standard input
// and output for "-", and the check that what was printed really got out.
// Exit codes: 0 done, 1 the work failed (reason on stderr), 2 bad usage.
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace companion {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// "0.9": the version of both programs.
const char* Version();

// Sets up the program-wide options (--version; -h/--help is CLI11's own) and the usage
// footer that names the exit codes, followed by `note`.
void Prepare(CLI::App& app, const char* program, const std::string& note = {});

// Parses argv into `app`. Returns -1 when the command should run; otherwise the exit code
// after printing help or the version on stdout (0) or the fault on stderr (2).
int Parse(CLI::App& app, int argc, char** argv);

// When the first word of argv that is not an option names no command of `app`: prints
// "PROGRAM: unknown command X" and the commands on stderr and returns 2; otherwise -1.
int RefuseUnknownCommand(const CLI::App& app, int argc, char** argv);

// Writes bytes to standard output; a failure is remembered for Finish.
void Print(std::string_view bytes);

// Flushes standard output. When anything printed was lost (a full disk, a closed pipe), says
// so on stderr and returns 1; otherwise `rc`.
int Finish(const char* program, int rc);

// The whole of `path`, or of standard input for "-". False with `message` naming the file.
bool ReadInput(const std::string& path, std::string& bytes, std::string& message);

// Prints "PROGRAM: MESSAGE" on stderr and returns 1.
int Fail(const char* program, const std::string& message);

}  // namespace companion
