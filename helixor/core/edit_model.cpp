#include "helixor/core/edit_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text_rules.h"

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
bool Covers(EditMode cleanFor, EditMode mode) { return cleanFor == EditMode::Letter || mode != EditMode::Letter; }

// Removes disallowed characters in place; counts those before `caret` separately so the
// caret can stay on the same character.
size_t FilterInPlace(std::string& text, const AllowedTable& allowed, size_t caret, size_t* removedBeforeCaret) {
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

}  // namespace

const AllowedTable& AllowedCharacters(EditMode mode) { return mode == EditMode::Letter ? kLetterTable : kAllTable; }

struct EditModel::Listeners {
  size_t nextId = 1;
  std::vector<std::pair<size_t, EditListener>> entries;
};

// Collects what the outermost command changes and announces it once when it ends.
class EditModel::Batch {
 public:
  // Every command shows the caret afterwards, as the box did after each of them.
  explicit Batch(EditModel& m) : m_(m) {
    if (m_.depth_++ == 0) m_.pendingSelection_ = true;
  }
  ~Batch() {
    if (--m_.depth_ > 0) return;
    const bool text = m_.pendingText_;
    const bool selection = text || m_.pendingSelection_;
    TextChange change = m_.pending_;
    if (m_.pendingWhole_) change = {0, m_.pendingOldSize_, m_.Size()};
    m_.pendingText_ = m_.pendingWhole_ = m_.pendingSelection_ = false;
    if (!text && !selection) return;
    // A copy: an observer may unsubscribe while it is told.
    const auto entries = m_.listeners_->entries;
    if (text)
      for (const auto& [id, l] : entries)
        if (l.textChanged) l.textChanged(change);
    if (selection)
      for (const auto& [id, l] : entries)
        if (l.selectionChanged) l.selectionChanged();
  }

 private:
  EditModel& m_;
};

EditModel::EditModel() : listeners_(std::make_shared<Listeners>()) {}

EditModel::~EditModel() {
  const auto entries = listeners_->entries;
  for (const auto& [id, l] : entries)
    if (l.detached) l.detached();
}

size_t EditModel::Subscribe(EditListener listener) {
  const size_t id = listeners_->nextId++;
  listeners_->entries.emplace_back(id, std::move(listener));
  return id;
}

void EditModel::Unsubscribe(size_t id) {
  auto& e = listeners_->entries;
  e.erase(std::remove_if(e.begin(), e.end(), [id](const auto& p) { return p.first == id; }), e.end());
}

void EditModel::Note(size_t offset, size_t removed, size_t inserted) {
  if (pendingText_) {
    pendingWhole_ = true;
    return;
  }
  pendingText_ = true;
  pending_ = {offset, removed, inserted};
  pendingOldSize_ = Size() + removed - inserted;
}

void EditModel::NoteWhole(size_t oldSize) {
  if (!pendingText_) pendingOldSize_ = oldSize;
  pendingText_ = true;
  pendingWhole_ = true;
}

void EditModel::NoteSelection() { pendingSelection_ = true; }

void EditModel::CallBeep() const {
  if (beep_) beep_();
}

void EditModel::NoteClean() {
  cleanKnown_ = true;
  cleanFor_ = editMode_;
  cleanSize_ = Size();
}

void EditModel::PlaceSelection(size_t start, size_t length) {
  selStart_ = start;
  selLength_ = length;
  caretAtStart_ = false;
  NoteSelection();
}

void EditModel::SetSelection(size_t start, size_t length) {
  Batch batch(*this);
  const Selection s = ClampSelection({start, length}, Size());
  PlaceSelection(s.start, s.length);
}

void EditModel::SetCaretAndAnchor(size_t caret, size_t anchor) {
  Batch batch(*this);
  caret = std::min(caret, Size());
  anchor = std::min(anchor, Size());
  selStart_ = std::min(caret, anchor);
  selLength_ = std::max(caret, anchor) - selStart_;
  caretAtStart_ = caret < anchor;
  NoteSelection();
}

void EditModel::Changed() const {
  if (undoCached_) std::string().swap(undoCache_);
  undoCached_ = false;
}

