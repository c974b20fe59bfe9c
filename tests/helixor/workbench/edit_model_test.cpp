#include "helixor/core/edit_model.h"
#include "helixor/workbench/editor_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace helixor {
namespace {

struct Fixture {
  EditModel model;
  int beeps = 0;
  std::string clip;
  ClipboardAccess clipboard{[this] { return clip; }, [this](const std::string& s) { clip = s; }};

  explicit Fixture(const std::string& text, EditMode mode = EditMode::All) {
    model.ToggleView();
    model.SetMode(mode);
    model.SetTextRaw(text);
    model.SetUndoText(text);
    model.Refilter();
    model.SetSelection(0, 0);
    model.SetBeep([this] { ++beeps; });
  }
  void Select(size_t start, size_t length) { model.SetSelection(start, length); }
  // A key typed at the caret, as the sequence box offers it.
  bool Type(const std::string& s) { return model.ApplyEdit(TextEdit{model.SelStart(), model.SelLength(), s}); }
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
    f.model.SetMode(c.mode);
    f.Type(c.typed);
    EXPECT_EQ(f.model.Text(), c.expected) << c.typed;
    EXPECT_EQ(f.beeps, c.beeps) << c.typed;
    EXPECT_EQ(f.model.SelStart(), c.expected.size()) << "caret after what was kept";
  }
}

TEST(EditorFilter, RefusedKeyLeavesTextCaretAndUndoAlone) {
  Fixture f("acgt");
  f.model.SetUndoText("older");
  f.Select(2, 0);
  EXPECT_FALSE(f.Type("5"));
  EXPECT_EQ(f.model.Text(), "acgt");
  EXPECT_EQ(f.model.SelStart(), 2u);
  EXPECT_EQ(f.model.UndoText(), "older");
  EXPECT_EQ(f.beeps, 1);
}

TEST(EditorFilter, AcceptedChangeKeepsPreviousTextForUndo) {
  Fixture f("acgt");
  f.Select(2, 0);
  EXPECT_TRUE(f.Type("T"));
  EXPECT_EQ(f.model.Text(), "acTgt");
  EXPECT_EQ(f.model.UndoText(), "acgt");
  EXPECT_EQ(f.model.SelStart(), 3u);
}

TEST(EditorFilter, WholeTextReplacementKeepsCaretOnItsCharacter) {
  Fixture f("aaaa");
  f.Select(4, 0);
  // The caret (offset 4: after "a1a2") stays after the same two letters once the
  // digits before it are gone.
  EXPECT_TRUE(f.model.ApplyFilter("a1a2aaX"));
  EXPECT_EQ(f.model.Text(), "aaaaX");
  EXPECT_EQ(f.model.SelStart(), 2u);
  EXPECT_EQ(f.model.UndoText(), "aaaa");
  EXPECT_EQ(f.beeps, 1);
}

TEST(EditorFilter, SettingTheSameTextChangesNothing) {
  Fixture f("acgt");
  f.model.SetUndoText("older");
  f.Select(1, 2);
  EXPECT_FALSE(f.model.ApplyFilter("acgt"));
  EXPECT_EQ(f.model.UndoText(), "older");
  EXPECT_EQ(f.model.SelStart(), 1u);
  EXPECT_EQ(f.model.SelLength(), 2u);
  EXPECT_EQ(f.beeps, 0);
}

TEST(EditorFilter, ModeChangeFiltersTheWholeTextAtTheNextKey) {
  Fixture f("ac-gt*");
  f.model.SetMode(EditMode::Letter);
  f.Select(6, 0);
  EXPECT_TRUE(f.Type("a"));
  EXPECT_EQ(f.model.Text(), "acgta");
  EXPECT_EQ(f.beeps, 1);
  EXPECT_EQ(f.model.SelStart(), 5u);
  EXPECT_EQ(f.model.UndoText(), "ac-gt*");
}

TEST(EditorFilter, DescriptionViewIsNotFiltered) {
  Fixture f("acgt");
  f.model.ToggleView();
  EXPECT_FALSE(f.model.ApplyFilter("LOCUS 12\r\n"));
  EXPECT_FALSE(f.Type("1"));
  EXPECT_EQ(f.model.Text(), "acgt");
  EXPECT_EQ(f.beeps, 0);
}

TEST(EditorFilter, RefilterAfterOutsideChangeKeepsUndo) {
  Fixture f("");
  f.model.SetMode(EditMode::Letter);
  f.model.SetTextRaw("ac-gt");
  f.model.SetUndoText("ac-gt");
  f.Select(3, 0);
  EXPECT_TRUE(f.model.Refilter());
  EXPECT_EQ(f.model.Text(), "acgt");
  EXPECT_EQ(f.model.UndoText(), "ac-gt");
  EXPECT_EQ(f.model.SelStart(), 2u);
  EXPECT_EQ(f.beeps, 1);
}

