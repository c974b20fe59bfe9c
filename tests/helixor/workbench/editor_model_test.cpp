/*
 * Drives the editor model without any window, by calling free functions on a WorkbenchState and
 * then checking text, selection, undo text, toggles and beep count. Fixture holds that state with
 * a counting beep and a string as clipboard, so every side effect can be read back as a plain
 * field. Edits, paste, undo and case commands share the state and its filter memo, so the mode and
 * selection set before a call decide its result. The later tests cover numbering, the position
 * box, the switch between sequence and description, and the window layout.
 */
#include "helixor/workbench/editor_model.h"

#include <gtest/gtest.h>

#include <string>

namespace helixor {
namespace {

// The beep and clipboard lambdas capture this, so a Fixture has to stay where it was built: a copy
// would go on counting beeps and storing clips in the object it was copied from.
struct Fixture {
  WorkbenchState state;
  int beeps = 0;
  std::string clip;
  FilterMemo memo;
  Beep beep = [this] { ++beeps; };
  ClipboardAccess clipboard{[this] { return clip; }, [this](const std::string& s) { clip = s; }};

  explicit Fixture(const std::string& text, EditMode mode = EditMode::All) {
    state.sequenceView = 1;
    state.editMode = mode;
    state.editorText = text;
    // Undo text starts equal to the editor text. Tests that must prove undo was left alone
    // overwrite it with another value first.
    state.undoText = text;
    // Needs the mode and text set above, since the starting text goes through the filter of that
    // mode. The empty beep keeps anything dropped here out of the beeps count.
    RefilterEditorText(state, {}, &memo);
  }
  // Writes the offsets straight into the state with no clamping, so callers have to pass a range
  // that fits the text. Length 0 is a bare caret.
  void Select(size_t start, size_t length) {
    state.selStart = start;
    state.selLength = length;
  }
  // A key typed at the caret, as the sequence box offers it.
  bool Type(const std::string& s) {
    // Replaces the selection with s. The result tells whether the editor text changed, not whether
    // every character was accepted: "ac-" typed in letter mode still counts as a change.
    return ApplyEditorEdit(state, TextEdit{state.selStart, state.selLength, s}, beep, &memo);
  }
};

TEST(EditorFilter, AllowedCharactersPerMode) {
  struct Case {
    EditMode mode;
    std::string typed;
    std::string expected;
    int beeps;
  };
  const Case cases[] = {
      {EditMode::All, "ac-g*t?", "ac-g*t?", 0},
      {EditMode::Letter, "ac-g*t?", "acgt", 1},  // one beep for the whole change
      {EditMode::Protect, "ac-g*t?", "ac-g*t?", 0},
      {EditMode::All, "a 1\r\nc\tG", "acG", 1},
      {EditMode::All, "\xc3\xa9Z", "Z", 1},  // bytes of a non-ASCII letter are not sequence
      {EditMode::Letter, "AZaz", "AZaz", 0},
  };
  for (const Case& c : cases) {
    Fixture f("");
    // Set after construction, so the mode first takes effect on the typed text.
    f.state.editMode = c.mode;
    f.Type(c.typed);
    EXPECT_EQ(f.state.editorText, c.expected) << c.typed;
    EXPECT_EQ(f.beeps, c.beeps) << c.typed;
    // The caret counts kept characters, not typed ones: "ac-g*t?" in letter mode is 7 typed and 4
    // kept, so it lands at 4.
    EXPECT_EQ(f.state.selStart, c.expected.size()) << "caret after what was kept";
  }
}

TEST(EditorFilter, RefusedKeyLeavesTextCaretAndUndoAlone) {
  Fixture f("acgt");
  // Differs from the editor text, so a refused key that still saved an undo step would show up.
  f.state.undoText = "older";
  f.Select(2, 0);
  EXPECT_FALSE(f.Type("5"));
  EXPECT_EQ(f.state.editorText, "acgt");
  EXPECT_EQ(f.state.selStart, 2u);
  EXPECT_EQ(f.state.undoText, "older");
  EXPECT_EQ(f.beeps, 1);
}

TEST(EditorFilter, AcceptedChangeKeepsPreviousTextForUndo) {
  Fixture f("acgt");
  f.Select(2, 0);
  EXPECT_TRUE(f.Type("T"));
  EXPECT_EQ(f.state.editorText, "acTgt");
  EXPECT_EQ(f.state.undoText, "acgt");
  EXPECT_EQ(f.state.selStart, 3u);
}

TEST(EditorFilter, WholeTextReplacementKeepsCaretOnItsCharacter) {
  Fixture f("aaaa");
  f.Select(4, 0);
  // The caret (offset 4: after "a1a2") stays after the same two letters once the
  // digits before it are gone.
  EXPECT_TRUE(ApplyEditorFilter(f.state, "a1a2aaX", f.beep, &f.memo));
  EXPECT_EQ(f.state.editorText, "aaaaX");
  EXPECT_EQ(f.state.selStart, 2u);
  EXPECT_EQ(f.state.undoText, "aaaa");
  EXPECT_EQ(f.beeps, 1);
}

TEST(EditorFilter, SettingTheSameTextChangesNothing) {
  Fixture f("acgt");
  f.state.undoText = "older";
  f.Select(1, 2);
  EXPECT_FALSE(ApplyEditorFilter(f.state, "acgt", f.beep, &f.memo));
  EXPECT_EQ(f.state.undoText, "older");
  EXPECT_EQ(f.state.selStart, 1u);
  EXPECT_EQ(f.state.selLength, 2u);
  EXPECT_EQ(f.beeps, 0);
}

// Changing the mode does not touch the text by itself. The next key makes "ac-gt*a", and the
// filter then runs over all of it: the dash and star go, the caret moves from 7 to 5, and one beep
// covers both losses.
TEST(EditorFilter, ModeChangeFiltersTheWholeTextAtTheNextKey) {
  Fixture f("ac-gt*");
  f.state.editMode = EditMode::Letter;
  f.Select(6, 0);
  EXPECT_TRUE(f.Type("a"));
  EXPECT_EQ(f.state.editorText, "acgta");
  EXPECT_EQ(f.beeps, 1);
  EXPECT_EQ(f.state.selStart, 5u);
  EXPECT_EQ(f.state.undoText, "ac-gt*");
}

TEST(EditorFilter, DescriptionViewIsNotFiltered) {
  Fixture f("acgt");
  f.state.sequenceView = 0;
  EXPECT_FALSE(ApplyEditorFilter(f.state, "LOCUS 12\r\n", f.beep, &f.memo));
  EXPECT_FALSE(f.Type("1"));
  EXPECT_EQ(f.state.editorText, "acgt");
  EXPECT_EQ(f.beeps, 0);
}

// Unlike a typed change, a refilter leaves the undo text as it was, dash included. The caret at 3
// drops to 2 because the dash stood before it.
TEST(EditorFilter, RefilterAfterOutsideChangeKeepsUndo) {
  Fixture f("");
  f.state.editMode = EditMode::Letter;
  f.state.editorText = "ac-gt";
  f.state.undoText = "ac-gt";
  f.Select(3, 0);
  EXPECT_TRUE(RefilterEditorText(f.state, f.beep, &f.memo));
  EXPECT_EQ(f.state.editorText, "acgt");
  EXPECT_EQ(f.state.undoText, "ac-gt");
  EXPECT_EQ(f.state.selStart, 2u);
  EXPECT_EQ(f.beeps, 1);
}

// A command leaves its result in undoText, and accepting it exchanges that with the editor text,
// so the replaced sequence becomes the undo step. The result passes the filter on its way in.
TEST(EditorFilter, CommandResultGoesInWithItsSelection) {
  Fixture f("AAAACCCC");
  // As a complement of characters 3 to 6 leaves the record.
  f.state.undoText = "AAGGTTCC";
  f.Select(2, 4);
  AcceptCommandResult(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "AAGGTTCC");
  EXPECT_EQ(f.state.undoText, "AAAACCCC");
  EXPECT_EQ(f.state.selStart, 2u);
  EXPECT_EQ(f.state.selLength, 4u);

  // A translation in letter mode loses its stop sign to the filter.
  Fixture g("ATGGCCTAA", EditMode::Letter);
  g.state.undoText = "MA*";
  g.Select(0, 0);
  AcceptCommandResult(g.state, g.beep, &g.memo);
  EXPECT_EQ(g.state.editorText, "MA");
  EXPECT_EQ(g.state.undoText, "ATGGCCTAA");
  EXPECT_EQ(g.beeps, 1);
}

// The answer depends on the character just before the caret, and only in protect mode. A "?" may
// be typed in that mode but not deleted with backspace.
TEST(ProtectMode, BackspaceDeletesOnlyDashOrStar) {
  struct Case {
    EditMode mode;
    std::string text;
    size_t caret;
    bool allowed;
  };
  const Case cases[] = {
      {EditMode::Protect, "ga", 2, false}, {EditMode::Protect, "g-", 2, true},
      {EditMode::Protect, "g*", 2, true},  {EditMode::Protect, "?", 1, false},
      {EditMode::Protect, "ga", 0, true},  // nothing before the caret: the key goes on
      {EditMode::All, "ga", 2, true},      {EditMode::Letter, "ga", 2, true},
  };
  for (const Case& c : cases) {
    Fixture f(c.text, c.mode);
    EXPECT_EQ(BackspaceAllowed(f.state, c.caret), c.allowed) << c.text << " at " << c.caret;
  }
}

// Undo swaps the editor text and the undo text, so a second undo brings the cut back. The caption
// flips with each swap.
TEST(UndoRepeat, CutThenUndoTwice) {
  Fixture f("aacgtaa");
  f.Select(2, 3);
  CutCommand(f.state, f.clipboard, f.beep, &f.memo);
  EXPECT_EQ(f.clip, "cgt");
  EXPECT_EQ(f.state.editorText, "aaaa");
  EXPECT_EQ(f.state.selStart, 2u);
  EXPECT_EQ(f.state.selLength, 0u);
  EXPECT_EQ(UndoCaption(f.state), "Repeat");

  UndoCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "aacgtaa");
  EXPECT_EQ(UndoCaption(f.state), "Undo");
  EXPECT_EQ(f.state.selStart, 2u) << "caret kept at its offset";

  UndoCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "aaaa");
  EXPECT_EQ(UndoCaption(f.state), "Repeat");
}

// The swap filters only the incoming text: "aa-c" loses its dash with a beep, while "gg" moves to
// the undo side.
TEST(UndoRepeat, UndoTextPassesTheFilterOfTheCurrentMode) {
  Fixture f("gg", EditMode::Letter);
  f.state.undoText = "aa-c";  // kept from "all" mode
  UndoCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "aac");
  EXPECT_EQ(f.state.undoText, "gg");
  EXPECT_EQ(f.beeps, 1);
}

// Offset 8 lies past the end of the two-letter text that comes back, so the caret is pulled to 2.
TEST(UndoRepeat, UndoClampsCaretToShorterText) {
  Fixture f("acgtacgt");
  f.Select(8, 0);
  f.state.undoText = "ac";
  UndoCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "ac");
  EXPECT_EQ(f.state.selStart, 2u);
}

// The caret ends after the kept part of the clip: start 2 plus 4 letters gives 6 in letter mode,
// plus all 7 characters gives 9.
TEST(Clipboard, PasteReplacesSelectionThroughTheFilter) {
  struct Case {
    EditMode mode;
    std::string clip;
    std::string expected;
    size_t caret;
  };
  const Case cases[] = {
      {EditMode::Letter, "ac-g*t?", "TTacgtTT", 6},
      {EditMode::All, "ac-g*t?", "TTac-g*t?TT", 9},
      {EditMode::All, "", "TTTT", 2},  // an empty clipboard still removes the selection
  };
  for (const Case& c : cases) {
    Fixture f("TTggTT", c.mode);
    f.clip = c.clip;
    f.Select(2, 2);
    PasteCommand(f.state, f.clipboard, f.beep, &f.memo);
    EXPECT_EQ(f.state.editorText, c.expected) << c.clip;
    EXPECT_EQ(f.state.selStart, c.caret) << c.clip;
    EXPECT_EQ(f.state.selLength, 0u);
    EXPECT_EQ(f.state.undoToggle, 1);
  }
}

