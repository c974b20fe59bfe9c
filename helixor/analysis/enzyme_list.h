#pragma once
// The enzyme list as every command reads it: one reader for the site search, the digest, the
// cut counts and the map, so a list narrowed in cutbase means the same enzymes everywhere.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helixor {

// Follows the enzyme list path in the failure message.
inline constexpr const char* EnzymeListNotFoundSuffix = " is not found";

// The layouts an enzyme list can come in: TAB-separated lines (name, site, cut, and in the
// seven-cell lines buffer, maker, price, mark) or the fixed-width site list between "$$1"
// and "//".
enum class EnzymeListLayout { Tabbed, SiteList };

struct DigestEnzyme {
  std::string name;
  std::string site;     // upper case; empty on a line that names no site
  std::string cutText;  // the Cut field as it stands
  // First base after the top-strand cut, counted from 1 at the site's first base.
  long topCut = 0;
  // Bases of the reverse complement before the bottom-strand cut (the Cut field's second
  // number; the first when there is only one).
  long bottomCut = 0;
  bool palindromic = true;
  // The line holds a comma somewhere: the site search looks on both strands.
  bool bothStrands = false;
  std::string maker;      // seven-cell lines only
  std::string priceText;  // as shown in the list
  std::optional<double> price;
};

struct EnzymeList {
  EnzymeListLayout layout = EnzymeListLayout::Tabbed;
  bool hasPrices = false;  // seven-cell lines: maker and price per unit are known
  std::vector<DigestEnzyme> enzymes;
  // Rows cutbase marked "excepted": kept in its pre-installed list, left out here.
  size_t excepted = 0;
  // 1-based number of a TAB-separated list's first line that is no enzyme line (fewer than
  // two TABs); the list is read up to it.
  std::optional<size_t> stoppedAt;
};

// One line of a TAB-separated list as the site search takes it.
struct EnzymeLine {
  std::string name;          // text before the first TAB, as it stands
  std::string site;          // text between the first and second TAB, upper case
  bool bothStrands = false;  // the line holds a comma somewhere
};

// Splits one line of the enzyme list; nothing when it holds fewer than two TABs.
std::optional<EnzymeLine> ParseEnzymeLine(std::string_view line);

// False for the lines of an enzyme list that carry no enzyme to search: an empty line (the
// text export writes one for every row left out) and a line whose seventh TAB-separated
// field is exactly "excepted".
bool IsEnzymeEntry(std::string_view line);

// Reads an enzyme list in either layout. A TAB-separated list passes over the lines
// IsEnzymeEntry refuses and ends at the first other line that is not an enzyme line; a site
// list's two records of a non-palindromic site become one enzyme.
EnzymeList ParseEnzymeList(std::string_view bytes);

// The enzyme list as used: a name without a directory part lies in `dataDir`, where a file
// of the same name in another letter case also answers.
std::string EnzymeListPath(const std::string& setting, const std::string& dataDir);

// A list file read, or why not.
struct EnzymeListRead {
  std::string path;
  bool found = false;   // the file could be read
  EnzymeList list;
  std::string message;  // "P is not found", "P holds no enzyme"; empty when all is well
  // Said beside the enzymes when the list ended early, at a line that is no enzyme line.
  std::string note;
};
EnzymeListRead ReadEnzymeListFile(const std::string& path);

}  // namespace helixor
