/*
 * Merges a price sheet into the text of the enzyme list. ImportPrices does the file work around
 * BuildPriceImport, which works on strings: it checks the whole sheet into rows, indexes the
 * list's makers and offers, rewrites or adds one offer for each matched row, stamps the head, and
 * parses its own result before giving it back. Offers are remembered by line index, so lines may
 * be rewritten during the row loop but inserted only after it. A failure while building returns
 * before the list file is touched.
 */
#include "cutbase/database/price_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "cutbase/database/enzyme_fields.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
#include "cutbase/database/rebase_import.h"
#include "platform/atomic_file.h"
#include "platform/list_markers.h"
#include "platform/text_rules.h"

namespace cutbase {
namespace {

using R = platform::Result<PriceImport>;

// Lines count from 1, and blank ones are counted too, so the number agrees with what an editor
// shows.
std::string At(const std::string& file, int line) { return file + ", line " + std::to_string(line) + ": "; }

// A maker as a sheet and the list both spell it: the list's names have no comma or double
// quote (the import turns them into a blank and a single quote), and letter case is loose.
std::string Folded(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == ',' || c == '\t') c = ' ';
    else if (c == '"') c = '\'';
    // The cast matters: std::tolower is undefined for a negative value, which a plain char gives
    // for bytes above 0x7f where char is signed.
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Reading word by word drops blanks at both ends and turns runs of them into one: `Maker "A",
  // Ltd` becomes `maker 'a' ltd`.
  std::istringstream words(s);
  std::string w, out;
  while (words >> w) out += (out.empty() ? "" : " ") + w;
  return out;
}

// One row of CSV or TSV: a field may be quoted, with "" for a quote inside.
std::optional<std::vector<std::string>> SplitRow(const std::string& line, char delimiter, std::string& why) {
  // Each pass of the outer loop reads one field from i and stops at the delimiter or the line's
  // end. A delimiter at the very end still opens one more, empty field: `a,b,` gives three. Only
  // blanks are skipped around quotes, not tabs, since skipping a tab in TSV would swallow an empty
  // field.
  std::vector<std::string> fields;
  size_t i = 0;
  for (;;) {
    std::string f;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          why = "a quoted field is not closed on its line";
          return std::nullopt;
        }
        if (line[i] == '"') {
          // The doubled quote has to be tested before the quote is taken as the closing one: `"5""
          // x"` gives `5" x`.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            f += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        f += line[i++];
      }
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] != delimiter) {
        why = "text follows a quoted field";
        return std::nullopt;
      }
    } else {
      // A quote that is not the field's first character is plain text here, so `a"b` stays as it
      // is.
      const size_t end = line.find(delimiter, i);
      f = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    // Quoted text is trimmed too, so `" EcoRI "` and `EcoRI` name the same enzyme.
    fields.emplace_back(platform::Trim(f, " \t"));
    if (i >= line.size()) break;
    ++i;  // the delimiter
  }
  return fields;
}

// A plain decimal: digits with at most one point, nothing else.
bool ParseAmount(const std::string& s, double& v) {
  // Signs, exponents, thousands commas and words such as `inf`, some of which strtod would take,
  // are refused before it is called. `.5` and `5.` pass; a lone `.` has no digit and does not.
  if (s.empty() || s.size() > 20) return false;
  bool point = false, digit = false;
  for (char c : s) {
    if (c == '.' && !point) point = true;
    else if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    else return false;
  }
  if (!digit) return false;
  v = std::strtod(s.c_str(), nullptr);
  return std::isfinite(v);
}

// Tests the form and the ranges of month and day, not the length of each month. The digits are
// proved first because std::stoi throws on text that is no number.
bool IsDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The order counts: the four columns a sheet must have come first, in the order of the `names`
// array in BuildPriceImport, whose loop runs from kMaker to kPrice. kColumns is their number and
// sizes the lookup array.
enum Column { kMaker, kEnzyme, kUnits, kPrice, kCatalogue, kDate, kColumns };

