#include "cutbase/database/list_building.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>

#include "cutbase/database/enzyme_fields.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

namespace cutbase {
namespace {

unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

GridRow ResultRow(std::string name, std::string site, std::string cut, std::string maker,
                  std::string price) {
  GridRow row;
  row[kColName] = std::move(name);
  row[kColSite] = std::move(site);
  row[kColCut] = std::move(cut);
  row[kColMaker] = std::move(maker);
  row[kColPrice] = std::move(price);
  return row;
}

std::string_view Part(std::string_view text, size_t& pos, char separator) {
  size_t end = text.find(separator, pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view part = text.substr(pos, end - pos);
  pos = end < text.size() ? end + 1 : end;
  return part;
}

// The price of a SortBuffer entry: the number at the front of the text after its LF.
double SortItemPrice(std::string_view item) {
  size_t lf = item.find('\n');
  return lf == std::string_view::npos ? 0 : LeadingNumber(item.substr(lf + 1));
}

bool SameUpTo(std::string_view a, std::string_view b, char separator) {
  size_t ea = a.find(separator), eb = b.find(separator);
  if (ea == std::string_view::npos || eb == std::string_view::npos) return a == b;
  return a.substr(0, ea) == b.substr(0, eb);
}

}  // namespace

RecordScan ScanFile(std::string path) {
  return [path = std::move(path)](const RecordVisitor& v) { return ScanEnzymeRecords(v, path); };
}

RecordScan ScanText(std::string bytes) {
  return [bytes = std::move(bytes)](const RecordVisitor& v) { return ScanEnzymeRecordsInText(bytes, v); };
}

SearchMode ModeOf(std::string_view modeText, const ModeCaptions& captions) {
  // Caption 1 is tested first, as the search does, should both captions be equal.
  if (modeText == captions.byName) return SearchMode::ByName;
  if (modeText == captions.bySite) return SearchMode::BySite;
  return SearchMode::None;
}

bool SortedListLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

ObjectList FillObjectList(SearchMode mode, const RecordScan& scan) {
  ObjectList list;
  ScanResult r = scan([&](const EnzymeRecord& rec) {
    list.entries.push_back(mode == SearchMode::BySite ? rec.site : rec.name);
    ++list.added;
    return true;
  });
  if (!r.opened) list.message = kEnzymeListNotFound;
  std::stable_sort(list.entries.begin(), list.entries.end(), SortedListLess);
  // Only exact repeats go; entries that differ in letter case both stay.
  list.entries.erase(std::unique(list.entries.begin(), list.entries.end()), list.entries.end());
  return list;
}

std::string SearchOffers(ResultGrid& grid, const SearchRequest& request, const MakerTable& makers,
                         const RecordScan& scan) {
  grid.ResetGrid();
  if (request.object.empty()) return {};

  std::optional<std::string> target;
  if (request.mode == SearchMode::ByName && request.equateIsoschizomers) {
    target = std::string();  // a name not in the file lists the records without a site
    ScanResult r = scan([&](const EnzymeRecord& rec) {
      if (rec.name != request.object) return true;
      *target = rec.site;
      return false;
    });
    if (!r.opened) return kEnzymeListNotFound;
  } else if (request.mode == SearchMode::BySite) {
    target = request.object;
  }
  const bool byOwnName = request.mode == SearchMode::ByName && !request.equateIsoschizomers;

  struct Listed {
    double shown = 0;  // the price as the row shows it, taken back as a number
    bool front = false;
    int arrival = 0;
    GridRow row;
  };
  std::vector<Listed> listed;
  ScanResult r = scan([&](const EnzymeRecord& rec) {
    if ((target && rec.site == *target) || (byOwnName && rec.name == request.object)) {
      double price = UnitPrice(rec, makers);
      std::string text = FormatPrice(price);
      Listed l;
      l.shown = LeadingNumber(text);
      // A row goes in front of the first row whose shown price is above its own unrounded
      // price. Shown prices therefore never fall down the list, and among rows that show the
      // same price, one whose unrounded price is below that lands in front of all of them.
      l.front = price < l.shown;
      l.arrival = static_cast<int>(listed.size());
      l.row = ResultRow(rec.name, rec.site, rec.cut, makers.Entry(rec.makerNumber).makerName,
                        std::move(text));
      listed.push_back(std::move(l));
    }
    return true;
  });
  if (!r.opened) return kEnzymeListNotFound;

  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.shown != b.shown) return a.shown < b.shown;
    if (a.front != b.front) return a.front;
    return a.front ? a.arrival > b.arrival : a.arrival < b.arrival;
  });
  std::vector<GridRow> rows;
  rows.reserve(listed.size());
  for (auto& l : listed) rows.push_back(std::move(l.row));
  grid.InsertRows(grid.Rows() - 1, std::move(rows));
  return {};
}

std::string SortItem(const EnzymeRecord& record, const MakerTable& makers) {
  std::string item;
  const std::string price = FormatPrice(UnitPrice(record, makers));
  const std::string& maker = makers.Entry(record.makerNumber).makerName;
  item.reserve(record.site.size() + record.name.size() + price.size() + record.cut.size() +
               maker.size() + 5);
  item += record.site;
  item += '\t';
  item += record.name;
  item += '\n';
  item += price;
  item += '\x0B';
  item += record.cut;
  item += '\x0C';
  item += maker;
  item += '\r';
  return item;
}

