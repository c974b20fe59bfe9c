#include "helixor/analysis/sequence_commands.h"

#include "helixor/workbench/editor_model.h"

#include <gtest/gtest.h>

#include <string>

namespace helixor {
namespace {

WorkbenchState Editor(const std::string& text, size_t start = 0, size_t length = 0) {
  WorkbenchState st;
  st.sequenceView = 1;
  st.editorText = text;
  st.undoText = "before";
  st.selStart = start;
  st.selLength = length;
  return st;
}

// What the sequence box's change handling does with the text the command puts into it
// (the "all" mode keeps every character these commands produce from sequence text).
void PutIntoBox(WorkbenchState& st) {
  std::string box = st.undoText;
  if (st.editorText != box) st.undoText = st.editorText;
  st.editorText = box;
}

TEST(ComplementCommand, Cases) {
  const struct {
    std::string text;
    size_t start, length;
    std::string shown;
  } cases[] = {
      {"ATGC", 0, 0, "GCAT"},       {"ATGC", 3, 0, "GCAT"},          {"AAAACCCC", 2, 4, "AAGGTTCC"},
      {"AAAACCCC", 0, 8, "GGGGTTTT"}, {"", 0, 0, ""},                {"acgtn", 4, 1, "acgtn"},
      {"AAAACCCC", 6, 9, "AAAACCGG"},  // a selection past the end is cut back to the text
  };
  for (const auto& c : cases) {
    WorkbenchState st = Editor(c.text, c.start, c.length);
    ComplementCommand(st);
    EXPECT_EQ(st.editorText, c.text) << "still the old text until the box takes the new one";
    EXPECT_EQ(st.undoText, c.shown) << c.text << " " << c.start << ":" << c.length;
    EXPECT_EQ(st.undoToggle, 1);
    EXPECT_EQ(st.selStart, std::min(c.start, c.text.size()));
    EXPECT_EQ(st.selLength, std::min(c.length, c.text.size() - st.selStart));
  }
}

TEST(ComplementCommand, TwiceGivesBackTheTextAndUndoAlternates) {
  WorkbenchState st = Editor("AAAACCCCtt", 2, 4);
  ComplementCommand(st);
  PutIntoBox(st);
  EXPECT_EQ(st.editorText, "AAGGTTCCtt");
  EXPECT_EQ(st.undoText, "AAAACCCCtt");  // what Undo brings back
  ComplementCommand(st);
  PutIntoBox(st);
  EXPECT_EQ(st.editorText, "AAAACCCCtt");
  EXPECT_EQ(st.undoText, "AAGGTTCCtt");
  EXPECT_EQ(st.undoToggle, 0);
  EXPECT_EQ(st.selStart, 2u);
  EXPECT_EQ(st.selLength, 4u);
}

TEST(TranslateCommand, Cases) {
  const struct {
    std::string text;
    size_t start, length;
    std::string shown;
  } cases[] = {
      {"ATGGCCTAA", 0, 0, "MA*"}, {"CCATGGCCTAA", 2, 6, "MA"}, {"", 0, 0, ""},
      {"AT", 0, 0, "AT"},         {"CCATG", 2, 2, "AT"},       {"ATGNNN", 0, 4, "M?"},
      {"ATGAAA", 3, 10, "K"},
  };
  for (const auto& c : cases) {
    WorkbenchState st = Editor(c.text, c.start, c.length);
    TranslateCommand(st);
    EXPECT_EQ(st.editorText, c.text);
    EXPECT_EQ(st.undoText, c.shown) << c.text << " " << c.start << ":" << c.length;
    EXPECT_EQ(st.undoToggle, 1);
    EXPECT_EQ(st.selStart, 0u);
    EXPECT_EQ(st.selLength, 0u);
  }
}

TEST(TranslateCommand, UndoBringsBackTheWholeText) {
  WorkbenchState st = Editor("CCATGGCCTAA", 2, 6);
  TranslateCommand(st);
  PutIntoBox(st);
  EXPECT_EQ(st.editorText, "MA");
  EXPECT_EQ(st.undoText, "CCATGGCCTAA");
}

TEST(SequenceCommands, WorkOnTheBoxTextWhenItDiffers) {
  WorkbenchState st = Editor("parked");
  ComplementCommand(st, "ACG");
  EXPECT_EQ(st.editorText, "ACG");
  EXPECT_EQ(st.undoText, "CGT");
  TranslateCommand(st, "TTT");
  EXPECT_EQ(st.editorText, "TTT");
  EXPECT_EQ(st.undoText, "F");
  EXPECT_EQ(st.undoToggle, 0);
}

// Through the sequence box's own change handling, as the window passes the result on.
TEST(SequenceCommands, ResultsPassTheEditorFilter) {
  const struct {
    EditMode mode;
    bool translate;
    std::string text;
    size_t start, length;
    std::string shown;
    size_t selStart, selLength;
  } cases[] = {
      {EditMode::All, true, "ATGGCCTAA", 0, 0, "MA*", 0, 0},
      {EditMode::Letter, true, "ATGGCCTAA", 0, 0, "MA", 0, 0},
      {EditMode::All, true, "ATGNNN", 0, 0, "M?", 0, 0},
      {EditMode::All, false, "AAAACCCC", 2, 4, "AAGGTTCC", 2, 4},
      {EditMode::All, false, "ATGC", 3, 0, "GCAT", 3, 0},
  };
  for (const auto& c : cases) {
    WorkbenchState st = Editor(c.text, c.start, c.length);
    st.editMode = c.mode;
    c.translate ? TranslateCommand(st) : ComplementCommand(st);
    AcceptCommandResult(st);
    EXPECT_EQ(st.editorText, c.shown) << c.text;
    EXPECT_EQ(st.undoText, c.text) << "Undo brings back the text before the command";
    EXPECT_EQ(st.selStart, c.selStart) << c.text;
    EXPECT_EQ(st.selLength, c.selLength) << c.text;
    UndoCommand(st);
    EXPECT_EQ(st.editorText, c.text);
    EXPECT_EQ(st.undoToggle, 0);
  }
}

}  // namespace
}  // namespace helixor