// Headers go through Folded, so letter case and doubled blanks do not matter. An unknown header
// gives nullopt, which the caller passes over instead of refusing the sheet.
std::optional<Column> ColumnNamed(const std::string& header) {
  const std::string h = Folded(header);
  if (h == "maker" || h == "supplier") return kMaker;
  if (h == "enzyme") return kEnzyme;
  if (h == "units") return kUnits;
  if (h == "price") return kPrice;
  if (h == "catalogue number" || h == "catalog number" || h == "catalogue" || h == "catalog") return kCatalogue;
  if (h == "date") return kDate;
  return std::nullopt;
}

// A sheet row that has passed every check: names not empty, both figures above 0 and at most
// kMaxPriceFigure. Catalogue number and date are not carried. `line` is at least 1, which lets 0
// mean "no row" in Offer::pricedBy.
struct Row {
  int line = 0;
  std::string maker, enzyme;
  double units = 0, price = 0;
};

// A line of the list and the end it had, so that untouched lines keep their bytes.
struct ListLine {
  std::string text, end;
};

// Line ends as the list reader takes them: CR LF, LF or a lone CR.
std::vector<ListLine> SplitKeepingEnds(const std::string& bytes) {
  // Joining each text with its end gives the input back byte for byte. `A\r\nB\rC` becomes A with
  // CR LF, B with CR and C with an empty end; only a last line can have an empty end.
  std::vector<ListLine> out;
  ListLine l;
  for (size_t pos = 0; pos < bytes.size(); ++pos) {
    const char c = bytes[pos];
    if (c != '\r' && c != '\n') {
      l.text += c;
      continue;
    }
    l.end = (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? "\r\n" : std::string(1, c);
    // The loop's own step covers one byte, so a CR LF pair needs one more, or its LF would count
    // as a second, empty line.
    pos += l.end.size() - 1;
    out.push_back(std::move(l));
    // A moved-from string has no promised contents, so the next line starts from a fresh one.
    l = ListLine{};
  }
  if (!l.text.empty()) out.push_back(std::move(l));
  return out;
}

// Where the fifth field of a record line starts, by the list reader's rules, or npos.
size_t FifthField(const std::string& line) {
  // Each pass steps over one field and its comma. For `EcoRI,GAATTC,2,1,100,5000` i goes 6, 13,
  // 15, 17, and 17 is where `100` begins.
  size_t i = 0;
  for (int field = 0; field < 4; ++field) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Commas between quotes are part of the field: in `"5,7",1` the search for the comma starts
    // after the closing quote.
    if (i < line.size() && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return std::string::npos;
      i = close + 1;
    }
    const size_t comma = line.find(',', i);
    if (comma == std::string::npos) return std::string::npos;
    i = comma + 1;
  }
  return i;
}

// One package of an enzyme by a maker. `line` is an index into the list's lines, or npos for an
// offer this run adds. `price` and `units` take the new figures once a row is applied, and the
// check at the end compares against them. `pricedBy` is also set when the row repeats the old
// price.
struct Offer {
  size_t line;
  double price, units;
  int pricedBy = 0;  // the sheet's line that priced it
};

}  // namespace

