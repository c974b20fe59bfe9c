#pragma once
// The text of the sequence box and everything editing keeps beside it: the undo text and
// its toggle, caret and selection, edit mode, the view flag, the case toggle and the
// numbering origin. Every editing rule runs here, and every change is announced once to
// the views that observe the model, as (offset, removed, inserted), followed by the
// selection. No display is needed: the clipboard and the beep are passed in.
//
// The text is held with a gap at the last edit, so a keystroke moves no more than the
// distance from the previous one; Text() closes the gap and hands out one contiguous
// string (for a command, not per key: views read rows through CharAt and TextRange). The
// undo text is kept as the last change against the text, and built only when asked for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/selection.h"

namespace helixor {

enum class EditMode : int { All = 0, Letter = 1, Protect = 2 };

using Beep = std::function<void()>;

// Plain-text clipboard: get returns "" when it holds no text.
struct ClipboardAccess {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

// Characters a mode keeps in the sequence ("all" and "protect" share one set).
using AllowedTable = std::array<bool, 256>;
const AllowedTable& AllowedCharacters(EditMode mode);

// `removed` letters at `offset` became `inserted` letters (counts; the text is read from
// the model).
struct TextChange {
  size_t offset = 0;
  size_t removed = 0;
  size_t inserted = 0;
};

// A change asked for in the box: `removed` characters at `offset` replaced by `inserted`.
struct TextEdit {
  size_t offset = 0;
  size_t removed = 0;
  std::string inserted;
};

// What an observer is told. Any callback may be empty.
struct EditListener {
  std::function<void(const TextChange&)> textChanged;
  std::function<void()> selectionChanged;
  std::function<void()> detached;  // the model is going away
};

class EditModel {
 public:
  EditModel();
  ~EditModel();
  EditModel(const EditModel&) = delete;
  EditModel& operator=(const EditModel&) = delete;

  // Observers. The id stays valid until Unsubscribe or the model's end (after `detached`).
  size_t Subscribe(EditListener listener);
  void Unsubscribe(size_t id);

  void SetBeep(Beep beep) { beep_ = std::move(beep); }

  // The whole text, contiguous. Costs a move of the text after the last edit when the
  // gap is not at the end; the reference lasts until the next change.
  const std::string& Text() const;
  size_t Size() const { return buf_.size() - gapLen_; }
  // One letter (offset < Size()) and a stretch cut back to the text, without Text().
  char CharAt(size_t offset) const { return offset < gapAt_ ? buf_[offset] : buf_[offset + gapLen_]; }
  std::string TextRange(size_t offset, size_t count) const;
  // The undo text, built on first use after a change and kept until the next one.
  const std::string& UndoText() const;
  size_t UndoSize() const { return Size() - undoInserted_ + undoRemoved_.size(); }
  // The undo text in consecutive pieces, without building it; stops when `sink` is false.
  bool ForEachUndoPiece(const std::function<bool(std::string_view)>& sink) const;
  bool UndoToggle() const { return undoToggle_; }  // the next Undo is a Repeat
  // How many times Undo (or Repeat) has run: a text change it announces can be told from an
  // edit by what follows the text (the features).
  size_t UndoCount() const { return undoCount_; }
  // The same for LoadText: a file read.
  size_t LoadCount() const { return loadCount_; }
  bool SequenceShown() const { return sequenceShown_; }
  bool CaseToggle() const { return caseToggle_; }
  EditMode Mode() const { return editMode_; }
  int64_t NumberOrigin() const { return numberOrigin_; }

  // The selection runs between anchor and caret; the caret is the end that moves.
  Selection CurrentSelection() const { return {selStart_, selLength_}; }
  size_t SelStart() const { return selStart_; }
  size_t SelLength() const { return selLength_; }
  size_t Caret() const { return caretAtStart_ ? selStart_ : selStart_ + selLength_; }
  size_t Anchor() const { return caretAtStart_ ? selStart_ + selLength_ : selStart_; }

  void SetMode(EditMode mode) { editMode_ = mode; }
  void SetNumberOrigin(int64_t origin) { numberOrigin_ = origin; }
  // The undo text is set aside as it is (a command that makes Undo bring back the text
  // as it stands, the safety copy of tests).
  void SetUndoText(std::string text);
  // Undo brings back the text as it stands (the same as SetUndoText(Text()), without a copy).
  void SetUndoToText();
  void SetUndoToggle(bool toggle) { undoToggle_ = toggle; }
  void SetCaseToggle(bool toggle) { caseToggle_ = toggle; }
  void FlipCaseToggle() { caseToggle_ = !caseToggle_; }

  // Selects `length` letters from `start`, caret at the end, cut back to the text.
  void SetSelection(size_t start, size_t length);
  void SetSelection(Selection s) { SetSelection(s.start, s.length); }
  // A caret moved in the box, the selection running from `anchor`.
  void SetCaretAndAnchor(size_t caret, size_t anchor);

  // The text is replaced as it is, without the filter and without touching the undo text
  // (tests and the description view's parked sequence).
  void SetTextRaw(std::string text);

  // A file was read: the undo text and the text become `text`, the caret goes to 0, and
  // the filter runs over it in place (while the sequence is shown).
  void LoadText(std::string text);

