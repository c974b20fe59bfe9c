#include "helixor/workbench/editor_model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace helixor {

namespace {

constexpr AllowedTable MakeTable(bool lettersOnly) {
  AllowedTable t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  if (!lettersOnly) {
    t[static_cast<unsigned char>('-')] = true;
    t[static_cast<unsigned char>('*')] = true;
    t[static_cast<unsigned char>('?')] = true;
  }
  return t;
}

constexpr AllowedTable kAllTable = MakeTable(false);
constexpr AllowedTable kLetterTable = MakeTable(true);

// A text clean for `cleanFor` is clean for `mode` too.
bool Covers(EditMode cleanFor, EditMode mode) {
  return cleanFor == EditMode::Letter || mode != EditMode::Letter;
}

void Call(const Beep& beep) {
  if (beep) beep();
}

// Removes disallowed characters in place; counts those before `caret` separately so the
// caret can stay on the same character.
size_t FilterInPlace(std::string& text, const AllowedTable& allowed, size_t caret,
                     size_t* removedBeforeCaret) {
  *removedBeforeCaret = 0;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && allowed[static_cast<unsigned char>(text[i])]) ++i;
  if (i == n) return 0;
  size_t out = i;
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (allowed[c]) {
      text[out++] = static_cast<char>(c);
    } else if (i < caret) {
      ++*removedBeforeCaret;
    }
  }
  const size_t removed = n - out;
  text.resize(out);
  return removed;
}

void NoteClean(const WorkbenchState& state, FilterMemo* memo) {
  if (!memo) return;
  memo->known = true;
  memo->cleanFor = state.editMode;
  memo->size = state.editorText.size();
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename F>
void CaseCommand(WorkbenchState& state, F convert, const Beep& beep, FilterMemo* memo) {
  const size_t len = state.editorText.size();
  const size_t s = std::min(state.selStart, len);
  const size_t n = std::min(state.selLength, len - s);
  std::string text = state.editorText;
  const size_t from = n == 0 ? 0 : s;
  const size_t to = n == 0 ? len : s + n;
  for (size_t i = from; i < to; ++i) text[i] = convert(text[i]);
  ApplyEditorFilter(state, std::move(text), beep, memo);
  const size_t newLen = state.editorText.size();
  state.selStart = std::min(s, newLen);
  state.selLength = std::min(n, newLen - state.selStart);
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
}

}  // namespace

const AllowedTable& AllowedCharacters(EditMode mode) {
  return mode == EditMode::Letter ? kLetterTable : kAllTable;
}

bool ApplyEditorFilter(WorkbenchState& state, std::string text, const Beep& beep, FilterMemo* memo) {
  if (state.sequenceView == 0) return false;
  const bool differs = text != state.editorText;
  size_t caret = std::min(state.selStart, text.size());
  size_t removedBefore = 0;
  const size_t removed = FilterInPlace(text, AllowedCharacters(state.editMode), caret, &removedBefore);
  if (removed > 0) Call(beep);
  caret -= removedBefore;
  const auto placeCaret = [&] {
    state.selStart = caret;
    state.selLength = 0;
  };
  if (!differs) {
    // The box was set to what it already held: only the filter may change it.
    if (removed > 0) {
      state.editorText = std::move(text);
      placeCaret();
    }
    NoteClean(state, memo);
    return removed > 0;
  }
  if (text == state.editorText) {
    // The filter left the text as it was: undoText is not touched.
    if (removed > 0) placeCaret();
    NoteClean(state, memo);
    return false;
  }
  state.undoText = std::move(state.editorText);
  state.editorText = std::move(text);
  placeCaret();
  NoteClean(state, memo);
  return true;
}

bool RefilterEditorText(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  if (state.sequenceView == 0) return false;
  size_t removedBefore = 0;
  const size_t caret = std::min(state.selStart, state.editorText.size());
  const size_t removed = FilterInPlace(state.editorText, AllowedCharacters(state.editMode), caret, &removedBefore);
  NoteClean(state, memo);
  if (removed == 0) return false;
  Call(beep);
  state.selStart = caret - removedBefore;
  state.selLength = 0;
  return true;
}

