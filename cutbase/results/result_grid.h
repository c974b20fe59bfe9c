#pragma once
// The one store of an enzyme list while cutbase runs: seven text columns under a fixed
// header row. Every window and file writer reads and writes these cells directly; a window
// that shows the grid listens for changes through SetChangeListener.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Header texts of row 0. The price header holds the byte 0x5C, which the Japanese system
// font drew as the yen sign; it is stored and written as that byte.
inline constexpr std::array<std::string_view, kGridColumns> kGridHeaders = {
    "Name", "Site", "Cut", "Buffer", "Maker", "Price(\\/U)", "Select"};

// The exception mark of the Select column.
inline constexpr std::string_view kExceptedMark = "excepted";

using GridRow = std::array<std::string, kGridColumns>;

// What changed, for a view that mirrors the grid. Before/After pairs bracket row insertions
// and removals so a Qt model can call begin/end around them.
enum class GridChange {
  BeforeInsertRows,  // first, last: rows that the insertion will occupy
  AfterInsertRows,
  BeforeRemoveRows,  // first, last: rows about to go
  AfterRemoveRows,
  BeforeReset,  // also when many rows go at once: the view reloads everything
  AfterReset,
  CellsChanged,      // first, last rows; all columns
  SelectionChanged,
};
using GridListener = std::function<void(GridChange, int first, int last)>;

// A rectangle of cells; rows are data rows (never 0 while the grid has data rows).
struct GridSelection {
  int firstRow = 1;
  int lastRow = 1;
  int firstCol = 0;
  int lastCol = 0;
};

class ResultGrid {
 public:
  // A fresh grid: the header row and one blank row.
  ResultGrid();

  // Rows including the header row.
  int Rows() const { return static_cast<int>(rows_.size()); }
  static constexpr int Cols() { return kGridColumns; }

  // Out-of-range cells read as empty and ignore writes.
  const std::string& Cell(int row, int col) const;
  void SetCell(int row, int col, std::string text);
  // The same text into one column of rows first..last (kept inside the data rows), with one
  // change notice.
  void SetColumnCells(int firstRow, int lastRow, int col, const std::string& text);
  const GridRow& Row(int row) const;

  // Cells separated by TAB fill the columns from the left; fields beyond the seventh are
  // dropped, missing ones stay empty. Without an index the row goes after the last row;
  // with one (1 to Rows()-1) it goes in front of that row. An index outside that range
  // appends, so a stray index never loses the row.
  void AddRow(std::string_view text);
  void AddRow(std::string_view text, int index);
  // Many rows at once, for long lists: one change notice instead of one per row.
  void AppendRows(std::vector<GridRow> rows);
  void InsertRows(int index, std::vector<GridRow> rows);

  // Removes one data row; the header row and rows out of range are left alone.
  void RemoveRow(int row);
  // Removes every data row for which `remove(row)` is true, in one pass, so that deleting
  // thousands of rows stays fast. Few runs of rows are announced run by run, from the
  // bottom up; many as one reset of the view (BeforeReset/AfterReset).
  void RemoveRowsWhere(const std::function<bool(int row)>& remove);

  // Discards every data row: header row plus one blank row again, selection on row 1.
  void ResetGrid();

  bool IsExcepted(int row) const { return Cell(row, kColSelect) == kExceptedMark; }
  void SetExcepted(int row, bool excepted);

  // The current cell and the selection. With no drag the selection is the current cell.
  int CurrentRow() const { return currentRow_; }
  int CurrentCol() const { return currentCol_; }
  const GridSelection& Selection() const { return selection_; }
  int SelStartRow() const { return selection_.firstRow; }
  int SelEndRow() const { return selection_.lastRow; }
  int SelStartCol() const { return selection_.firstCol; }
  int SelEndCol() const { return selection_.lastCol; }
  // Inserted rows leave the selection's row numbers alone; removed rows take it along with
  // the rows that move up.
  void SetCurrentCell(int row, int col);  // also collapses the selection onto it
  // Any two corners; kept inside the data rows and the seven columns.
  void SetSelection(int row1, int col1, int row2, int col2);

  void SetChangeListener(GridListener listener) { listener_.fn = std::move(listener); }

  // A row made from TAB-separated text, as AddRow takes it.
  static GridRow SplitRow(std::string_view text);

 private:
  void Notify(GridChange change, int first = 0, int last = 0) const;
  void ClampSelection();

  // A copy of the grid is a new list that nobody shows yet, so the listener stays behind.
  struct Listener {
    GridListener fn;
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
  };

  std::vector<GridRow> rows_;
  int currentRow_ = 1;
  int currentCol_ = 0;
  GridSelection selection_;
  Listener listener_;
};

}  // namespace cutbase