  // The editor's text became `text` (a command, Undo). While the sequence is shown:
  // disallowed characters are removed (one beep if any was), and when the result differs
  // from the text the old text becomes the undo text (a change the filter undoes leaves the
  // undo text alone). The caret stays on the same character; when the text changed the
  // selection is cleared. Returns true when the text changed; in the description view
  // nothing happens and false is returned.
  bool ApplyFilter(std::string text);

  // The text was set from outside: the box shows it as it is and the filter runs over it
  // in place (the undo text is not touched). Returns true when it removed anything.
  bool Refilter();

  // A change made in the box. Equivalent to ApplyFilter on the whole changed text, but
  // with a text already known clean it costs one copy of the text for Undo and no filter
  // pass over the rest. The caret ends after what was kept of `inserted`.
  bool ApplyEdit(const TextEdit& edit);

  // A command that follows the undo scheme (complement, translate) made `result`, to be
  // shown with `selection`: the undo toggle flips, the result goes into the box through
  // the filter, the old text becomes the undo text, and the selection is restored (cut
  // back to the new text).
  void ApplyCommandResult(std::string result, Selection selection);

  // Protect mode: Backspace with the caret at `caret` may only delete a "-" or a "*".
  bool BackspaceAllowed(size_t caret) const;

  // "Undo": flips the toggle and brings the undo text back; the caret keeps its offset.
  void Undo();

  void SelectAll();
  std::string SelectedText() const;
  void Copy(const ClipboardAccess& clipboard) const;
  void Cut(const ClipboardAccess& clipboard);
  void Paste(const ClipboardAccess& clipboard);
  void DeleteSelection();

  // "gatc->GATC", "GATC->gatc" (the selection, or the whole text when none; the selection
  // is kept) and "gatc<>GATC " (first use gives lower case).
  void UpperCase();
  void LowerCase();
  void ToggleCase();

  // "Set as +1": the origin := the selection's start. Returns whether "Position:" is
  // highlighted.
  bool SetAsPlusOne();
  // A click on "Position:": sets the origin when there is none, otherwise clears it.
  bool PositionLabelClick();

  // Enter in the position box. On success the caret or selection is set; false for
  // "Out of range!" (nothing changed).
  bool ApplyPositionBox(std::string_view boxText);

  // Switches between sequence and description. Going to the description the sequence is
  // parked in the undo text; coming back it returns through the filter.
  void ToggleView();

 private:
  struct Listeners;
  class Batch;
  void Note(size_t offset, size_t removed, size_t inserted);
  void NoteWhole(size_t oldSize);
  void NoteSelection();
  void CallBeep() const;
  void NoteClean();
  bool FilterInto(std::string text);
  bool RefilterInPlace();
  bool EditInPlace(const TextEdit& edit);
  void PlaceSelection(size_t start, size_t length);
  template <typename F>
  void CaseCommand(F convert);

  // The gap buffer.
  std::string& Flat() const;
  void MoveGap(size_t at) const;
  void ReplaceRange(size_t offset, size_t removed, std::string_view inserted);
  void ReplaceAll(std::string text);
  bool ForEachPiece(size_t from, size_t to, const std::function<bool(std::string_view)>& sink) const;
  bool RangeEquals(size_t offset, size_t count, std::string_view other) const;
  // The undo text as a change against the text.
  void SetUndoFrom(std::string undo);
  std::string BuildUndo() const;
  std::string TakeUndoBeforeReplacing();
  void Changed() const;

  mutable std::string buf_;  // text before the gap, the gap, text after it
  mutable size_t gapAt_ = 0;
  mutable size_t gapLen_ = 0;
  // The undo text is the text with undoInserted_ letters at undoAt_ replaced by undoRemoved_.
  size_t undoAt_ = 0;
  size_t undoInserted_ = 0;
  std::string undoRemoved_;
  mutable std::string undoCache_;
  mutable bool undoCached_ = false;
  bool undoToggle_ = false;
  size_t undoCount_ = 0;
  size_t loadCount_ = 0;
  bool sequenceShown_ = false;  // the sequence (filter on), else the description
  bool caseToggle_ = false;
  EditMode editMode_ = EditMode::All;
  int64_t numberOrigin_ = 0;
  size_t selStart_ = 0;
  size_t selLength_ = 0;
  bool caretAtStart_ = false;

  // What the last whole-text pass proved about the text, so that a keystroke filters only
  // what it inserts.
  bool cleanKnown_ = false;
  EditMode cleanFor_ = EditMode::All;
  size_t cleanSize_ = 0;

  Beep beep_;
  std::shared_ptr<Listeners> listeners_;
  // The change being collected by the command that runs now (announced when it ends).
  int depth_ = 0;
  bool pendingText_ = false;
  bool pendingWhole_ = false;
  bool pendingSelection_ = false;
  size_t pendingOldSize_ = 0;
  TextChange pending_;
};

// The number shown for the character at 0-based `offset` with numbering origin `origin`.
int64_t CharacterNumber(int64_t origin, size_t offset);
// What the timer writes into the position box: "N" or "N/M".
std::string PositionDisplayText(int64_t origin, Selection selection);
inline constexpr const char* kOutOfRangeMessage = "Out of range!";

// Leading decimal number of a text (blanks and a sign allowed; none reads as 0).
int64_t LeadingNumber(std::string_view text);

}  // namespace helixor