bool ApplyEditorEdit(WorkbenchState& state, const TextEdit& edit, const Beep& beep, FilterMemo* memo) {
  if (state.sequenceView == 0) return false;
  std::string& cur = state.editorText;
  const size_t offset = std::min(edit.offset, cur.size());
  const size_t removed = std::min(edit.removed, cur.size() - offset);
  const bool restClean = memo && memo->known && memo->size == cur.size() && Covers(memo->cleanFor, state.editMode);
  if (!restClean) {
    std::string text;
    text.reserve(cur.size() - removed + edit.inserted.size());
    text.append(cur, 0, offset).append(edit.inserted).append(cur, offset + removed);
    state.selStart = offset + edit.inserted.size();
    state.selLength = 0;
    return ApplyEditorFilter(state, std::move(text), beep, memo);
  }

  const AllowedTable& allowed = AllowedCharacters(state.editMode);
  std::string kept;
  kept.reserve(edit.inserted.size());
  for (char c : edit.inserted)
    if (allowed[static_cast<unsigned char>(c)]) kept.push_back(c);
  if (kept.size() != edit.inserted.size()) Call(beep);

  const size_t caret = offset + kept.size();
  if (std::string_view(cur).substr(offset, removed) == kept) {
    // The filter left the text as it was: undoText is not touched.
    state.selStart = caret;
    state.selLength = 0;
    return false;
  }
  // Build the new text in undoText's buffer, then swap: one pass, no allocation once the
  // buffers have grown.
  std::string& next = state.undoText;
  next.clear();
  const size_t needed = cur.size() - removed + kept.size();
  // Room to grow, so typing does not reallocate (and fault in) a genome-sized buffer per key.
  if (next.capacity() < needed) next.reserve(needed + needed / 16 + 64);
  next.append(cur, 0, offset).append(kept).append(cur, offset + removed, std::string::npos);
  std::swap(cur, next);
  state.selStart = caret;
  state.selLength = 0;
  memo->size = cur.size();
  return true;
}

void AcceptCommandResult(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  const size_t s = state.selStart, n = state.selLength;
  ApplyEditorFilter(state, state.undoText, beep, memo);
  const size_t len = state.editorText.size();
  state.selStart = std::min(s, len);
  state.selLength = std::min(n, len - state.selStart);
}

bool BackspaceAllowed(const WorkbenchState& state, size_t caret) {
  if (state.editMode != EditMode::Protect || caret == 0) return true;
  if (caret > state.editorText.size()) return true;
  const char before = state.editorText[caret - 1];
  return before == '-' || before == '*';
}

void UndoCommand(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
  const size_t caret = state.selStart;
  const AllowedTable& allowed = AllowedCharacters(state.editMode);
  const bool clean = std::all_of(state.undoText.begin(), state.undoText.end(),
                                 [&](char c) { return allowed[static_cast<unsigned char>(c)]; });
  if (state.sequenceView != 0 && clean) {
    // The filter would keep every character: the two texts just change places.
    if (state.undoText != state.editorText) std::swap(state.undoText, state.editorText);
    NoteClean(state, memo);
  } else {
    ApplyEditorFilter(state, state.undoText, beep, memo);
  }
  state.selStart = std::min(caret, state.editorText.size());
  state.selLength = 0;
}

std::string UndoCaption(const WorkbenchState& state) { return state.undoToggle == 0 ? "Undo" : "Repeat"; }

void SelectAllCommand(WorkbenchState& state) {
  state.selStart = 0;
  state.selLength = state.editorText.size();
}

std::string SelectedText(const WorkbenchState& state) {
  const size_t s = std::min(state.selStart, state.editorText.size());
  return state.editorText.substr(s, state.selLength);
}

void CopyCommand(const WorkbenchState& state, const ClipboardAccess& clipboard) {
  if (clipboard.set) clipboard.set(SelectedText(state));
}

void CutCommand(WorkbenchState& state, const ClipboardAccess& clipboard, const Beep& beep, FilterMemo* memo) {
  CopyCommand(state, clipboard);
  ApplyEditorEdit(state, TextEdit{state.selStart, state.selLength, {}}, beep, memo);
  state.selLength = 0;
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
}

void PasteCommand(WorkbenchState& state, const ClipboardAccess& clipboard, const Beep& beep, FilterMemo* memo) {
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
  std::string text = clipboard.get ? clipboard.get() : std::string();
  ApplyEditorEdit(state, TextEdit{state.selStart, state.selLength, std::move(text)}, beep, memo);
  state.selLength = 0;
}

void DeleteCommand(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  if (state.selLength == 0) return;
  ApplyEditorEdit(state, TextEdit{state.selStart, state.selLength, {}}, beep, memo);
  state.selLength = 0;
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
}

void UpperCaseCommand(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  CaseCommand(state, Upper, beep, memo);
}

void LowerCaseCommand(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  CaseCommand(state, Lower, beep, memo);
}

void ToggleCaseCommand(WorkbenchState& state, const Beep& beep, FilterMemo* memo) {
  state.caseToggle = static_cast<int16_t>(1 - state.caseToggle);
  if (state.caseToggle == 1)
    LowerCaseCommand(state, beep, memo);
  else
    UpperCaseCommand(state, beep, memo);
}

