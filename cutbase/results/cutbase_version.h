#pragma once

namespace cutbase {

// Shown in the main window's title line and the About window.
inline constexpr const char* kCutbaseVersion = "0.08";

}  // namespace cutbase
