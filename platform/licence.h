#pragma once
// The terms the programs are released under, in the words each of them shows: the About
// boxes carry the short line, every --version the notice.
#include <string_view>

namespace platform {

inline constexpr std::string_view kLicenceLine = "GNU GPL, version 3 or later";

inline constexpr std::string_view kLicenceNotice =
    "License GPL-3.0-or-later: GNU General Public License, version 3 or later\n"
    "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace platform