std::string& EditModel::Flat() const {
  if (gapLen_ > 0) {
    MoveGap(Size());
    buf_.resize(buf_.size() - gapLen_);
    gapLen_ = 0;
  }
  return buf_;
}

const std::string& EditModel::Text() const { return Flat(); }

void EditModel::MoveGap(size_t at) const {
  if (gapLen_ == 0) {
    gapAt_ = at;  // nothing between the two halves: nothing to move
    return;
  }
  char* d = buf_.data();
  if (at < gapAt_)
    std::memmove(d + at + gapLen_, d + at, gapAt_ - at);
  else if (at > gapAt_)
    std::memmove(d + gapAt_, d + gapAt_ + gapLen_, at - gapAt_);
  gapAt_ = at;
}

void EditModel::ReplaceRange(size_t offset, size_t removed, std::string_view inserted) {
  Changed();
  MoveGap(offset);
  gapLen_ += removed;
  if (gapLen_ < inserted.size()) {
    // Room for many more keys, so the text after the gap moves once per that many.
    const size_t add = inserted.size() - gapLen_ + (size_t{1} << 16) + Size() / 256;
    const size_t tail = buf_.size() - gapAt_ - gapLen_;
    buf_.resize(buf_.size() + add);
    char* d = buf_.data();
    std::memmove(d + gapAt_ + gapLen_ + add, d + gapAt_ + gapLen_, tail);
    gapLen_ += add;
  }
  if (!inserted.empty()) std::memcpy(buf_.data() + gapAt_, inserted.data(), inserted.size());
  gapAt_ += inserted.size();
  gapLen_ -= inserted.size();
}

void EditModel::ReplaceAll(std::string text) {
  Changed();
  buf_ = std::move(text);
  gapAt_ = buf_.size();
  gapLen_ = 0;
}

bool EditModel::ForEachPiece(size_t from, size_t to, const std::function<bool(std::string_view)>& sink) const {
  if (from >= to) return true;
  const std::string_view b(buf_);
  if (from < gapAt_ && !sink(b.substr(from, std::min(to, gapAt_) - from))) return false;
  if (to > gapAt_) {
    const size_t a = std::max(from, gapAt_);
    if (!sink(b.substr(a + gapLen_, to - a))) return false;
  }
  return true;
}

bool EditModel::RangeEquals(size_t offset, size_t count, std::string_view other) const {
  if (count != other.size()) return false;
  size_t at = 0;
  return ForEachPiece(offset, offset + count, [&](std::string_view p) {
    const bool same = other.substr(at, p.size()) == p;
    at += p.size();
    return same;
  });
}

std::string EditModel::TextRange(size_t offset, size_t count) const {
  const size_t n = Size();
  offset = std::min(offset, n);
  count = std::min(count, n - offset);
  std::string out;
  out.reserve(count);
  ForEachPiece(offset, offset + count, [&](std::string_view p) {
    out.append(p);
    return true;
  });
  return out;
}

bool EditModel::ForEachUndoPiece(const std::function<bool(std::string_view)>& sink) const {
  return ForEachPiece(0, undoAt_, sink) && (undoRemoved_.empty() || sink(undoRemoved_)) &&
         ForEachPiece(undoAt_ + undoInserted_, Size(), sink);
}

std::string EditModel::BuildUndo() const {
  std::string out;
  out.reserve(UndoSize());
  ForEachUndoPiece([&](std::string_view p) {
    out.append(p);
    return true;
  });
  return out;
}

const std::string& EditModel::UndoText() const {
  if (!undoCached_) {
    undoCache_ = BuildUndo();
    undoCached_ = true;
  }
  return undoCache_;
}

// Keeps of `undo` only what differs from the text.
void EditModel::SetUndoFrom(std::string undo) {
  Changed();
  const std::string& t = Flat();
  const size_t limit = std::min(t.size(), undo.size());
  const auto mismatch = std::mismatch(t.begin(), t.begin() + static_cast<ptrdiff_t>(limit), undo.begin());
  const size_t prefix = static_cast<size_t>(mismatch.first - t.begin());
  size_t suffix = 0;
  while (suffix < limit - prefix && t[t.size() - 1 - suffix] == undo[undo.size() - 1 - suffix]) ++suffix;
  undoAt_ = prefix;
  undoInserted_ = t.size() - prefix - suffix;
  const size_t keep = undo.size() - prefix - suffix;
  if (keep * 2 < undo.size()) {
    undoRemoved_.assign(undo, prefix, keep);  // a small part: the big buffer goes
  } else {
    undo.resize(prefix + keep);
    undo.erase(0, prefix);
    undoRemoved_ = std::move(undo);
  }
}

