#include "helixor/analysis/sequence_commands.h"

#include "helixor/core/edit_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace helixor {
namespace {

// The sequence box showing `text` after an earlier edit ("before" is what Undo would bring
// back), with `length` letters selected from `start`.
std::unique_ptr<EditModel> Editor(const std::string& text, size_t start = 0, size_t length = 0,
                                  EditMode mode = EditMode::All) {
  auto model = std::make_unique<EditModel>();
  model->SetMode(mode);
  model->ToggleView();
  model->SetTextRaw(text);
  model->SetUndoText("before");
  model->SetSelection(start, length);
  return model;
}

// What the window does with a command: run it on the box text and hand the result over.
template <typename Command>
void RunCommand(EditModel& model, Command command) {
  CommandResult result = command(model.Text(), model.CurrentSelection());
  model.ApplyCommandResult(std::move(result.text), result.selection);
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
    const CommandResult r = ComplementCommand(c.text, Selection{c.start, c.length});
    EXPECT_EQ(r.text, c.shown) << c.text << " " << c.start << ":" << c.length;
    EXPECT_EQ(r.selection.start, std::min(c.start, c.text.size()));
    EXPECT_EQ(r.selection.length, std::min(c.length, c.text.size() - r.selection.start));
    auto model = Editor(c.text, c.start, c.length);
    model->ApplyCommandResult(r.text, r.selection);
    EXPECT_TRUE(model->UndoToggle());
  }
}

TEST(ComplementCommand, TwiceGivesBackTheTextAndUndoAlternates) {
  auto st = Editor("AAAACCCCtt", 2, 4);
  RunCommand(*st, ComplementCommand);
  EXPECT_EQ(st->Text(), "AAGGTTCCtt");
  EXPECT_EQ(st->UndoText(), "AAAACCCCtt");  // what Undo brings back
  RunCommand(*st, ComplementCommand);
  EXPECT_EQ(st->Text(), "AAAACCCCtt");
  EXPECT_EQ(st->UndoText(), "AAGGTTCCtt");
  EXPECT_FALSE(st->UndoToggle());
  EXPECT_EQ(st->SelStart(), 2u);
  EXPECT_EQ(st->SelLength(), 4u);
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
    const CommandResult r = TranslateCommand(c.text, Selection{c.start, c.length});
    EXPECT_EQ(r.text, c.shown) << c.text << " " << c.start << ":" << c.length;
    EXPECT_EQ(r.selection.start, 0u);
    EXPECT_EQ(r.selection.length, 0u);
    auto model = Editor(c.text, c.start, c.length);
    model->ApplyCommandResult(r.text, r.selection);
    EXPECT_TRUE(model->UndoToggle());
  }
}

TEST(TranslateCommand, UndoBringsBackTheWholeText) {
  auto st = Editor("CCATGGCCTAA", 2, 6);
  RunCommand(*st, TranslateCommand);
  EXPECT_EQ(st->Text(), "MA");
  EXPECT_EQ(st->UndoText(), "CCATGGCCTAA");
}

TEST(SequenceCommands, WorkOnTheTextTheyAreGiven) {
  auto st = Editor("parked");
  const CommandResult complemented = ComplementCommand("ACG", st->CurrentSelection());
  EXPECT_EQ(complemented.text, "CGT");
  st->ApplyCommandResult(complemented.text, complemented.selection);
  const CommandResult translated = TranslateCommand("TTT", st->CurrentSelection());
  EXPECT_EQ(translated.text, "F");
  st->ApplyCommandResult(translated.text, translated.selection);
  EXPECT_FALSE(st->UndoToggle());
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
    auto st = Editor(c.text, c.start, c.length, c.mode);
    c.translate ? RunCommand(*st, TranslateCommand) : RunCommand(*st, ComplementCommand);
    EXPECT_EQ(st->Text(), c.shown) << c.text;
    EXPECT_EQ(st->UndoText(), c.text) << "Undo brings back the text before the command";
    EXPECT_EQ(st->SelStart(), c.selStart) << c.text;
    EXPECT_EQ(st->SelLength(), c.selLength) << c.text;
    st->Undo();
    EXPECT_EQ(st->Text(), c.text);
    EXPECT_FALSE(st->UndoToggle());
  }
}

}  // namespace
}  // namespace helixor