TEST(Clipboard, CopyAndDelete) {
  Fixture f("acgtac");
  f.Select(1, 3);
  CopyCommand(f.state, f.clipboard);
  EXPECT_EQ(f.clip, "cgt");
  EXPECT_EQ(f.state.editorText, "acgtac");
  // Copy left the selection in place, so delete removes the same three letters that went to the
  // clipboard.
  DeleteCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "aac");
  EXPECT_EQ(f.state.selStart, 1u);
  EXPECT_EQ(f.state.undoText, "acgtac");
  EXPECT_EQ(f.state.undoToggle, 1);
  EXPECT_EQ(f.clip, "cgt") << "delete does not touch the clipboard";
}

TEST(CaseCommands, SelectionIsConvertedAndKept) {
  Fixture f("aacgtaa");
  f.Select(2, 4);
  UpperCaseCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "aaCGTAa");
  EXPECT_EQ(f.state.selStart, 2u);
  EXPECT_EQ(f.state.selLength, 4u);
  EXPECT_EQ(f.state.undoText, "aacgtaa");
  EXPECT_EQ(f.state.undoToggle, 1);
}

TEST(CaseCommands, WholeTextAndToggle) {
  Fixture f("aC-gT*");
  // With nothing selected, the case commands take the whole text. Dash and star have no case and
  // pass through.
  LowerCaseCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "ac-gt*");
  UpperCaseCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "AC-GT*");
  // The first "gatc<>GATC " gives lower case, the next upper.
  ToggleCaseCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "ac-gt*");
  EXPECT_EQ(f.state.caseToggle, 1);
  ToggleCaseCommand(f.state, f.beep, &f.memo);
  EXPECT_EQ(f.state.editorText, "AC-GT*");
  EXPECT_EQ(f.state.caseToggle, 0);
}