// Rows are applied in sheet order. A row with an unknown maker or enzyme is only reported; one
// that could mean several offers, or an offer already priced, fails the whole import.
platform::Result<PriceImport> BuildPriceImport(const std::string& sheet, const std::string& list,
                                               const std::string& unpriced, const PriceImportOptions& options) {
  const std::string& file = options.sheetName;
  std::string bytes = sheet;
  // A UTF-8 byte order mark would otherwise stick to the first header name, and that column would
  // not be recognised.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);

  // The sheet first, whole: one bad row and nothing is written.
  std::vector<Row> rows;
  // Maps each Column to its field index in a row; -1 means the header does not name it.
  std::array<int, kColumns> column;
  column.fill(-1);
  size_t columns = 0;
  char delimiter = ',';
  bool haveHeader = false;
  int lineNumber = 0;
  std::map<std::pair<std::string, std::string>, int> firstRow;
  // The line callback cannot return a Result, so it leaves its message here and returns false to
  // stop; a message that is not empty is the sign of failure afterwards.
  std::string failure;
  platform::ForEachLine(bytes, [&](std::string_view view) {
    ++lineNumber;
    const std::string line(view);
    if (line.size() > kMaxImportLine) {
      failure = At(file, lineNumber) + "the line is longer than " + std::to_string(kMaxImportLine) + " bytes.";
      return false;
    }
    if (platform::Trim(line, " \t").empty()) return true;
    // Tabs pass because they may be the delimiter. The bytes are taken as unsigned char so that
    // UTF-8 letters, negative in a signed char, are not mistaken for control characters.
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c == 0x7f) {
        failure = At(file, lineNumber) + "a control character in \"" + Escaped(line) + "\".";
        return false;
      }
    // The header alone settles the delimiter for the whole sheet: one tab in it makes the sheet
    // TSV, and commas in later rows are then ordinary text.
    if (!haveHeader) delimiter = line.find('\t') != std::string::npos ? '\t' : ',';
    std::string why;
    auto fields = SplitRow(line, delimiter, why);
    if (!fields) {
      failure = At(file, lineNumber) + why + ": \"" + Escaped(line) + "\".";
      return false;
    }
    if (!haveHeader) {
      haveHeader = true;
      columns = fields->size();
      for (size_t i = 0; i < fields->size(); ++i) {
        auto c = ColumnNamed((*fields)[i]);
        if (!c) continue;
        // `maker` and `supplier` are the same column, so a header with both is refused here as
        // well.
        if (column[*c] >= 0) {
          failure = At(file, lineNumber) + "the column \"" + Escaped((*fields)[i]) + "\" is named twice.";
          return false;
        }
        column[*c] = static_cast<int>(i);
      }
      std::string missing;
      const char* names[] = {"maker", "enzyme", "units", "price"};
      for (int c = kMaker; c <= kPrice; ++c)
        if (column[c] < 0) missing += (missing.empty() ? "" : ", ") + std::string(names[c]);
      if (!missing.empty()) {
        failure = At(file, lineNumber) + "the header names no column " + missing +
                  " (it needs maker, enzyme, units and price; catalogue number and date may follow).";
        return false;
      }
      return true;
    }
    // Unknown columns count too. An unquoted thousands comma is caught here: with four columns,
    // `Maker,EcoRI,5000,1,200` has five fields and is refused, where otherwise the price would be
    // read as 1.
    if (fields->size() != columns) {
      failure = At(file, lineNumber) + std::to_string(fields->size()) + " fields where the header has " +
                std::to_string(columns) + ".";
      return false;
    }
    Row row;
    row.line = lineNumber;
    // The header check has proved these four indexes are not -1, and the count check that the row
    // reaches them.
    row.maker = (*fields)[static_cast<size_t>(column[kMaker])];
    row.enzyme = (*fields)[static_cast<size_t>(column[kEnzyme])];
    const std::string& units = (*fields)[static_cast<size_t>(column[kUnits])];
    const std::string& price = (*fields)[static_cast<size_t>(column[kPrice])];
    if (row.maker.empty() || row.enzyme.empty()) {
      failure = At(file, lineNumber) + "the maker or the enzyme is empty.";
      return false;
    }
    // Zero is refused because the REBASE import takes an offer whose figures are not both above 0
    // as having no price.
    if (!ParseAmount(units, row.units) || !(row.units > 0) || row.units > kMaxPriceFigure) {
      failure = At(file, lineNumber) + "the units \"" + Escaped(units) +
                "\" are not a plain number above 0 (digits and a point; at most 1e9).";
      return false;
    }
    if (!ParseAmount(price, row.price) || !(row.price > 0) || row.price > kMaxPriceFigure) {
      failure = At(file, lineNumber) + "the price \"" + Escaped(price) +
                "\" is not a plain number above 0 (digits and a point; at most 1e9).";
      return false;
    }
    // The date is checked for its form only; nothing of it goes into the list. An empty one is
    // accepted.
    if (column[kDate] >= 0) {
      const std::string& date = (*fields)[static_cast<size_t>(column[kDate])];
      if (!date.empty() && !IsDate(date)) {
        failure = At(file, lineNumber) + "the date \"" + Escaped(date) + "\" is not written YYYY-MM-DD.";
        return false;
      }
    }
    // The units are part of the key, so a sheet may price several packages of one offer. `5000`
    // and `5000.0` give the same NumberText and clash. The enzyme name keeps its letter case; only
    // the maker is folded.
    auto [at, fresh] = firstRow.emplace(std::make_pair(row.enzyme, Folded(row.maker) + "/" + NumberText(row.units)),
                                        lineNumber);
    if (!fresh) {
      failure = At(file, lineNumber) + "prices " + Escaped(row.enzyme) + " by " + Escaped(row.maker) +
                " again (first on line " + std::to_string(at->second) + ").";
      return false;
    }
    rows.push_back(std::move(row));
    return true;
  });
  if (!failure.empty()) return R::Failure(failure);
  if (!haveHeader) return R::Failure(file + " is empty: it needs a header line and rows.");

  // The list: its maker table, and each record that stands alone on its line.
  const StartupSettings settings = ReadStartupSettingsFromText(list);
  // Maker numbers run from 1, so entry 0 is passed over. When two names fold alike, emplace keeps
  // the lower number.
  std::map<std::string, int> makerIndex;
  for (int i = 1; i <= kMaxMakers; ++i) {
    const std::string& name = settings.makers.entries[static_cast<size_t>(i)].makerName;
    if (!name.empty()) makerIndex.emplace(Folded(name), i);
  }
  std::vector<ListLine> lines = SplitKeepingEnds(list);
  // New lines take the end of the list's first line, or CR LF when there is none to copy.
  const std::string lineEnd = lines.empty() || lines[0].end.empty() ? "\r\n" : lines[0].end;
  std::map<std::pair<std::string, int>, std::vector<Offer>> offers;
  // The first record of an enzyme settles its site and cut, as emplace does not overwrite; the
  // list is read before `unpriced` and so comes first.
  std::map<std::string, std::pair<std::string, std::string>> siteAndCut;  // enzyme -> site, cut
  bool inSection = false;
  size_t sectionEnd = std::string::npos;  // the line closing the first enzyme section
  // Starts at the section's opening line, so a section without records, or one never closed, still
  // has a place for new offers.
  size_t lastInFirst = std::string::npos;
  int alone = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i].text;
    // Comments are passed over before the search, so one that mentions the section's name does not
    // open it.
    if (!inSection) {
      if (!text.empty() && text[0] == ';') continue;
      if (platform::UpperAsciiCopy(text).find(platform::kEnzymeSection) != std::string::npos) {
        inSection = true;
        if (sectionEnd == std::string::npos) lastInFirst = i;
      }
      continue;
    }
    if (platform::Trim(text, " \t").empty() || text[0] == ';') continue;
    EnzymeFileReader in(text);
    std::vector<Field> f;
    Field one;
    while (in.ReadField(one)) f.push_back(one);
    // The mark is looked for in the first parsed field, so a brace further along a record does not
    // end the section.
    if (!f.empty() && !f[0].isNumber && f[0].text.find(platform::kSectionClose) != std::string::npos) {
      if (sectionEnd == std::string::npos) sectionEnd = i;
      inSection = false;
      continue;
    }
    if (sectionEnd == std::string::npos) lastInFirst = i;
    if (f.size() != 6) continue;  // counted below: a record over two lines cannot be priced here
    ++alone;
    const int maker = MakerTable::Index(f[3].Value());
    offers[{f[0].Display(), maker}].push_back({i, f[4].Value(), f[5].Value()});
    siteAndCut.emplace(f[0].Display(), std::make_pair(f[1].Display(), f[2].Display()));
  }
  // The full reader counts records without regard to lines. Only if it finds as many as the loop
  // above found alone on a line can each offer be changed by editing one line.
  const ScanResult all = ScanEnzymeRecordsInText(list, [](const EnzymeRecord&) { return true; });
  if (!all || all.value() != alone)
    return R::Failure(std::string(kEnzymeListFileName) +
                      " has records that do not stand one to a line; prices can only be read into a list of one "
                      "record a line. Nothing was written.");
  if (lastInFirst == std::string::npos)
    return R::Failure(std::string(kEnzymeListFileName) + " has no enzyme section to price. Nothing was written.");
  // Only site and cut are taken from these lines; one without six fields is passed over, as it can
  // lend nothing.
  for (const std::string& line : ListLines(unpriced)) {
    if (line.empty() || line[0] == ';') continue;
    EnzymeFileReader in(line);
    if (auto f = ReadFields(in, 6)) siteAndCut.emplace((*f)[0].Display(), std::make_pair((*f)[1].Display(), (*f)[2].Display()));
  }

  PriceImport out;
  PriceImportSummary& sum = out.summary;
  sum.rows = static_cast<int>(rows.size());
  std::vector<std::string> added;
  // A row that does not fail the import ends as unmatched, unchanged, priced or added, so those
  // four add up to `rows`.
  for (const Row& row : rows) {
    const std::string who = Escaped(row.enzyme) + " by " + Escaped(row.maker);
    const std::string figures = NumberText(row.price) + " for " + NumberText(row.units) + " units";
    auto m = makerIndex.find(Folded(row.maker));
    if (m == makerIndex.end()) {
      sum.unmatched.push_back("line " + std::to_string(row.line) + ": " + who + ": the maker is not in the maker table");
      continue;
    }
    auto o = offers.find({row.enzyme, m->second});
    if (o != offers.end()) {
      Offer* target = nullptr;
      // A single offer is taken whatever its units, so a sheet can change the package size: 100
      // for 5000 may become 180 for 10000. Among several, the units must match one of them.
      if (o->second.size() == 1) target = &o->second[0];
      for (Offer& each : o->second)
        if (o->second.size() > 1 && each.units == row.units) target = &each;
      if (!target)
        return R::Failure(At(file, row.line) + kEnzymeListFileName + " holds " + std::to_string(o->second.size()) +
                          " offers of " + who + " and none of " + NumberText(row.units) +
                          " units: say which package is meant. Nothing was written.");
      // firstRow has caught rows with equal units; this catches rows for 1000 and 5000 units that
      // both land on a single offer. It also stops a second row for an offer added in this run, so
      // an npos line never reaches the edit below.
      if (target->pricedBy != 0)
        return R::Failure(At(file, row.line) + "prices the same offer of " + who + " as line " +
                          std::to_string(target->pricedBy) + ". Nothing was written.");
      target->pricedBy = row.line;
      if (target->price == row.price && target->units == row.units) {
        ++sum.unchanged;
        continue;
      }
      std::string& text = lines[target->line].text;
      // Everything before the fifth field keeps its bytes, quotes and blanks included. The line
      // was counted as six fields, so only the price and the units are replaced.
      const size_t fifth = FifthField(text);
      if (fifth == std::string::npos)
        return R::Failure(std::string(kEnzymeListFileName) + ": the offer " + who + " could not be placed on its line.");
      // Reported before the assignments below, which overwrite the old figures it quotes.
      sum.priced.push_back(who + ": " + figures + " (was " + NumberText(target->price) + " for " +
                           NumberText(target->units) + ")");
      text = text.substr(0, fifth) + NumberText(row.price) + "," + NumberText(row.units);
      target->price = row.price;
      target->units = row.units;
      continue;
    }
    auto known = siteAndCut.find(row.enzyme);
    if (known == siteAndCut.end()) {
      sum.unmatched.push_back("line " + std::to_string(row.line) + ": " + who + ": the enzyme is in neither " +
                              kEnzymeListFileName + " nor " + kUnpricedFileName);
      continue;
    }
    // A cut such as `5,7` holds a comma; written without quotes it would split and give the record
    // seven fields.
    const std::string& cut = known->second.second;
    std::string name = row.enzyme;
    if (name.find(',') != std::string::npos) name = "\"" + name + "\"";
    added.push_back(name + "," + known->second.first + "," +
                    (cut.find(',') == std::string::npos ? cut : "\"" + cut + "\"") + "," +
                    std::to_string(m->second) + "," + NumberText(row.price) + "," + NumberText(row.units));
    // Entered like the list's own offers, so that later rows and the final check see it.
    offers[{row.enzyme, m->second}].push_back({std::string::npos, row.price, row.units, row.line});
    sum.added.push_back(who + ": " + figures);
  }

  // Returning the old bytes here leaves the date stamp alone too: a sheet that changes no price
  // does not change the list.
  sum.listUnchanged = sum.priced.empty() && added.empty();
  if (sum.listUnchanged) {
    out.enzymeList = list;
    return out;
  }
  // New offers go at the end of the first enzyme section, before its closing line.
  const size_t insertAt = sectionEnd == std::string::npos ? lastInFirst + 1 : sectionEnd;
  // With no line end after the last line, the first new offer would be joined onto it.
  if (insertAt == lines.size() && !lines.empty() && lines.back().end.empty()) lines.back().end = lineEnd;
  std::vector<ListLine> fresh;
  for (const std::string& a : added) fresh.push_back({a, lineEnd});
  // From here on the line indexes kept in `offers` may be stale, and nothing below reads them.
  lines.insert(lines.begin() + static_cast<long>(insertAt), fresh.begin(), fresh.end());

  // When prices were last read in, at the head, in place of the line of the last reading.
  std::string sheetName = file;
  if (const size_t slash = sheetName.rfind('/'); slash != std::string::npos) sheetName.erase(0, slash + 1);
  // A file name may hold a line break, which would end the comment early; Escaped turns it into
  // \xHH.
  const std::string stamp = std::string(kPricesPrefix) + (options.today.empty() ? TodayUtc() : options.today) +
                            " from " + Escaped(sheetName, 100);
  // The head is the unbroken run of `;` lines at the top; a blank line ends it. Without an earlier
  // stamp the new one goes after its last line.
  size_t head = 0;
  bool replaced = false;
  for (; head < lines.size() && !lines[head].text.empty() && lines[head].text[0] == ';'; ++head) {
    if (lines[head].text.compare(0, kPricesPrefix.size(), kPricesPrefix) == 0) {
      lines[head].text = stamp;
      replaced = true;
    }
  }
  if (!replaced) lines.insert(lines.begin() + static_cast<long>(head), ListLine{stamp, lineEnd});

  for (const ListLine& l : lines) out.enzymeList += l.text + l.end;

  // What the reader makes of the result must be what was meant: each new price seen, no
  // record lost or gained but the added ones (a quote left open in the old list would
  // otherwise swallow lines put after it).
  std::map<std::pair<std::string, int>, std::vector<std::pair<double, double>>> seen;
  const ScanResult after = ScanEnzymeRecordsInText(out.enzymeList, [&](const EnzymeRecord& rec) {
    seen[{rec.name, MakerTable::Index(rec.makerNumber)}].emplace_back(rec.packagePrice, rec.packageUnits);
    return true;
  });
  bool asMeant = after && after.value() == all.value() + static_cast<int>(added.size());
  // A maker section left open would take the new lines as makers.
  const MakerTable makersAfter = ReadStartupSettingsFromText(out.enzymeList).makers;
  for (int i = 1; i <= kMaxMakers; ++i) {
    const MakerEntry &was = settings.makers.entries[static_cast<size_t>(i)], &is = makersAfter.entries[static_cast<size_t>(i)];
    asMeant = asMeant && was.makerName == is.makerName && was.priceFactor == is.priceFactor;
  }
  for (const auto& [key, list] : offers)
    for (const Offer& o : list)
      if (o.pricedBy != 0) {
        // A key the reader did not find gives an empty list here, so the search below fails as it
        // should. The figures are compared exactly, so they must survive being written and read
        // again.
        const auto& got = seen[key];
        asMeant = asMeant && std::find(got.begin(), got.end(), std::make_pair(o.price, o.units)) != got.end();
      }
  if (!asMeant)
    return R::Failure(std::string(kEnzymeListFileName) +
                      " is laid out so that the new prices would not be read back as written (a quote or section left "
                      "open?). "
                      "Nothing was written.");
  return out;
}

