#pragma once
// The one store of an enzyme list while cutbase runs: seven text columns under fixed
// captions. Every window and file writer reads and writes these cells directly; a window
// that shows the grid listens for changes through SetChangeListener.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/list_markers.h"

namespace cutbase {

inline constexpr int kGridColumns = 7;

enum GridColumn : int {
  kColName = 0,
  kColSite = 1,
  kColCut = 2,
  kColBuffer = 3,
  kColMaker = 4,
  kColPrice = 5,
  kColSelect = 6,
};

// The column captions, kept apart from the data rows. The price caption holds the byte 0x5C,
// which the Japanese system font drew as the yen sign; it is stored and written as that byte.
inline constexpr std::array<std::string_view, kGridColumns> kGridHeaders = {
    "Name", "Site", "Cut", "Buffer", "Maker", "Price(\\/U)", "Select"};

// The exception mark of the Select column.
using platform::kExceptedMark;

using GridRow = std::array<std::string, kGridColumns>;

// What changed, for a view that mirrors the grid. Before/After pairs bracket row insertions
// and removals so a Qt model can call begin/end around them. Rows are data rows from 0.
enum class GridChange {
  BeforeInsertRows,  // first, last: rows that the insertion will occupy
  AfterInsertRows,
  BeforeRemoveRows,  // first, last: rows about to go
  AfterRemoveRows,
  BeforeReset,  // also when many rows go at once: the view reloads everything
  AfterReset,
  CellsChanged,  // first, last rows; all columns
  RowsDropped,   // inside a reset: rows first..last (numbered as before it) went, bottom run first
};
using GridListener = std::function<void(GridChange, int first, int last)>;

// The current cell and a rectangle of selected cells, as a view holds them; the commands of
// the Result window take one. Rows are data rows from 0.
struct GridSelection {
  int currentRow = 0;
  int currentCol = 0;
  int firstRow = 0;
  int lastRow = 0;
  int firstCol = 0;
  int lastCol = 0;

  // The current cell alone.
  static GridSelection At(int row, int col);
  // The block between any two corners, with the current cell at (currentRow, currentCol).
  static GridSelection Block(int currentRow, int currentCol, int row1, int col1, int row2, int col2);
  // Kept inside `rows` data rows (row 0 when there are none) and the seven columns.
  GridSelection Clamped(int rows) const;
  // After rows first..last (numbered as before) went: later rows move up, rows inside the
  // run go to the row that takes its place. Not clamped.
  GridSelection AfterRemoval(int first, int last) const;

  bool operator==(const GridSelection&) const = default;
};

class ResultGrid {
 public:
  // A fresh grid: one blank row.
  ResultGrid();

  // Data rows; the header captions are not a row.
  int Rows() const { return static_cast<int>(rows_.size()); }
  static constexpr int Cols() { return kGridColumns; }
  static std::string_view Header(int col) {
    return col >= 0 && col < kGridColumns ? kGridHeaders[col] : std::string_view();
  }

  // Out-of-range cells read as empty and ignore writes.
  const std::string& Cell(int row, int col) const;
  void SetCell(int row, int col, std::string text);
  // The same text into one column of rows first..last (kept inside the data rows), with one
  // change notice.
  void SetColumnCells(int firstRow, int lastRow, int col, const std::string& text);
  const GridRow& Row(int row) const;

  // Cells separated by TAB fill the columns from the left; fields beyond the seventh are
  // dropped, missing ones stay empty. Without an index the row goes after the last row;
  // with one (0 to Rows()-1) it goes in front of that row. An index outside that range
  // appends, so a stray index never loses the row.
  void AddRow(std::string_view text);
  void AddRow(std::string_view text, int index);
  // Many rows at once, for long lists: one change notice instead of one per row.
  void AppendRows(std::vector<GridRow> rows);
  void InsertRows(int index, std::vector<GridRow> rows);

  // Removes one data row; rows out of range are left alone.
  void RemoveRow(int row);
  // Removes every data row for which `remove(row)` is true, in one pass, so that deleting
  // thousands of rows stays fast. Few runs of rows are announced run by run, from the
  // bottom up; many as one reset of the view (BeforeReset, RowsDropped per run, AfterReset).
  void RemoveRowsWhere(const std::function<bool(int row)>& remove);

  // Discards every data row: one blank row again.
  void ResetGrid();

  bool IsExcepted(int row) const { return Cell(row, kColSelect) == kExceptedMark; }
  void SetExcepted(int row, bool excepted);

  void SetChangeListener(GridListener listener) { listener_.fn = std::move(listener); }

  // A row made from TAB-separated text, as AddRow takes it.
  static GridRow SplitRow(std::string_view text);

 private:
  void Notify(GridChange change, int first = 0, int last = 0) const;

  // A copy of the grid is a new list that nobody shows yet, so the listener stays behind.
  struct Listener {
    GridListener fn;
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
  };

  std::vector<GridRow> rows_;
  Listener listener_;
};

}  // namespace cutbase
