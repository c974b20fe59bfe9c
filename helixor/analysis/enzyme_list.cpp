/*
 * Turns the bytes of an enzyme list into DigestEnzyme records. The trimmed first line picks the
 * layout: the site-list start mark sends the text to the fixed-width reader, anything else to the
 * TAB reader. Both fill site and cut text before calling SetCut, which works out the cut numbers
 * from those two fields. ReadEnzymeListFile wraps the parser and puts a failed read, an empty list
 * or an early stop into the texts of its result.
 */
#include "helixor/analysis/enzyme_list.h"

#include <cmath>

#include "helixor/core/sequence_tables.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/list_markers.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

std::string Trimmed(std::string_view s) { return std::string(platform::Trim(s)); }

std::string Reversed(const std::string& site) {
  std::string r = site;
  ReverseComplement(r);
  return r;
}

long Number(std::string_view text) { return std::lround(platform::LeadingDecimalNumber(text)); }

// Needs site and cutText filled in. GAATTC with "2" is a palindrome, so topCut is 2 and bottomCut
// 1, and the stagger L + 1 - a - b is 6 + 1 - 2 - 1 = 4, a 5' overhang of four bases.
void SetCut(DigestEnzyme& e) {
  e.palindromic = Reversed(e.site) == e.site;
  e.topCut = Number(e.cutText);
  const size_t comma = e.cutText.find(',');
  // A palindrome's bottom cut mirrors the top one; a single number on another site serves both.
  if (comma != std::string::npos) {
    e.bottomCut = Number(std::string_view(e.cutText).substr(comma + 1));
  } else {
    e.bottomCut = e.palindromic ? e.topCut - 1 : e.topCut;
  }
}

// Empty cells are kept, so n TABs always give n + 1 cells and a cell's index is its column. The
// views point into `line` and must not outlive it.
std::vector<std::string_view> Cells(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t from = 0;
  while (true) {
    const size_t tab = line.find('\t', from);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(from));
      return cells;
    }
    cells.push_back(line.substr(from, tab - from));
    from = tab + 1;
  }
}

// The line rule of the site search over the line's cells: name, site and the comma mark.
std::optional<EnzymeLine> LineOfCells(std::string_view line, const std::vector<std::string_view>& cells) {
  if (cells.size() < 3) return std::nullopt;
  EnzymeLine e;
  e.name = std::string(cells[0]);
  e.site = platform::UpperAsciiCopy(cells[1]);
  e.bothStrands = line.find(',') != std::string_view::npos;
  return e;
}

// IsEnzymeEntry refuses only empty and marked lines, so ruling out the empty ones leaves the
// marked ones to count.
bool IsExcepted(std::string_view line) { return !line.empty() && !IsEnzymeEntry(line); }

void ParseTabbed(std::string_view bytes, EnzymeList& list) {
  bool allSeven = true;
  size_t number = 0;
  platform::ForEachLine(bytes, [&](std::string_view line) {
    // Counted before any line is passed over, so stoppedAt is the line's place in the list and not
    // among its enzymes.
    ++number;
    if (!IsEnzymeEntry(line)) {
      list.excepted += IsExcepted(line);
      return true;
    }
    const std::vector<std::string_view> cells = Cells(line);
    std::optional<EnzymeLine> parsed = LineOfCells(line, cells);
    if (!parsed) {
      list.stoppedAt = number;
      return false;
    }
    DigestEnzyme e;
    e.name = std::move(parsed->name);
    e.site = std::move(parsed->site);
    e.bothStrands = parsed->bothStrands;
    e.cutText = std::string(cells[2]);
    if (cells.size() >= 7) {
      e.maker = std::string(cells[4]);
      e.priceText = std::string(cells[5]);
      // Without a number or a leading point the price stays unset, which keeps "no price" apart
      // from a price of 0.
      if (platform::DecimalNumberLength(e.priceText) > 0 || e.priceText.rfind(".", 0) == 0) {
        e.price = platform::LeadingDecimalNumber(e.priceText);
      }
    } else {
      // One shorter row is enough to clear hasPrices for the whole list, though the other rows
      // keep their own price.
      allSeven = false;
    }
    SetCut(e);
    list.enzymes.push_back(std::move(e));
    return true;
  });
  list.hasPrices = allSeven && !list.enzymes.empty();
}

