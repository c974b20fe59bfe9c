#pragma once
// Starting a program that outlives us, with its path and arguments passed as the bytes they
// are: a file name that is not UTF-8 must reach the viewer as the file system names it.
#include <string>
#include <utility>
#include <vector>

namespace helixor {

// Starts `program` (a full path, or a name looked for along PATH) with `arguments`, in its own session, with `environment`
// added to ours. False, with errno's text in `why`, when it could not be started.
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          std::string* why = nullptr);

}  // namespace helixor
