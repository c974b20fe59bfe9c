#include "cutbase/results/result_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cutbase {
namespace {

// A built list: four enzyme rows and the blank last row.
ResultGrid BuiltList() {
  ResultGrid g;
  for (const char* row : {"A\tAAA\t1\tL\tm\t1.", "B\tCCC\t1\tM\tm\t2.", "C\tGGG\t1\tH\tm\t3.", "D\tTTT\t1\tA\tm\t4."})
    g.AddRow(row, g.Rows() - 1);
  return g;
}

std::vector<std::string> Marks(const ResultGrid& g) {
  std::vector<std::string> out;
  for (int r = 1; r < g.Rows(); ++r) out.push_back(g.Cell(r, 0) + ":" + g.Cell(r, kColSelect));
  return out;
}

TEST(ResultCommands, ExceptAndClearTheSelection) {
  ResultGrid g = BuiltList();
  g.SetSelection(2, 3, 3, 0);
  ExceptSelection(g);
  EXPECT_EQ(Marks(g), (std::vector<std::string>{"A:", "B:excepted", "C:excepted", "D:", ":"}));
  g.SetExcepted(4, true);  // marked by a dialog, outside the selection
  g.SetCurrentCell(3, 5);
  ClearSelectionException(g);
  EXPECT_EQ(Marks(g), (std::vector<std::string>{"A:", "B:excepted", "C:", "D:excepted", ":"}));
}

TEST(ResultCommands, ExceptAllMarksTheBlankRowAndDeleteExceptedEmptiesTheList) {
  ResultGrid g = BuiltList();
  ExceptAll(g);
  EXPECT_EQ(Marks(g), (std::vector<std::string>{"A:excepted", "B:excepted", "C:excepted", "D:excepted", ":excepted"}));
  ClearAllExceptions(g);
  EXPECT_EQ(Marks(g), (std::vector<std::string>{"A:", "B:", "C:", "D:", ":"}));
  ExceptAll(g);
  DeleteExceptedLines(g);
  EXPECT_EQ(g.Rows(), 1);
  // With no data rows left, the commands find nothing to do.
  ExceptSelection(g);
  DeleteSelectedLines(g);
  EXPECT_EQ(BuildSelectionText(g), "");
  EXPECT_EQ(g.Rows(), 1);
}

TEST(ResultCommands, DeleteExceptedLinesKeepsTheOthers) {
  ResultGrid g = BuiltList();
  g.SetExcepted(1, true);
  g.SetExcepted(3, true);
  g.SetCell(4, kColSelect, "Excepted");  // not the mark
  DeleteExceptedLines(g);
  EXPECT_EQ(Marks(g), (std::vector<std::string>{"B:", "D:Excepted", ":"}));
}

TEST(ResultCommands, DeleteLinesKeepsRowsWithoutSite) {
  ResultGrid g = BuiltList();
  g.SetCell(2, kColSite, "");
  g.SetSelection(2, 0, 5, 6);  // B (no site), C, D and the blank row
  DeleteSelectedLines(g);
  EXPECT_EQ(Marks(g), (std::vector<std::string>{"A:", "B:", ":"}));
}

TEST(ResultCommands, SelectionText) {
  ResultGrid g = BuiltList();
  g.SetSelection(1, 0, 2, 1);
  EXPECT_EQ(BuildSelectionText(g), "A\tAAA\t\r\nB\tCCC\t\r\n");
  g.SetCurrentCell(3, 2);
  EXPECT_EQ(BuildSelectionText(g), "1\t\r\n");
  g.SetCurrentCell(1, kColSelect);  // an empty cell
  EXPECT_EQ(BuildSelectionText(g), "\t\r\n");
}

TEST(ResultCommands, ManyRowsGoInOnePass) {
  ResultGrid g;
  std::vector<GridRow> rows(20000);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i][kColName] = "E" + std::to_string(i);
    rows[i][kColSite] = "GAATTC";
    if (i % 2) rows[i][kColSelect] = "excepted";
  }
  g.InsertRows(1, rows);
  int resets = 0, removals = 0;
  g.SetChangeListener([&](GridChange c, int, int) {
    resets += c == GridChange::AfterReset;
    removals += c == GridChange::AfterRemoveRows;
  });
  g.SetCurrentCell(4, 0);  // E3, excepted: the selection moves to the row that takes its place
  DeleteExceptedLines(g);
  EXPECT_EQ(g.Rows(), 10002);
  EXPECT_EQ(g.Cell(1, 0), "E0");
  EXPECT_EQ(g.Cell(10000, 0), "E19998");
  EXPECT_EQ(g.Cell(g.CurrentRow(), 0), "E4");
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(removals, 0);
}

}  // namespace
}  // namespace cutbase