ListStats MakeNewList(ResultGrid& grid, bool equateIsoschizomers, const MakerTable& makers,
                      const RecordScan& scan) {
  ListStats stats;
  grid.ResetGrid();
  std::vector<std::string> buffer;
  ScanResult r = scan([&](const EnzymeRecord& rec) {
    buffer.push_back(SortItem(rec, makers));
    ++stats.records;
    return true;
  });
  if (!r.opened) {
    stats.message = kEnzymeListNotFound;
    return stats;
  }
  std::stable_sort(buffer.begin(), buffer.end(), SortedListLess);

  // Merge from the end to the front. The survivor of a pair always moves to the lower index
  // and meets the next entry, so each group ends as its cheapest entry; of equally cheap
  // entries the one that sorts last survives.
  std::vector<std::string> kept;
  if (!buffer.empty()) {
    size_t survivor = buffer.size() - 1;
    for (size_t i = buffer.size() - 1; i >= 1; --i) {
      const std::string& a = buffer[survivor];
      const std::string& b = buffer[i - 1];
      bool merge = SameUpTo(a, b, '\t') && (equateIsoschizomers || SameUpTo(a, b, '\n'));
      if (merge) {
        ++stats.removed;
        if (SortItemPrice(a) > SortItemPrice(b)) survivor = i - 1;
      } else {
        kept.push_back(std::move(buffer[survivor]));
        survivor = i - 1;
      }
    }
    kept.push_back(std::move(buffer[survivor]));
    std::reverse(kept.begin(), kept.end());
  }

  std::vector<GridRow> rows;
  rows.reserve(kept.size());
  for (const std::string& item : kept) {
    size_t pos = 0;
    std::string_view text = item;
    std::string_view site = Part(text, pos, '\t');
    std::string_view name = Part(text, pos, '\n');
    std::string_view price = Part(text, pos, '\x0B');
    std::string_view cut = Part(text, pos, '\x0C');
    std::string_view maker = Part(text, pos, '\r');
    rows.push_back(ResultRow(std::string(name), std::string(site), std::string(cut),
                             std::string(maker), std::string(price)));
  }
  // Name order, exact character order; equal names keep their SortBuffer order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const GridRow& a, const GridRow& b) { return a[kColName] < b[kColName]; });
  grid.InsertRows(grid.Rows() - 1, std::move(rows));
  return stats;
}

ListStats MakeNewListFromFile(ResultGrid& grid, bool equateIsoschizomers, const MakerTable& makers,
                              const std::string& path) {
  std::string file = path.empty() ? EnzymeListPath() : path;
  if (!ListFileExists(file)) {
    grid.ResetGrid();
    ListStats stats;
    stats.message = kEnzymeListNotFound;
    return stats;
  }
  return MakeNewList(grid, equateIsoschizomers, makers, ScanFile(file));
}

bool ListFileExists(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  if (size == 0) {
    std::filesystem::remove(path, ec);
    return false;
  }
  return true;
}

void LoadListRows(ResultGrid& grid, std::string_view bytes) {
  std::vector<GridRow> rows;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    rows.push_back(ResultGrid::SplitRow(bytes.substr(pos, end - pos)));
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  grid.AppendRows(std::move(rows));
  grid.RemoveRow(1);
}

bool LoadPreinstalledList(ResultGrid& grid, std::string& message, const std::string& path) {
  std::string file = path.empty() ? PreinstalledPath() : path;
  message.clear();
  if (!ListFileExists(file)) {
    message = kPreinstalledNotFound;
    return false;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(file, bytes, &message)) return false;
  grid.ResetGrid();
  LoadListRows(grid, bytes);
  return true;
}

std::string BufferOf(std::string_view table, std::string_view name) {
  size_t p = table.find(name);
  if (p == std::string_view::npos) return {};
  size_t lineEnd = table.find_first_of("\r\n", p);
  if (lineEnd == std::string_view::npos) lineEnd = table.size();
  size_t tab = table.find('\t', p);
  if (tab == std::string_view::npos || tab > lineEnd) return {};
  return std::string(table.substr(tab + 1, lineEnd - tab - 1));
}

std::string BufferLetter(std::string_view numbers) {
  if (numbers == "1") return "L";
  if (numbers == "2") return "M";
  if (numbers == "3" || numbers == "23") return "H";
  if (numbers == "4") return "A";
  return std::string(numbers);
}

void FillBufferColumn(ResultGrid& grid, std::string_view table) {
  for (int r = 1; r < grid.Rows() - 1; ++r)
    grid.SetCell(r, kColBuffer, BufferLetter(BufferOf(table, grid.Cell(r, kColName))));
}

std::string ReadBufferTable(const std::string& path) {
  std::string file = path.empty() ? BufferTablePath() : path;
  std::string bytes;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !ec) {
    // As the old program did: a missing table is created empty, and no buffer is known.
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) std::fclose(f);
    return bytes;
  }
  platform::ReadWholeFile(file, bytes);
  return bytes;
}

std::string PreinstalledPath() { return platform::ResolveIgnoringCase("", kPreinstalledFileName); }

std::string BufferTablePath() { return platform::ResolveIgnoringCase("", kBufferTableFileName); }

}  // namespace cutbase
