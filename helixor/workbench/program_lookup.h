#pragma once
// Finding the programs helixor starts: its own executable for a new instance, and the
// "cutbase exe=" program. Old settings name them "Helixor.exe" and "cutbase.exe".
#include <string>

namespace helixor {

// A name with a directory part is returned as it is. A bare name is looked for beside the
// running program (`programDir`, ignoring letter case), then on PATH; a trailing ".exe" that
// finds nothing is tried once more without it. Empty when nothing executable is found.
std::string FindProgram(const std::string& name, const std::string& programDir, const std::string& pathVariable);

}  // namespace helixor