// Reads all three files before building and writes only at the end. A missing Cutbase.new is
// accepted, since it only lends sites and cuts; a missing list is not, since its maker table gives
// the numbers.
platform::Result<PriceImportSummary> ImportPrices(const std::string& sheetPath, const std::string& listPath,
                                                  PriceImportOptions options) {
  using S = platform::Result<PriceImportSummary>;
  std::string sheet, list, unpriced, why;
  if (!platform::ReadSmallRegularFile(sheetPath, sheet, &why, kMaxImportSheet)) return S::Failure(why);
  bool hadList = false, hadNew = false;
  if (auto read = ReadIfPresent(listPath, list, hadList); !read) return S::Failure(read);
  if (!hadList) return S::Failure("There is no enzyme list " + listPath + " to read prices into.");
  // Cutbase.new is looked for beside the list; without a slash in the path, that is the current
  // folder.
  const size_t slash = listPath.rfind('/');
  const std::string newPath = (slash == std::string::npos ? std::string() : listPath.substr(0, slash + 1)) + kUnpricedFileName;
  if (auto read = ReadIfPresent(newPath, unpriced, hadNew); !read) return S::Failure(read);
  // Messages name the sheet by its full path; the stamp in the list cuts this down to the file
  // name.
  options.sheetName = sheetPath;
  auto built = BuildPriceImport(sheet, list, unpriced, options);
  if (!built) return S::Failure(built.message());
  // The backup is named only after the write has succeeded, so an empty `listBackup` means nothing
  // was replaced.
  if (!built->summary.listUnchanged) {
    if (auto w = ReplaceKeepingBackups(listPath, true, list, built->enzymeList); !w) return S::Failure(w);
    built->summary.listBackup = BackupPath(listPath, 1);
  }
  return built->summary;
}

// Rows that repeat a price are counted but not listed; the other kinds get one line each, in sheet
// order.
std::string DescribePriceImport(const PriceImportSummary& s, const std::string& listPath) {
  std::string t = std::to_string(s.rows) + " rows read: " + std::to_string(s.priced.size()) + " offers priced anew, " +
                  std::to_string(s.added.size()) + " new offers, " + std::to_string(s.unchanged) + " prices as before, " +
                  std::to_string(s.unmatched.size()) + " rows not matched.\n";
  for (const std::string& p : s.priced) t += "  priced: " + p + "\n";
  for (const std::string& a : s.added) t += "  added: " + a + "\n";
  for (const std::string& u : s.unmatched) t += "  not matched: " + u + "\n";
  if (s.listUnchanged) t += listPath + " is unchanged.\n";
  else t += "Written to " + listPath + "; the old list is kept as " + s.listBackup + ".\n";
  return t;
}

}  // namespace cutbase
