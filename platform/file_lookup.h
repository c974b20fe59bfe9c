#pragma once
// The old file system ignored letter case, and the data files are named by bare names
// ("Cutbase.dat", "cutbase.dat", "Helixor.dat", "ABC.wav"). These helpers give the same
// result on a case-sensitive one.
#include <string>

namespace platform {

// The path of `name` in `dir`: the exact name when such a file exists, otherwise the first
// entry of `dir` (in sorted order) whose name equals `name` ignoring ASCII letter case,
// otherwise dir/name unchanged. `dir` may be empty (the working directory).
std::string ResolveIgnoringCase(const std::string& dir, const std::string& name);

// Same, for a path that may or may not have a directory part.
std::string ResolvePathIgnoringCase(const std::string& path);

// ASCII case-insensitive wildcard match of `*` and `?`.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// The folder of the running executable, ending in the separator.
std::string ExecutableDir();

}  // namespace platform