void EditModel::SetUndoToText() {
  Changed();
  undoAt_ = undoInserted_ = 0;
  std::string().swap(undoRemoved_);
}

void EditModel::SetUndoText(std::string text) { SetUndoFrom(std::move(text)); }

// The undo text, as the text is about to be replaced: the text's own buffer when they are
// the same.
std::string EditModel::TakeUndoBeforeReplacing() {
  if (undoInserted_ == 0 && undoRemoved_.empty()) {
    std::string out = std::move(Flat());
    buf_.clear();
    gapAt_ = gapLen_ = 0;
    Changed();
    return out;
  }
  return BuildUndo();
}

void EditModel::SetTextRaw(std::string text) {
  Batch batch(*this);
  const size_t old = Size();
  std::string undo = TakeUndoBeforeReplacing();
  ReplaceAll(std::move(text));
  SetUndoFrom(std::move(undo));
  cleanKnown_ = false;
  NoteWhole(old);
  const Selection s = ClampSelection(CurrentSelection(), Size());
  PlaceSelection(s.start, s.length);
}

void EditModel::LoadText(std::string text) {
  Batch batch(*this);
  ++loadCount_;
  const size_t old = Size();
  ReplaceAll(std::move(text));
  SetUndoToText();
  // Room for the gap now, while the reader's buffers are gone, rather than at the first key.
  if (buf_.capacity() < buf_.size() + (size_t{1} << 16)) buf_.reserve(buf_.size() + (size_t{1} << 20) + buf_.size() / 256);
  cleanKnown_ = false;
  NoteWhole(old);
  PlaceSelection(0, 0);
  RefilterInPlace();
}

bool EditModel::FilterInto(std::string text) {
  if (!sequenceShown_) return false;
  const bool differs = text != Flat();
  size_t caret = std::min(selStart_, text.size());
  size_t removedBefore = 0;
  const size_t removed = FilterInPlace(text, AllowedCharacters(editMode_), caret, &removedBefore);
  if (removed > 0) CallBeep();
  caret -= removedBefore;
  if (!differs) {
    // The box was set to what it already held: only the filter may change it.
    if (removed > 0) {
      const size_t old = Size();
      std::string undo = TakeUndoBeforeReplacing();
      ReplaceAll(std::move(text));
      SetUndoFrom(std::move(undo));
      NoteWhole(old);
      PlaceSelection(caret, 0);
    }
    NoteClean();
    return removed > 0;
  }
  if (text == Flat()) {
    // The filter left the text as it was: the undo text is not touched.
    if (removed > 0) PlaceSelection(caret, 0);
    NoteClean();
    return false;
  }
  const size_t old = Size();
  std::string previous = std::move(Flat());
  ReplaceAll(std::move(text));
  SetUndoFrom(std::move(previous));
  NoteWhole(old);
  PlaceSelection(caret, 0);
  NoteClean();
  return true;
}

bool EditModel::ApplyFilter(std::string text) {
  Batch batch(*this);
  return FilterInto(std::move(text));
}

bool EditModel::RefilterInPlace() {
  if (!sequenceShown_) return false;
  const AllowedTable& allowed = AllowedCharacters(editMode_);
  std::string& t = Flat();
  if (std::all_of(t.begin(), t.end(), [&](char c) { return allowed[static_cast<unsigned char>(c)]; })) {
    NoteClean();
    return false;
  }
  // The undo text stays as it was, so it is set aside before the text shrinks.
  std::string undo = BuildUndo();
  size_t removedBefore = 0;
  const size_t caret = std::min(selStart_, t.size());
  const size_t old = t.size();
  FilterInPlace(t, allowed, caret, &removedBefore);
  gapAt_ = t.size();
  SetUndoFrom(std::move(undo));
  NoteClean();
  NoteWhole(old);
  CallBeep();
  PlaceSelection(caret - removedBefore, 0);
  return true;
}