// The number shown is offset + 1 - origin. With origin 99, offset 98 shows 0, so zero is a real
// position between -1 and 1. The selection 97, 5 runs from 98 - 99 = -1 to its last character, 102
// - 99 = 3.
TEST(Numbering, SetAsPlusOneAndPositionDisplay) {
  Fixture f(std::string(200, 'a'));
  f.Select(99, 0);
  EXPECT_TRUE(SetAsPlusOne(f.state));
  EXPECT_EQ(PositionDisplayText(f.state), "1");
  f.Select(98, 0);
  EXPECT_EQ(PositionDisplayText(f.state), "0");
  f.Select(97, 5);
  EXPECT_EQ(PositionDisplayText(f.state), "-1/3");
  // At offset 0 the origin becomes 0, which is plain numbering, so the next display is 10/19
  // again.
  f.Select(0, 0);
  EXPECT_FALSE(SetAsPlusOne(f.state)) << "origin 0 leaves the label plain";
  f.Select(9, 10);
  EXPECT_EQ(PositionDisplayText(f.state), "10/19");
}

TEST(Numbering, OriginBeyondSixteenBitsDoesNotWrap) {
  Fixture f(std::string(100000, 'a'));
  // 40000 is above 32767, the largest signed 16-bit value. The display must still come to 40011 -
  // 40000 = 11.
  f.Select(40000, 0);
  SetAsPlusOne(f.state);
  f.Select(40010, 0);
  EXPECT_EQ(PositionDisplayText(f.state), "11");
}

// The click acts as a toggle: with an origin already set it clears it, even though the caret has
// not moved.
TEST(Numbering, PositionLabelClickSetsOrClears) {
  Fixture f("acgtacgt");
  f.Select(3, 0);
  EXPECT_TRUE(PositionLabelClick(f.state));
  EXPECT_EQ(f.state.numberOrigin, 3);
  EXPECT_FALSE(PositionLabelClick(f.state));
  EXPECT_EQ(f.state.numberOrigin, 0);
}

// The reverse of the position display: offset = number + origin - 1. A range may be given in
// either order and includes both ends, so "20/10" starts at 9 with length 11; "5/" runs to the
// end, 100 - 4 = 96. Offsets below 0 become 0, but offset 100 in a text of 100 is refused, which
// is why "101" fails at origin 0 and "91" at origin 10.
TEST(PositionBox, JumpsAndSelections) {
  struct Case {
    std::string box;
    int64_t origin;
    bool ok;
    size_t start;
    size_t length;
  };
  const Case cases[] = {
      {"5", 0, true, 4, 0},
      {"20/10", 0, true, 9, 11},
      {"10/20", 0, true, 9, 11},
      {"10..20", 0, true, 9, 11},
      {"5/", 0, true, 4, 96},
      {"100", 0, true, 99, 0},
      {"101", 0, false, 0, 0},
      {"500", 0, false, 0, 0},
      {"", 0, true, 0, 0},       // no number reads as 0: the caret goes to the start
      {"abc", 0, true, 0, 0},
      {" 7", 0, true, 6, 0},
      {"1", 10, true, 10, 0},    // number 1 is the origin
      {"0", 10, true, 9, 0},
      {"-5/5", 10, true, 4, 11}, // characters -5 .. 5 around the origin
      {"91", 10, false, 0, 0},
      {"-20", 10, true, 0, 0},   // before the first character: offset 0
  };
  for (const Case& c : cases) {
    Fixture f(std::string(100, 'a'));
    f.state.numberOrigin = c.origin;
    // A selection that no accepted case produces, so a refused number can be seen to leave it
    // alone.
    f.Select(50, 3);
    EXPECT_EQ(ApplyPositionBox(f.state, c.box), c.ok) << c.box;
    if (c.ok) {
      EXPECT_EQ(f.state.selStart, c.start) << c.box;
      EXPECT_EQ(f.state.selLength, c.length) << c.box;
    } else {
      EXPECT_EQ(f.state.selStart, 50u) << "out of range leaves the selection";
    }
  }
}

