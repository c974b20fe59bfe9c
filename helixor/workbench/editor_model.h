#pragma once
// The editing rules of the sequence box as operations over WorkbenchState: the character
// filter, Undo/Repeat, clipboard and case commands, numbering origin, position box and
// display, the view toggle, and the row layout. No display is needed: the clipboard and
// the beep are passed in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "helixor/core/workbench_state.h"

namespace helixor {

using Beep = std::function<void()>;

// Plain-text clipboard: get returns "" when it holds no text.
struct ClipboardAccess {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

// Characters a mode keeps in the sequence ("all" and "protect" share one set).
using AllowedTable = std::array<bool, 256>;
const AllowedTable& AllowedCharacters(EditMode mode);

// What the last whole-text pass proved about editorText, so that a keystroke filters only
// what it inserts. Owned by whoever shows the editor; reset it after changing editorText
// behind the editor's back.
struct FilterMemo {
  bool known = false;
  EditMode cleanFor = EditMode::All;
  size_t size = 0;
};

// The editor's text became `text` (a command, a file read, Undo). While the sequence is
// shown: disallowed characters are removed (one beep if any was), and when the result
// differs from editorText the old text becomes undoText (a change the filter undoes leaves
// undoText alone). The caret (selStart) stays on the same character; when the text
// changed the selection is cleared. Returns true when editorText changed.
// In the description view nothing happens and false is returned.
bool ApplyEditorFilter(WorkbenchState& state, std::string text, const Beep& beep = {},
                       FilterMemo* memo = nullptr);

// editorText was set from outside (a file read, a command that replaced it): the box
// shows it as it is and the filter runs over it in place, as when the box is set to the
// text it already holds (undoText is not touched). Returns true when it removed anything.
bool RefilterEditorText(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);

// A change made in the box: `removed` characters at `offset` replaced by `inserted`.
// Equivalent to ApplyEditorFilter on the whole changed text, but with a valid memo it
// costs one copy of the text for Undo and no filter pass over the rest.
// The caret ends after what was kept of `inserted`.
struct TextEdit {
  size_t offset = 0;
  size_t removed = 0;
  std::string inserted;
};
bool ApplyEditorEdit(WorkbenchState& state, const TextEdit& edit, const Beep& beep = {},
                     FilterMemo* memo = nullptr);

// After a command that follows the undo scheme (editorText := the text before it, undoText
// := its result, selStart/selLength := where the selection goes, undoToggle flipped): the
// result goes into the box through the filter, the old text becomes undoText, and the
// command's selection is restored (cut back to the text).
void AcceptCommandResult(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);

// Protect mode: Backspace with the caret at `caret` may only delete a "-" or a "*".
bool BackspaceAllowed(const WorkbenchState& state, size_t caret);

// "Undo": flips undoToggle and brings undoText back; the caret keeps its offset.
void UndoCommand(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);
// "Undo" while undoToggle is 0, "Repeat" while it is 1.
std::string UndoCaption(const WorkbenchState& state);

void SelectAllCommand(WorkbenchState& state);
std::string SelectedText(const WorkbenchState& state);
void CopyCommand(const WorkbenchState& state, const ClipboardAccess& clipboard);
void CutCommand(WorkbenchState& state, const ClipboardAccess& clipboard, const Beep& beep = {},
                FilterMemo* memo = nullptr);
void PasteCommand(WorkbenchState& state, const ClipboardAccess& clipboard, const Beep& beep = {},
                  FilterMemo* memo = nullptr);
void DeleteCommand(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);

// "gatc->GATC", "GATC->gatc" (the selection, or the whole text when none; the selection
// is kept) and "gatc<>GATC " (first use gives lower case).
void UpperCaseCommand(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);
void LowerCaseCommand(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);
void ToggleCaseCommand(WorkbenchState& state, const Beep& beep = {}, FilterMemo* memo = nullptr);

// "Set as +1": numberOrigin := selStart. Returns whether "Position:" is highlighted.
bool SetAsPlusOne(WorkbenchState& state);
// A click on "Position:": sets the origin when there is none, otherwise clears it.
// Returns whether "Position:" is highlighted afterwards.
bool PositionLabelClick(WorkbenchState& state);

// The number shown for the character at 0-based `offset`.
int64_t CharacterNumber(const WorkbenchState& state, size_t offset);
// What the timer writes into the position box: "N" or "N/M".
std::string PositionDisplayText(const WorkbenchState& state);
// "Size=" and the length of editorText.
std::string SizeCaption(const WorkbenchState& state);

// Enter in the position box. On success the caret or selection of `state` is set.
// Returns false for "Out of range!" (state unchanged).
bool ApplyPositionBox(WorkbenchState& state, std::string_view boxText);
inline constexpr const char* kOutOfRangeMessage = "Out of range!";

// Leading decimal number of a text (blanks and a sign allowed; none reads as 0).
int64_t LeadingNumber(std::string_view text);

// Switches between sequence and description. `descriptionText` is what the description
// box holds (used when switching back to the sequence). Afterwards the box shows
// seqHeader when sequenceView is 0, editorText when it is 1.
void ToggleView(WorkbenchState& state, const std::string& descriptionText, const Beep& beep = {},
                FilterMemo* memo = nullptr);
// "Show Sequence" while the description is shown, "Show Text    " while the sequence is.
std::string ShowTextCaption(const WorkbenchState& state);

// "Name:" label click: when `title` holds no directory part the title becomes currentPath
// and the label is highlighted; otherwise it becomes the name box's text, plain.
struct NameLabelResult {
  std::string title;
  bool highlighted = false;
};
NameLabelResult NameLabelClick(const std::string& title, const std::string& currentPath,
                               const std::string& nameBoxText);

// Font-size box: the size to use, or 0 when the text does not read as a number above 0.
int ReadFontSizeBox(std::string_view text);

// Row layout of the editor, all sizes in twips of the window's client area.
struct EditorLayoutInput {
  int windowWidth = 0;
  int windowHeight = 0;
  bool minimized = false;
  int fontSize = 12;  // points
  int boxLeft = 120;
  int boxTop = 1200;
};
struct EditorLayout {
  bool minimized = false;  // caller hides the key-search window; nothing else changes
  bool applied = false;    // false: window too small or sizes invalid, keep the old layout
  int charWidth = 0;       // cw = 10 * (fontSize + 3)
  int blocks = 0;          // ten-letter blocks per row
  int boxWidth = 0, boxHeight = 0;
  int rulerLeft = 0, rulerWidth = 0;
  std::string rulerCaption;  // blocks x "---------!"
};
EditorLayout LayoutEditor(const EditorLayoutInput& in);

}  // namespace helixor