bool EditModel::Refilter() {
  Batch batch(*this);
  return RefilterInPlace();
}

bool EditModel::EditInPlace(const TextEdit& edit) {
  if (!sequenceShown_) return false;
  const size_t size = Size();
  const size_t offset = std::min(edit.offset, size);
  const size_t removed = std::min(edit.removed, size - offset);
  const bool restClean = cleanKnown_ && cleanSize_ == size && Covers(cleanFor_, editMode_);
  if (!restClean) {
    const std::string& cur = Flat();
    std::string text;
    text.reserve(cur.size() - removed + edit.inserted.size());
    text.append(cur, 0, offset).append(edit.inserted).append(cur, offset + removed);
    selStart_ = offset + edit.inserted.size();
    selLength_ = 0;
    return FilterInto(std::move(text));
  }

  const AllowedTable& allowed = AllowedCharacters(editMode_);
  std::string kept;
  kept.reserve(edit.inserted.size());
  for (char c : edit.inserted)
    if (allowed[static_cast<unsigned char>(c)]) kept.push_back(c);
  if (kept.size() != edit.inserted.size()) CallBeep();

  const size_t caret = offset + kept.size();
  std::string before = TextRange(offset, removed);
  if (before == kept) {
    // The filter left the text as it was: the undo text is not touched.
    PlaceSelection(caret, 0);
    return false;
  }
  // Undo keeps just this change: what was there and how much came instead.
  ReplaceRange(offset, removed, kept);
  undoAt_ = offset;
  undoInserted_ = kept.size();
  undoRemoved_ = std::move(before);
  Note(offset, removed, kept.size());
  PlaceSelection(caret, 0);
  cleanSize_ = Size();
  return true;
}

bool EditModel::ApplyEdit(const TextEdit& edit) {
  Batch batch(*this);
  return EditInPlace(edit);
}

void EditModel::ApplyCommandResult(std::string result, Selection selection) {
  Batch batch(*this);
  undoToggle_ = !undoToggle_;
  selStart_ = selection.start;
  selLength_ = selection.length;
  FilterInto(std::move(result));
  const Selection s = ClampSelection(selection, Size());
  PlaceSelection(s.start, s.length);
}

bool EditModel::BackspaceAllowed(size_t caret) const {
  if (editMode_ != EditMode::Protect || caret == 0) return true;
  if (caret > Size()) return true;
  const char before = CharAt(caret - 1);
  return before == '-' || before == '*';
}

void EditModel::Undo() {
  Batch batch(*this);
  undoToggle_ = !undoToggle_;
  ++undoCount_;
  const size_t caret = selStart_;
  const AllowedTable& allowed = AllowedCharacters(editMode_);
  auto cleanPiece = [&](std::string_view p) {
    return std::all_of(p.begin(), p.end(), [&](char c) { return allowed[static_cast<unsigned char>(c)]; });
  };
  // Outside the last change the undo text is the text, which may be known clean already.
  const bool textClean = cleanKnown_ && cleanSize_ == Size() && Covers(cleanFor_, editMode_);
  const bool clean = textClean ? cleanPiece(undoRemoved_) : ForEachUndoPiece(cleanPiece);
  if (sequenceShown_ && clean) {
    // The filter would keep every character: the two texts just change places.
    if (!RangeEquals(undoAt_, undoInserted_, undoRemoved_)) {
      const size_t old = Size();
      if (undoAt_ == 0 && undoInserted_ == old) {
        Changed();
        std::string previous = std::move(Flat());
        ReplaceAll(std::move(undoRemoved_));
        undoRemoved_ = std::move(previous);
        undoInserted_ = Size();
      } else {
        std::string now = TextRange(undoAt_, undoInserted_);
        ReplaceRange(undoAt_, undoInserted_, undoRemoved_);
        undoInserted_ = undoRemoved_.size();
        undoRemoved_ = std::move(now);
      }
      NoteWhole(old);
    }
    NoteClean();
  } else if (sequenceShown_) {
    FilterInto(BuildUndo());
  }
  PlaceSelection(std::min(caret, Size()), 0);
}

void EditModel::SelectAll() {
  Batch batch(*this);
  PlaceSelection(0, Size());
}

std::string EditModel::SelectedText() const {
  return TextRange(selStart_, selLength_);
}

