#pragma once
// Text from a file shown on a terminal or in a list: a control character in a name or a
// defline must not move the cursor, clear the screen or retitle the terminal, so each is
// shown as "\x1b" instead.
#include <string>
#include <string_view>

namespace platform {

// `text` with every control character written as \xNN (lower-case hex): C0 bytes and DEL,
// and C1 controls, whether UTF-8 encoded (each byte of the pair is shown) or lone bytes.
// Everything else, a backslash included, is kept as it is.
std::string EscapeControls(std::string_view text);

// The same, but TAB, LF and a CR before LF are kept: for a multi-line text (a header) whose
// line ends are its own.
std::string EscapeControlsKeepLines(std::string_view text);

}  // namespace platform