TEST(PositionBox, LeadingNumber) {
  EXPECT_EQ(LeadingNumber("12ab"), 12);
  EXPECT_EQ(LeadingNumber("  -3/4"), -3);
  EXPECT_EQ(LeadingNumber("x5"), 0);
  EXPECT_EQ(LeadingNumber("+8"), 8);
  EXPECT_GT(LeadingNumber("99999999999999999999999"), 0) << "a huge number saturates, never wraps";
}

// While the description is shown, undoText holds the sequence. The second argument is the
// description as edited, and going back to the sequence stores it in seqHeader unfiltered, without
// a beep.
TEST(ToggleView, ParksSequenceAndKeepsEditedDescription) {
  Fixture f("acgt");
  f.state.seqHeader = "LOCUS x\r\nORIGIN\r\n";
  EXPECT_EQ(ShowTextCaption(f.state), "Show Text    ");
  ToggleView(f.state, "", f.beep, &f.memo);
  EXPECT_EQ(f.state.sequenceView, 0);
  EXPECT_EQ(ShowTextCaption(f.state), "Show Sequence");
  EXPECT_EQ(f.state.undoText, "acgt");
  // Digits, blanks and line breaks typed in the description are not filtered.
  ToggleView(f.state, "LOCUS x 12 bp\r\nORIGIN\r\n", f.beep, &f.memo);
  EXPECT_EQ(f.state.sequenceView, 1);
  EXPECT_EQ(f.state.seqHeader, "LOCUS x 12 bp\r\nORIGIN\r\n");
  EXPECT_EQ(f.state.editorText, "acgt");
  EXPECT_EQ(f.beeps, 0);
}

// A fresh state starts in the description view, so one toggle is enough to show the sequence, even
// with no beep or memo passed.
TEST(ToggleView, StartupToggleFromZeroShowsSequence) {
  WorkbenchState s;
  ASSERT_EQ(s.sequenceView, 0);
  ToggleView(s, "");
  EXPECT_EQ(s.sequenceView, 1);
  EXPECT_EQ(ShowTextCaption(s), "Show Text    ");
}

// Width is given out in whole blocks of ten characters. At 150 per character a block takes 1500,
// so 6 blocks (9000) fit in 9780 and a seventh would not. The ruler caption repeats its
// ten-character mark once per block.
TEST(Layout, RowsRulerAndLimits) {
  EditorLayoutInput in;
  in.windowWidth = 9780;
  in.windowHeight = 5160;
  in.fontSize = 12;
  EditorLayout out = LayoutEditor(in);
  ASSERT_TRUE(out.applied);
  EXPECT_EQ(out.charWidth, 150);
  EXPECT_EQ(out.blocks, 6);
  EXPECT_EQ(out.boxWidth, 9300);
  EXPECT_EQ(out.boxHeight, 5160 - 600 - 1200 - 150);
  EXPECT_EQ(out.rulerLeft, 120 + 75);
  EXPECT_EQ(out.rulerWidth, 9300 - 120);
  std::string six;
  for (int i = 0; i < 6; ++i) six += "---------!";
  EXPECT_EQ(out.rulerCaption, six);

  in.windowHeight = 600 + 1200 + 150 + 99;  // too low: the old layout stays
  EXPECT_FALSE(LayoutEditor(in).applied);
  in.windowHeight = 5160;
  in.windowWidth = 500;  // not one block fits
  EXPECT_FALSE(LayoutEditor(in).applied);
  // Minimized is reported by its own flag and, like a window that is too small, gives no layout to
  // apply.
  in.minimized = true;
  out = LayoutEditor(in);
  EXPECT_TRUE(out.minimized);
  EXPECT_FALSE(out.applied);
}

// Clicking the name label switches the title between the bare file name and the full path, and the
// highlight is on while the path is shown. The font size box reads text, zero and negative numbers
// alike as 0.
TEST(StatusRow, NameLabelFontSizeAndSize) {
  NameLabelResult r = NameLabelClick("x.nuc", "/data/x.nuc", "x.nuc");
  EXPECT_EQ(r.title, "/data/x.nuc");
  EXPECT_TRUE(r.highlighted);
  r = NameLabelClick("/data/x.nuc", "/data/x.nuc", "x.nuc");
  EXPECT_EQ(r.title, "x.nuc");
  EXPECT_FALSE(r.highlighted);

  EXPECT_EQ(ReadFontSizeBox("14"), 14);
  EXPECT_EQ(ReadFontSizeBox("0"), 0);
  EXPECT_EQ(ReadFontSizeBox("abc"), 0);
  EXPECT_EQ(ReadFontSizeBox("-3"), 0);

  Fixture f("acgtn");
  EXPECT_EQ(SizeCaption(f.state), "Size=5");
}

}  // namespace
}  // namespace helixor