TEST(EditorFilter, CommandResultGoesInWithItsSelection) {
  Fixture f("AAAACCCC");
  // As a complement of characters 3 to 6 hands it over.
  f.model.ApplyCommandResult("AAGGTTCC", {2, 4});
  EXPECT_EQ(f.model.Text(), "AAGGTTCC");
  EXPECT_EQ(f.model.UndoText(), "AAAACCCC");
  EXPECT_EQ(f.model.SelStart(), 2u);
  EXPECT_EQ(f.model.SelLength(), 4u);

  // A translation in letter mode loses its stop sign to the filter.
  Fixture g("ATGGCCTAA", EditMode::Letter);
  g.model.ApplyCommandResult("MA*", {0, 0});
  EXPECT_EQ(g.model.Text(), "MA");
  EXPECT_EQ(g.model.UndoText(), "ATGGCCTAA");
  EXPECT_EQ(g.beeps, 1);
}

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
    EXPECT_EQ(f.model.BackspaceAllowed(c.caret), c.allowed) << c.text << " at " << c.caret;
  }
}

TEST(UndoRepeat, CutThenUndoTwice) {
  Fixture f("aacgtaa");
  f.Select(2, 3);
  f.model.Cut(f.clipboard);
  EXPECT_EQ(f.clip, "cgt");
  EXPECT_EQ(f.model.Text(), "aaaa");
  EXPECT_EQ(f.model.SelStart(), 2u);
  EXPECT_EQ(f.model.SelLength(), 0u);
  EXPECT_EQ(UndoCaption(f.model), "Repeat");

  f.model.Undo();
  EXPECT_EQ(f.model.Text(), "aacgtaa");
  EXPECT_EQ(UndoCaption(f.model), "Undo");
  EXPECT_EQ(f.model.SelStart(), 2u) << "caret kept at its offset";

  f.model.Undo();
  EXPECT_EQ(f.model.Text(), "aaaa");
  EXPECT_EQ(UndoCaption(f.model), "Repeat");
}

TEST(UndoRepeat, UndoTextPassesTheFilterOfTheCurrentMode) {
  Fixture f("gg", EditMode::Letter);
  f.model.SetUndoText("aa-c");  // kept from "all" mode
  f.model.Undo();
  EXPECT_EQ(f.model.Text(), "aac");
  EXPECT_EQ(f.model.UndoText(), "gg");
  EXPECT_EQ(f.beeps, 1);
}

TEST(UndoRepeat, UndoClampsCaretToShorterText) {
  Fixture f("acgtacgt");
  f.Select(8, 0);
  f.model.SetUndoText("ac");
  f.model.Undo();
  EXPECT_EQ(f.model.Text(), "ac");
  EXPECT_EQ(f.model.SelStart(), 2u);
}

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
    f.model.Paste(f.clipboard);
    EXPECT_EQ(f.model.Text(), c.expected) << c.clip;
    EXPECT_EQ(f.model.SelStart(), c.caret) << c.clip;
    EXPECT_EQ(f.model.SelLength(), 0u);
    EXPECT_TRUE(f.model.UndoToggle());
  }
}

TEST(Clipboard, CopyAndDelete) {
  Fixture f("acgtac");
  f.Select(1, 3);
  f.model.Copy(f.clipboard);
  EXPECT_EQ(f.clip, "cgt");
  EXPECT_EQ(f.model.Text(), "acgtac");
  f.model.DeleteSelection();
  EXPECT_EQ(f.model.Text(), "aac");
  EXPECT_EQ(f.model.SelStart(), 1u);
  EXPECT_EQ(f.model.UndoText(), "acgtac");
  EXPECT_TRUE(f.model.UndoToggle());
  EXPECT_EQ(f.clip, "cgt") << "delete does not touch the clipboard";
}

TEST(CaseCommands, SelectionIsConvertedAndKept) {
  Fixture f("aacgtaa");
  f.Select(2, 4);
  f.model.UpperCase();
  EXPECT_EQ(f.model.Text(), "aaCGTAa");
  EXPECT_EQ(f.model.SelStart(), 2u);
  EXPECT_EQ(f.model.SelLength(), 4u);
  EXPECT_EQ(f.model.UndoText(), "aacgtaa");
  EXPECT_TRUE(f.model.UndoToggle());
}

TEST(CaseCommands, WholeTextAndToggle) {
  Fixture f("aC-gT*");
  f.model.LowerCase();
  EXPECT_EQ(f.model.Text(), "ac-gt*");
  f.model.UpperCase();
  EXPECT_EQ(f.model.Text(), "AC-GT*");
  // The first "gatc<>GATC " gives lower case, the next upper.
  f.model.ToggleCase();
  EXPECT_EQ(f.model.Text(), "ac-gt*");
  EXPECT_TRUE(f.model.CaseToggle());
  f.model.ToggleCase();
  EXPECT_EQ(f.model.Text(), "AC-GT*");
  EXPECT_FALSE(f.model.CaseToggle());
}

