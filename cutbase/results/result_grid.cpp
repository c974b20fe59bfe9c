#include "cutbase/results/result_grid.h"

#include <algorithm>

namespace cutbase {
namespace {

GridRow HeaderRow() {
  GridRow row;
  for (int c = 0; c < kGridColumns; ++c) row[c] = std::string(kGridHeaders[c]);
  return row;
}

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

const GridRow& EmptyRow() {
  static const GridRow empty;
  return empty;
}

}  // namespace

ResultGrid::ResultGrid() : rows_{HeaderRow(), GridRow{}} {}

GridRow ResultGrid::SplitRow(std::string_view text) {
  GridRow row;
  int col = 0;
  size_t start = 0;
  while (col < kGridColumns) {
    size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) {
      row[col] = std::string(text.substr(start));
      break;
    }
    row[col++] = std::string(text.substr(start, tab - start));
    start = tab + 1;
  }
  return row;
}

const std::string& ResultGrid::Cell(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= kGridColumns) return EmptyText();
  return rows_[row][col];
}

const GridRow& ResultGrid::Row(int row) const {
  if (row < 0 || row >= Rows()) return EmptyRow();
  return rows_[row];
}

void ResultGrid::SetCell(int row, int col, std::string text) {
  if (row < 0 || row >= Rows() || col < 0 || col >= kGridColumns) return;
  if (rows_[row][col] == text) return;
  rows_[row][col] = std::move(text);
  Notify(GridChange::CellsChanged, row, row);
}

void ResultGrid::SetColumnCells(int firstRow, int lastRow, int col, const std::string& text) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, Rows() - 1);
  if (col < 0 || col >= kGridColumns || firstRow > lastRow) return;
  int changedFirst = -1, changedLast = -1;
  for (int r = firstRow; r <= lastRow; ++r) {
    if (rows_[r][col] == text) continue;
    rows_[r][col] = text;
    if (changedFirst < 0) changedFirst = r;
    changedLast = r;
  }
  if (changedFirst >= 0) Notify(GridChange::CellsChanged, changedFirst, changedLast);
}

void ResultGrid::SetExcepted(int row, bool excepted) {
  if (row < 1) return;
  SetCell(row, kColSelect, excepted ? std::string(kExceptedMark) : std::string());
}

void ResultGrid::AddRow(std::string_view text) { AppendRows({SplitRow(text)}); }

void ResultGrid::AddRow(std::string_view text, int index) { InsertRows(index, {SplitRow(text)}); }

void ResultGrid::AppendRows(std::vector<GridRow> rows) { InsertRows(Rows(), std::move(rows)); }

void ResultGrid::InsertRows(int index, std::vector<GridRow> rows) {
  if (rows.empty()) return;
  if (index < 1 || index > Rows()) index = Rows();
  const int count = static_cast<int>(rows.size());
  Notify(GridChange::BeforeInsertRows, index, index + count - 1);
  rows_.insert(rows_.begin() + index, std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  // The selection keeps its row numbers, so a list built into a fresh grid starts with
  // its first row current.
  Notify(GridChange::AfterInsertRows, index, index + count - 1);
}

void ResultGrid::RemoveRow(int row) {
  if (row < 1 || row >= Rows()) return;
  Notify(GridChange::BeforeRemoveRows, row, row);
  rows_.erase(rows_.begin() + row);
  auto shift = [&](int& r) {
    if (r > row) --r;
  };
  shift(currentRow_);
  shift(selection_.firstRow);
  shift(selection_.lastRow);
  ClampSelection();
  Notify(GridChange::AfterRemoveRows, row, row);
}

void ResultGrid::RemoveRowsWhere(const std::function<bool(int row)>& remove) {
  std::vector<char> gone(rows_.size(), 0);
  int runs = 0;
  for (int r = 1; r < Rows(); ++r) {
    gone[r] = remove(r) ? 1 : 0;
    if (gone[r] && !gone[r - 1]) ++runs;
  }
  if (runs == 0) return;
  constexpr int kRunsAnnouncedOneByOne = 16;
  if (runs <= kRunsAnnouncedOneByOne) {
    for (int r = Rows() - 1; r >= 1;) {
      if (!gone[r]) {
        --r;
        continue;
      }
      int last = r;
      while (r >= 1 && gone[r]) --r;
      int first = r + 1;
      Notify(GridChange::BeforeRemoveRows, first, last);
      rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
      const int count = last - first + 1;
      auto shift = [&](int& s) {
        if (s > last)
          s -= count;
        else if (s >= first)
          s = first;
      };
      shift(currentRow_);
      shift(selection_.firstRow);
      shift(selection_.lastRow);
      ClampSelection();
      Notify(GridChange::AfterRemoveRows, first, last);
    }
    return;
  }
  Notify(GridChange::BeforeReset);
  // Each selection edge moves up by the rows removed above it.
  std::vector<int> removedBefore(rows_.size() + 1, 0);
  for (size_t r = 1; r < rows_.size(); ++r) removedBefore[r + 1] = removedBefore[r] + gone[r];
  auto shift = [&](int& s) {
    if (s >= 1 && s < Rows()) s -= removedBefore[s];
  };
  shift(currentRow_);
  shift(selection_.firstRow);
  shift(selection_.lastRow);
  size_t out = 1;
  for (size_t r = 1; r < rows_.size(); ++r) {
    if (gone[r]) continue;
    if (out != r) rows_[out] = std::move(rows_[r]);
    ++out;
  }
  rows_.resize(out);
  ClampSelection();
  Notify(GridChange::AfterReset);
}

void ResultGrid::ResetGrid() {
  Notify(GridChange::BeforeReset);
  rows_.assign({HeaderRow(), GridRow{}});
  currentRow_ = 1;
  currentCol_ = 0;
  selection_ = GridSelection{};
  Notify(GridChange::AfterReset);
}

void ResultGrid::SetCurrentCell(int row, int col) {
  currentRow_ = row;
  currentCol_ = col;
  selection_ = GridSelection{row, row, col, col};
  ClampSelection();
  Notify(GridChange::SelectionChanged);
}

void ResultGrid::SetSelection(int row1, int col1, int row2, int col2) {
  selection_ = GridSelection{std::min(row1, row2), std::max(row1, row2), std::min(col1, col2),
                             std::max(col1, col2)};
  ClampSelection();
  Notify(GridChange::SelectionChanged);
}

void ResultGrid::ClampSelection() {
  const int lastData = std::max(1, Rows() - 1);
  auto clampRow = [&](int& r) { r = std::clamp(r, 1, lastData); };
  auto clampCol = [](int& c) { c = std::clamp(c, 0, kGridColumns - 1); };
  clampRow(currentRow_);
  clampCol(currentCol_);
  clampRow(selection_.firstRow);
  clampRow(selection_.lastRow);
  clampCol(selection_.firstCol);
  clampCol(selection_.lastCol);
}

void ResultGrid::Notify(GridChange change, int first, int last) const {
  if (listener_.fn) listener_.fn(change, first, last);
}

}  // namespace cutbase