void EditModel::Copy(const ClipboardAccess& clipboard) const {
  if (clipboard.set) clipboard.set(SelectedText());
}

void EditModel::Cut(const ClipboardAccess& clipboard) {
  Batch batch(*this);
  Copy(clipboard);
  EditInPlace(TextEdit{selStart_, selLength_, {}});
  selLength_ = 0;
  NoteSelection();
  undoToggle_ = !undoToggle_;
}

void EditModel::Paste(const ClipboardAccess& clipboard) {
  Batch batch(*this);
  undoToggle_ = !undoToggle_;
  std::string text = clipboard.get ? clipboard.get() : std::string();
  EditInPlace(TextEdit{selStart_, selLength_, std::move(text)});
  selLength_ = 0;
  NoteSelection();
}

void EditModel::DeleteSelection() {
  Batch batch(*this);
  NoteSelection();
  if (selLength_ == 0) return;
  EditInPlace(TextEdit{selStart_, selLength_, {}});
  selLength_ = 0;
  undoToggle_ = !undoToggle_;
}

template <typename F>
void EditModel::CaseCommand(F convert) {
  Batch batch(*this);
  const size_t len = Size();
  const size_t s = std::min(selStart_, len);
  const size_t n = std::min(selLength_, len - s);
  std::string text = Flat();
  const size_t from = n == 0 ? 0 : s;
  const size_t to = n == 0 ? len : s + n;
  for (size_t i = from; i < to; ++i) text[i] = convert(text[i]);
  FilterInto(std::move(text));
  const size_t newLen = Size();
  const size_t start = std::min(s, newLen);
  PlaceSelection(start, std::min(n, newLen - start));
  undoToggle_ = !undoToggle_;
}

void EditModel::UpperCase() { CaseCommand(platform::UpperAscii); }

void EditModel::LowerCase() { CaseCommand(platform::LowerAscii); }

void EditModel::ToggleCase() {
  caseToggle_ = !caseToggle_;
  if (caseToggle_)
    LowerCase();
  else
    UpperCase();
}

bool EditModel::SetAsPlusOne() {
  numberOrigin_ = static_cast<int64_t>(selStart_);
  return numberOrigin_ != 0;
}

bool EditModel::PositionLabelClick() {
  if (numberOrigin_ == 0) return SetAsPlusOne();
  numberOrigin_ = 0;
  return false;
}

int64_t CharacterNumber(int64_t origin, size_t offset) { return static_cast<int64_t>(offset) - origin + 1; }

std::string PositionDisplayText(int64_t origin, Selection selection) {
  std::string out = std::to_string(CharacterNumber(origin, selection.start));
  if (selection.length > 0) out += "/" + std::to_string(static_cast<int64_t>(selection.End()) - origin);
  return out;
}

int64_t LeadingNumber(std::string_view text) {
  // Far beyond any text; keeps the arithmetic of the position box safe.
  return platform::LeadingWholeNumber(text, {.skipSpaces = true, .skipTabs = true, .cap = int64_t{1} << 50});
}

bool EditModel::ApplyPositionBox(std::string_view boxText) {
  const int64_t len = static_cast<int64_t>(Size());
  const int64_t origin = numberOrigin_;
  if (len < LeadingNumber(boxText) + origin) return false;

  Batch batch(*this);
  std::string text(boxText);
  const size_t dots = text.find("..");
  if (dots != std::string::npos && dots > 0) text = text.substr(0, dots) + "/" + text.substr(dots + 2);

  auto clampOffset = [len](int64_t v) { return static_cast<size_t>(std::clamp<int64_t>(v, 0, len)); };
  const size_t slash = text.find('/');
  if (slash == std::string::npos) {
    PlaceSelection(clampOffset(LeadingNumber(text) - 1 + origin), 0);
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
  PlaceSelection(start, e < 1 ? 0 : clampOffset(e) - std::min(start, clampOffset(e)));
  return true;
}

void EditModel::ToggleView() {
  Batch batch(*this);
  sequenceShown_ = !sequenceShown_;
  if (!sequenceShown_) {
    SetUndoToText();  // the sequence is parked here
    return;
  }
  FilterInto(BuildUndo());
  NoteSelection();
}

}  // namespace helixor
