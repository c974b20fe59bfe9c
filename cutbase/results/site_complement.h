#pragma once
// cutbase keeps its own 16-letter complement table for recognition sites; it is not the
// sequence workbench's table (lower case is not in it, unknown letters become "N").
#include <string>
#include <string_view>

namespace cutbase {

inline constexpr std::string_view SiteComplementFrom = "CTAGYRMKSWHBVDN ";
inline constexpr std::string_view SiteComplementTo = "GATCRYKMSWDVBHN ";

std::string SiteReverseComplement(std::string_view site);

// A site is palindromic when it equals its reverse complement (the empty site is).
bool IsPalindromicSite(std::string_view site);

}  // namespace cutbase
