#pragma once
// The literal markers of the list files the two programs write and read. Each is spelled
// here once, so a writer and its readers cannot drift apart.
#include <string_view>

namespace platform {

// The site list (LIST.CBL and its kin) cutbase writes and helixor's digest reads: a start
// line, fixed-width enzyme lines, an end line.
inline constexpr std::string_view kSiteListStart = "$$1";
inline constexpr std::string_view kSiteListEnd = "//";

// The Select cell of a row that cutbase's lists (Cutbase.dat and its kin) keep but leave out;
// helixor's site search passes over such rows too.
inline constexpr std::string_view kExceptedMark = "excepted";

// The sections of the enzyme list file Cutbase.INI. A line holding a header (in any letter
// case) starts its section; a field holding the close brace ends the body, written as "},0".
inline constexpr std::string_view kMakerSection = "{MAKER=";
inline constexpr std::string_view kMenuSection = "{MENU=";
inline constexpr std::string_view kEnzymeSection = "{RESTRICTION ENZYMES=";
inline constexpr std::string_view kIsoschizomerKey = "ISOSCHIZOMER=";
inline constexpr std::string_view kSectionClose = "}";
inline constexpr std::string_view kSectionEndLine = "},0";

// The line after each enzyme's block in REBASE's details file (emboss_r).
inline constexpr std::string_view kRebaseBlockEnd = "//";

}  // namespace platform
