#pragma once
// Subcommands of helixor-cli. Each takes the arguments after its name and returns the exit
// code: 0 done, 1 failure (reason on stderr), 2 bad usage (usage on stderr).
#include <string>
#include <vector>

namespace helixor_cli {

using Args = std::vector<std::string>;

int RunRead(const Args& args);       // file_commands.cpp
int RunConvert(const Args& args);
int RunRevcomp(const Args& args);
int RunTranslate(const Args& args);
int RunOrf(const Args& args);        // analysis_commands.cpp
int RunFind(const Args& args);
int RunMw(const Args& args);
int RunSites(const Args& args);      // site_commands.cpp
int RunPresent(const Args& args);

}  // namespace helixor_cli