bool SetAsPlusOne(WorkbenchState& state) {
  state.numberOrigin = static_cast<int64_t>(state.selStart);
  return state.numberOrigin != 0;
}

bool PositionLabelClick(WorkbenchState& state) {
  if (state.numberOrigin == 0) return SetAsPlusOne(state);
  state.numberOrigin = 0;
  return false;
}

int64_t CharacterNumber(const WorkbenchState& state, size_t offset) {
  return static_cast<int64_t>(offset) - state.numberOrigin + 1;
}

std::string PositionDisplayText(const WorkbenchState& state) {
  std::string out = std::to_string(CharacterNumber(state, state.selStart));
  if (state.selLength > 0)
    out += "/" + std::to_string(static_cast<int64_t>(state.selStart + state.selLength) - state.numberOrigin);
  return out;
}

std::string SizeCaption(const WorkbenchState& state) { return "Size=" + std::to_string(state.editorText.size()); }

int64_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kCap = int64_t{1} << 50;  // far beyond any text; keeps the arithmetic safe
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kCap, value * 10 + (text[i] - '0'));
  return negative ? -value : value;
}

bool ApplyPositionBox(WorkbenchState& state, std::string_view boxText) {
  const int64_t len = static_cast<int64_t>(state.editorText.size());
  const int64_t origin = state.numberOrigin;
  if (len < LeadingNumber(boxText) + origin) return false;

  std::string text(boxText);
  const size_t dots = text.find("..");
  if (dots != std::string::npos && dots > 0) text = text.substr(0, dots) + "/" + text.substr(dots + 2);

  auto clampOffset = [len](int64_t v) { return static_cast<size_t>(std::clamp<int64_t>(v, 0, len)); };
  const size_t slash = text.find('/');
  if (slash == std::string::npos) {
    state.selStart = clampOffset(LeadingNumber(text) - 1 + origin);
    state.selLength = 0;
    return true;
  }
  int64_t e = LeadingNumber(std::string_view(text).substr(slash + 1)) + origin;
  if (e == 0) e = len;
  int64_t s = LeadingNumber(std::string_view(text).substr(0, slash)) + origin;
  if (e < s) std::swap(s, e);
  if (s > 0)
    --s;
  else if (s < 0)
    ++s;
  const size_t start = clampOffset(s);
  state.selStart = start;
  state.selLength = e < 1 ? 0 : clampOffset(e) - std::min(start, clampOffset(e));
  return true;
}

void ToggleView(WorkbenchState& state, const std::string& descriptionText, const Beep& beep, FilterMemo* memo) {
  state.sequenceView = static_cast<int16_t>(1 - state.sequenceView);
  if (state.sequenceView == 0) {
    state.undoText = state.editorText;  // the sequence is parked here
    return;
  }
  state.seqHeader = descriptionText;
  ApplyEditorFilter(state, state.undoText, beep, memo);
}

std::string ShowTextCaption(const WorkbenchState& state) {
  static constexpr std::string_view kNames = "SequenceText    ";
  return "Show " + std::string(kNames.substr(state.sequenceView == 0 ? 0 : 8, 8));
}

NameLabelResult NameLabelClick(const std::string& title, const std::string& currentPath,
                               const std::string& nameBoxText) {
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  if (title.find(sep) == std::string::npos) return {currentPath, true};
  return {nameBoxText, false};
}

int ReadFontSizeBox(std::string_view text) {
  const int64_t n = LeadingNumber(text);
  // Sizes beyond any screen are refused like non-numbers rather than overflowing the layout.
  return (n > 0 && n <= 1000) ? static_cast<int>(n) : 0;
}

EditorLayout LayoutEditor(const EditorLayoutInput& in) {
  EditorLayout out;
  if (in.fontSize <= 0) return out;
  out.charWidth = 10 * (in.fontSize + 3);
  if (in.minimized) {
    out.minimized = true;
    return out;
  }
  const int cw = out.charWidth;
  if (in.windowHeight - 600 - in.boxTop - cw < 100) return out;
  const double fit = static_cast<double>(in.windowWidth - 260 - in.boxLeft) / cw / 10.0;
  const int blocks = static_cast<int>(std::floor(fit));
  if (blocks < 1) return out;  // not one block fits: keep the old layout
  out.blocks = blocks;
  out.boxWidth = cw * (10 * blocks + 2);
  out.boxHeight = in.windowHeight - 600 - in.boxTop - cw;
  out.rulerLeft = in.boxLeft + cw / 2;
  out.rulerWidth = out.boxWidth - in.boxLeft;
  out.rulerCaption.reserve(static_cast<size_t>(blocks) * 10);
  for (int i = 0; i < blocks; ++i) out.rulerCaption += "---------!";
  out.applied = true;
  return out;
}

}  // namespace helixor
