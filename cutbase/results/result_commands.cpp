#include "cutbase/results/result_commands.h"

#include <algorithm>

namespace cutbase {
namespace {

// The selected data rows that exist; the selection may reach past the end of a grid that
// lost its rows.
int LastSelectedRow(const ResultGrid& grid) { return std::min(grid.SelEndRow(), grid.Rows() - 1); }

void MarkRows(ResultGrid& grid, int first, int last, bool excepted) {
  grid.SetColumnCells(first, last, kColSelect, excepted ? std::string(kExceptedMark) : std::string());
}

}  // namespace

void ExceptSelection(ResultGrid& grid) { MarkRows(grid, grid.SelStartRow(), LastSelectedRow(grid), true); }

void ClearSelectionException(ResultGrid& grid) {
  MarkRows(grid, grid.SelStartRow(), LastSelectedRow(grid), false);
}

void ExceptAll(ResultGrid& grid) { MarkRows(grid, 1, grid.Rows() - 1, true); }

void ClearAllExceptions(ResultGrid& grid) { MarkRows(grid, 1, grid.Rows() - 1, false); }

void DeleteSelectedLines(ResultGrid& grid) {
  const int first = std::max(grid.SelStartRow(), 1);
  const int last = LastSelectedRow(grid);
  grid.RemoveRowsWhere([&](int r) { return r >= first && r <= last && !grid.Cell(r, kColSite).empty(); });
}

void DeleteExceptedLines(ResultGrid& grid) {
  grid.RemoveRowsWhere([&](int r) { return grid.IsExcepted(r); });
}

std::string BuildSelectionText(const ResultGrid& grid) {
  std::string text;
  for (int r = std::max(grid.SelStartRow(), 1); r <= LastSelectedRow(grid); ++r) {
    for (int c = grid.SelStartCol(); c <= grid.SelEndCol(); ++c) {
      text += grid.Cell(r, c);
      text += '\t';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace cutbase