TEST(Numbering, SetAsPlusOneAndPositionDisplay) {
  Fixture f(std::string(200, 'a'));
  f.Select(99, 0);
  EXPECT_TRUE(f.model.SetAsPlusOne());
  EXPECT_EQ(PositionDisplayText(f.model.NumberOrigin(), f.model.CurrentSelection()), "1");
  f.Select(98, 0);
  EXPECT_EQ(PositionDisplayText(f.model.NumberOrigin(), f.model.CurrentSelection()), "0");
  f.Select(97, 5);
  EXPECT_EQ(PositionDisplayText(f.model.NumberOrigin(), f.model.CurrentSelection()), "-1/3");
  f.Select(0, 0);
  EXPECT_FALSE(f.model.SetAsPlusOne()) << "origin 0 leaves the label plain";
  f.Select(9, 10);
  EXPECT_EQ(PositionDisplayText(f.model.NumberOrigin(), f.model.CurrentSelection()), "10/19");
}

TEST(Numbering, OriginBeyondSixteenBitsDoesNotWrap) {
  Fixture f(std::string(100000, 'a'));
  f.Select(40000, 0);
  f.model.SetAsPlusOne();
  f.Select(40010, 0);
  EXPECT_EQ(PositionDisplayText(f.model.NumberOrigin(), f.model.CurrentSelection()), "11");
}

TEST(Numbering, PositionLabelClickSetsOrClears) {
  Fixture f("acgtacgt");
  f.Select(3, 0);
  EXPECT_TRUE(f.model.PositionLabelClick());
  EXPECT_EQ(f.model.NumberOrigin(), 3);
  EXPECT_FALSE(f.model.PositionLabelClick());
  EXPECT_EQ(f.model.NumberOrigin(), 0);
}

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
    f.model.SetNumberOrigin(c.origin);
    f.Select(50, 3);
    EXPECT_EQ(f.model.ApplyPositionBox(c.box), c.ok) << c.box;
    if (c.ok) {
      EXPECT_EQ(f.model.SelStart(), c.start) << c.box;
      EXPECT_EQ(f.model.SelLength(), c.length) << c.box;
    } else {
      EXPECT_EQ(f.model.SelStart(), 50u) << "out of range leaves the selection";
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

TEST(ToggleView, ParksSequenceAndKeepsEditedDescription) {
  Fixture f("acgt");
  EXPECT_EQ(ShowTextCaption(f.model), "Show Text    ");
  f.model.ToggleView();
  EXPECT_FALSE(f.model.SequenceShown());
  EXPECT_EQ(ShowTextCaption(f.model), "Show Sequence");
  EXPECT_EQ(f.model.UndoText(), "acgt");
  // Whatever the description box holds, the sequence comes back unfiltered-away.
  f.model.ToggleView();
  EXPECT_TRUE(f.model.SequenceShown());
  EXPECT_EQ(f.model.Text(), "acgt");
  EXPECT_EQ(f.beeps, 0);
}

TEST(ToggleView, StartupToggleFromZeroShowsSequence) {
  EditModel m;
  ASSERT_FALSE(m.SequenceShown());
  m.ToggleView();
  EXPECT_TRUE(m.SequenceShown());
  EXPECT_EQ(ShowTextCaption(m), "Show Text    ");
}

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
  in.minimized = true;
  out = LayoutEditor(in);
  EXPECT_TRUE(out.minimized);
  EXPECT_FALSE(out.applied);
}

// A font wider or taller than the design allows widens the letter cell and moves the box
// below the ruler; one that fits keeps the designed numbers.
TEST(Layout, WidensForTheFontWhereTheDesignIsTooSmall) {
  EditorLayoutInput in;
  in.windowWidth = 9780;
  in.windowHeight = 5160;
  in.fontSize = 12;
  in.letterWidth = 108;  // narrower than the 150 allowed
  in.chromeWidth = 270;
  EditorLayout out = LayoutEditor(in);
  EXPECT_EQ(out.charWidth, 150);
  EXPECT_EQ(out.boxWidth, 9300);
  EXPECT_EQ(out.boxTop, 1200);

  in.fontSize = 24;        // 270 allowed
  in.letterWidth = 288.05;
  in.rulerHeight = 555;
  out = LayoutEditor(in);
  ASSERT_TRUE(out.applied);
  EXPECT_EQ(out.charWidth, 289);
  EXPECT_EQ(out.blocks, 3);  // 9400 / 2890
  // Half a letter, 31 letters and the scroll bar.
  EXPECT_EQ(out.boxWidth, std::max(289 * 32, 144 + static_cast<int>(std::ceil(31 * 288.05)) + 270));
  EXPECT_GE(out.rulerWidth, static_cast<int>(std::ceil(30 * 288.05)));
  EXPECT_EQ(out.rulerLeft, 120 + 144);
  EXPECT_EQ(out.boxTop, 1200 + 300);
  EXPECT_EQ(out.boxHeight, 5160 - 600 - 1500 - 289);

  in.chromeWidth = 900;  // a wide scroll bar takes more than the two spare letters
  out = LayoutEditor(in);
  EXPECT_EQ(out.boxWidth, 144 + static_cast<int>(std::ceil(31 * 288.05)) + 900);

  in.windowHeight = 600 + 1500 + 289 + 99;  // too low once the box sits below the ruler
  EXPECT_FALSE(LayoutEditor(in).applied);
}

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
  EXPECT_EQ(SizeCaption(f.model), "Size=5");
}

}  // namespace
}  // namespace helixor