void ParseSiteList(std::string_view bytes, EnzymeList& list) {
  list.layout = EnzymeListLayout::SiteList;
  bool first = true;
  platform::ForEachLine(bytes, [&](std::string_view line) {
    if (first) {  // the "$$1" line
      first = false;
      return true;
    }
    if (line == platform::kSiteListEnd) return false;
    // Such a line ends within the name column; passing over it also keeps the substr at column 10
    // within the line.
    if (line.size() <= 10) return true;
    DigestEnzyme e;
    e.name = Trimmed(line.substr(0, 10));
    e.site = platform::UpperAsciiCopy(Trimmed(line.substr(10, std::min<size_t>(31, line.size() - 10))));
    e.cutText = line.size() > 41 ? Trimmed(line.substr(41, 4)) : std::string();
    if (e.site.empty()) return true;
    // The second record of a non-palindromic site carries its reverse complement and the
    // bottom-strand number: it belongs to the record before it.
    if (!list.enzymes.empty()) {
      DigestEnzyme& last = list.enzymes.back();
      // The comma test lets a record take in only one partner. CACGAG with "2" followed by CTCGTG
      // with "1" under the same name becomes one enzyme with cutText "2,1", topCut 2 and bottomCut
      // 1.
      if (last.name == e.name && !last.palindromic && last.cutText.find(',') == std::string::npos &&
          Reversed(last.site) == e.site) {
        last.cutText += "," + e.cutText;
        last.bottomCut = Number(e.cutText);
        last.bothStrands = true;
        return true;
      }
    }
    // Has to run before the record is stored, because the merge test on the next line reads its
    // palindromic flag.
    SetCut(e);
    e.bothStrands = e.cutText.find(',') != std::string::npos;
    list.enzymes.push_back(std::move(e));
    return true;
  });
}

}  // namespace

std::optional<EnzymeLine> ParseEnzymeLine(std::string_view line) { return LineOfCells(line, Cells(line)); }

bool IsEnzymeEntry(std::string_view line) {
  if (line.empty()) return false;
  // The seventh field is the row's Select mark: cutbase keeps excepted rows in its
  // pre-installed list, marked, and leaves them out of the narrowed list.
  size_t start = 0;
  for (int field = 0; field < 6; ++field) {
    const size_t tab = line.find('\t', start);
    // A line with fewer than six TABs has no mark field and counts as an entry, even one too short
    // to parse; ParseTabbed relies on this to stop there instead of skipping it.
    if (tab == std::string_view::npos) return true;
    start = tab + 1;
  }
  const size_t end = line.find('\t', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) != platform::kExceptedMark;
}

EnzymeList ParseEnzymeList(std::string_view bytes) {
  EnzymeList list;
  std::string_view firstLine;
  platform::LineSplitter lines(bytes);
  // Only peeks at the first line: the chosen reader gets all the bytes again, which is why
  // ParseSiteList drops its own first line.
  if (lines.Next(firstLine) && platform::Trim(firstLine) == platform::kSiteListStart) {
    ParseSiteList(bytes, list);
  } else {
    ParseTabbed(bytes, list);
  }
  return list;
}

std::string EnzymeListPath(const std::string& setting, const std::string& dataDir) {
  // Any slash, even in a relative path, makes the setting a path of its own, and dataDir is not
  // consulted.
  if (setting.find('/') != std::string::npos) return setting;
  return platform::ResolveIgnoringCase(dataDir, setting);
}

EnzymeListRead ReadEnzymeListFile(const std::string& path) {
  EnzymeListRead read;
  read.path = path;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    read.message = path + EnzymeListNotFoundSuffix;
    return read;
  }
  read.found = true;
  read.list = ParseEnzymeList(bytes);
  // `found` stays true here, so a caller has to look at the message too. If the very first line
  // stops the list, message and note are both set.
  if (read.list.enzymes.empty()) read.message = path + " holds no enzyme";
  if (read.list.stoppedAt)
    read.note = path + ": line " + std::to_string(*read.list.stoppedAt) +
                " is no enzyme line; only the enzymes above it are used";
  return read;
}

}  // namespace helixor
