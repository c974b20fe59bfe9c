#pragma once
// Running a command over one record or over every record of the input, for the commands
// that take --all-records beside --record N.
#include <cstddef>
#include <functional>
#include <string>

#include "shared.h"

namespace helixor_cli {

// Loads record options.record, or with `all` each record in turn (standard input is read
// once), and calls `each(file, index)` (0-based) for each. Returns the first non-zero code.
int ForEachRecord(const FileOptions& options, bool all, const std::function<int(LoadedFile&, size_t)>& each);

// Control characters shown as \xHH, as every output of the companions shows them (the shared
// rule), so that a value read from a file cannot move the cursor or change a terminal's state.
std::string EscapeControls(std::string_view text);

}  // namespace helixor_cli
