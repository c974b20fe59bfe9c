#include "helixor/analysis/open_sequence.h"

#include <algorithm>
#include <utility>

#include "helixor/files/entry_header.h"
#include "helixor/files/feature_edits.h"
#include "helixor/files/sequence_formats.h"

namespace helixor {

OpenSequence::OpenSequence(const Settings& settings, std::string dataDir)
    : settings_(settings), dataDir_(std::move(dataDir)) {
  // Subscribed first, so that the features have moved before any window asks for them.
  EditListener listener;
  listener.textChanged = [this](const TextChange& change) { TextChanged(change); };
  listener.selectionChanged = [this] { SelectionChanged(); };
  listener.detached = [this] { modelAttached_ = false; };
  editListener_ = model_.Subscribe(std::move(listener));
  sequenceShown_ = model_.SequenceShown();
}

void OpenSequence::LoadFeatures() const {
  if (featuresLoaded_) return;
  features_ = ReadFeatures(document_.seqHeader, document_.seqFormat);
  featuresLoaded_ = true;
  heldHeader_ = document_.seqHeader;
}

std::vector<Feature> OpenSequence::Features() const {
  LoadFeatures();
  return features_;
}

void OpenSequence::ExpectRotation(size_t origin) {
  expected_ = Expected::Rotation;
  expectedOrigin_ = origin;
}

void OpenSequence::ExpectReverse() {
  expected_ = Expected::Reverse;
  expectedStretch_ = {};
  leftBehind_ = 0;
}

void OpenSequence::ExpectReverse(Selection selection) {
  expected_ = Expected::Reverse;
  expectedStretch_ = selection;
  leftBehind_ = 0;
}

void OpenSequence::ExpectNothing() { expected_ = Expected::Nothing; }

void OpenSequence::TextChanged(const TextChange& change) {
  const bool shown = model_.SequenceShown();
  const bool toggled = shown != std::exchange(sequenceShown_, shown);
  const bool undo = model_.UndoCount() != undoCount_;
  undoCount_ = model_.UndoCount();
  if (model_.LoadCount() != loadCount_) {
    // A file was read: its header tells the features of its letters.
    loadCount_ = model_.LoadCount();
    featuresLoaded_ = featuresEdited_ = false;
    undo_ = {};
    return;
  }
  // The box showing the description, or going to or from it, moves no letter of the sequence.
  if (!shown || toggled) return;
  const Expected expected = std::exchange(expected_, Expected::Nothing);
  const size_t after = model_.Size();
  const size_t before = after - change.inserted + change.removed;
  const bool whole = change.offset == 0 && change.removed == before;
  if (whole && before == 0) {
    // Letters put into an empty box (a file read): the header tells their features.
    featuresLoaded_ = false;
    undo_ = {};
    return;
  }
  if (undo && undo_.byHand) {
    SwapHandEdit();
    return;
  }
  if (undo && undo_.any) {
    if (undo_.snapshot) std::swap(features_, undo_.features);  // Repeat swaps them back
    else if (undo_.undone) ApplyLocalChange(TextChange(undo_.redo));  // Repeat: the change again
    else UndoLocalChange();
    featuresEdited_ = true;
    return;
  }
  // A change of the whole text that keeps its length (case, a command in place) moves nothing.
  if (whole && before == after && expected == Expected::Nothing) return;
  LoadFeatures();  // from the header, which matches the letters as they were
  if (whole && before == after) {
    undo_ = {};
    undo_.any = undo_.snapshot = true;
    undo_.features = features_;
    leftBehind_ = 0;
    if (expected == Expected::Rotation) RotateFeatures(features_, expectedOrigin_, after);
    else if (expectedStretch_.length == 0 || expectedStretch_.length >= after) ReverseFeatures(features_, after);
    else
      ReverseFeatures(features_, expectedStretch_.start, expectedStretch_.start + expectedStretch_.length,
                      &leftBehind_);
    featuresEdited_ = true;
    return;
  }
  if (whole) {
    // The letters were replaced (another file, a translation): none of the features follow.
    undo_ = {};
    undo_.any = undo_.snapshot = true;
    undo_.features = std::move(features_);
    features_.clear();
    featuresEdited_ = true;
    return;
  }
  ApplyLocalChange(change);
}

void OpenSequence::ApplyLocalChange(const TextChange change) {
  // The features that lose letters are taken out, moved on their own and kept as they were,
  // so that Undo puts them back; the others move back by the inverse change. No copy of all.
  const size_t end = change.offset + change.removed;
  std::vector<size_t> touched;
  if (change.removed > 0)
    for (size_t i = 0; i < features_.size(); ++i)
      for (const FeatureRange& r : features_[i].parts)
        if (!r.Remote() && (r.between ? r.start > change.offset && r.start < end : r.start < end && r.end > change.offset)) {
          touched.push_back(i);
          break;
        }
  undo_ = {};
  undo_.any = true;
  undo_.inverse = {change.offset, change.inserted, change.removed};
  undo_.redo = change;
  bool moved = false;
  if (touched.empty()) {
    moved = ShiftFeatures(features_, change.offset, change.removed, change.inserted);
  } else {
    std::vector<Feature> rest;
    rest.reserve(features_.size());
    std::vector<std::pair<size_t, Feature>> survivors;
    size_t t = 0;
    for (size_t i = 0; i < features_.size(); ++i) {
      if (t < touched.size() && touched[t] == i) {
        ++t;
        std::vector<Feature> one = {features_[i]};
        ShiftFeatures(one, change.offset, change.removed, change.inserted);
        undo_.originals.emplace_back(i, std::move(features_[i]));
        if (!one.empty()) survivors.emplace_back(i, std::move(one.front()));
      } else {
        rest.push_back(std::move(features_[i]));
      }
    }
    ShiftFeatures(rest, change.offset, change.removed, change.inserted);
    // Back into file order, the survivors where they stood.
    const size_t n = features_.size();
    features_.clear();
    size_t r = 0, sv = 0;
    t = 0;
    for (size_t j = 0; j < n; ++j) {
      if (t < touched.size() && touched[t] == j) {
        ++t;
        if (sv < survivors.size() && survivors[sv].first == j) {
          undo_.survivorsAt.push_back(features_.size());
          features_.push_back(std::move(survivors[sv++].second));
        }
      } else if (r < rest.size()) {
        features_.push_back(std::move(rest[r++]));
      }
    }
    moved = true;
  }
  if (moved) featuresEdited_ = true;
}

void OpenSequence::UndoLocalChange() {
  for (auto it = undo_.survivorsAt.rbegin(); it != undo_.survivorsAt.rend(); ++it)
    features_.erase(features_.begin() + static_cast<std::ptrdiff_t>(*it));
  ShiftFeatures(features_, undo_.inverse.offset, undo_.inverse.removed, undo_.inverse.inserted);
  for (auto& [index, f] : undo_.originals)
    features_.insert(features_.begin() + static_cast<std::ptrdiff_t>(std::min(index, features_.size())), std::move(f));
  const TextChange redo = undo_.redo;
  undo_ = {};
  undo_.any = true;
  undo_.undone = true;
  undo_.redo = redo;
  featuresEdited_ = true;
}

bool OpenSequence::HoldsFeatures() const {
  return FormatInfo(document_.seqFormat).features != FeatureLines::None;
}

bool OpenSequence::EditFeatures(const std::function<void(std::vector<Feature>&)>& edit) {
  if (!HoldsFeatures() || !model_.SequenceShown()) return false;
  LoadFeatures();
  FeatureUndo undo;
  undo.any = undo.snapshot = undo.byHand = true;
  undo.features = features_;
  undo.header = document_.seqHeader;
  undo.edited = featuresEdited_;
  edit(features_);
  undo_ = std::move(undo);
  featuresEdited_ = true;
  SyncHeader();
  // The model's Undo now brings back no text: it stands for this edit. The Undo/Repeat
  // caption is left as typing leaves it.
  undoCount_ = model_.UndoCount();
  model_.SetUndoToText();
  NoteChange(kHeaderChanged);
  return true;
}

bool OpenSequence::AddFeature(Feature feature) {
  return EditFeatures([&](std::vector<Feature>& all) { all.push_back(std::move(feature)); });
}

bool OpenSequence::ReplaceFeature(size_t index, Feature feature) {
  LoadFeatures();
  if (index >= features_.size()) return false;
  return EditFeatures([&](std::vector<Feature>& all) { all[index] = std::move(feature); });
}

bool OpenSequence::RemoveFeature(size_t index) {
  LoadFeatures();
  if (index >= features_.size()) return false;
  return EditFeatures([&](std::vector<Feature>& all) { all.erase(all.begin() + static_cast<std::ptrdiff_t>(index)); });
}

void OpenSequence::SelectionChanged() {
  // An Undo that changed no letter tells only of the caret: if a feature edit was the last
  // change, that Undo (or Repeat) is its own.
  if (model_.UndoCount() == undoCount_) return;
  undoCount_ = model_.UndoCount();
  if (!undo_.byHand || !model_.SequenceShown()) return;
  SwapHandEdit();
}

void OpenSequence::SwapHandEdit() {
  std::swap(features_, undo_.features);
  std::swap(document_.seqHeader, undo_.header);
  std::swap(featuresEdited_, undo_.edited);
  featuresLoaded_ = true;
  heldHeader_ = document_.seqHeader;
  NoteChange(kHeaderChanged);
}

void OpenSequence::SyncHeader() {
  if (!featuresEdited_ || !featuresLoaded_) return;
  if (FormatInfo(document_.seqFormat).features == FeatureLines::None) return;
  document_.seqHeader = StateLength(ReplaceFeatureTable(document_.seqHeader, document_.seqFormat, features_),
                                    document_.seqFormat, model_.Text());
  heldHeader_ = document_.seqHeader;
}

OpenSequence::~OpenSequence() {
  if (modelAttached_) model_.Unsubscribe(editListener_);
  // A listener may unsubscribe from its detached call: go over a copy.
  std::vector<Listener> listeners = std::move(listeners_);
  listeners_.clear();
  for (Listener& l : listeners)
    if (l.listener.detached) l.listener.detached();
}

bool OpenSequence::Select(Selection selection) {
  if (!model_.SequenceShown()) return false;
  model_.SetSelection(ClampSelection(selection, model_.Size()));
  return true;
}

size_t OpenSequence::Subscribe(DocumentListener listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void OpenSequence::Unsubscribe(size_t id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void OpenSequence::NoteChange(unsigned changes) {
  if (changes == 0) return;
  // Another file or record, or a header that changed under unmoved features: read again.
  // A save that wrote the features held (the header is theirs) keeps them and their Undo.
  const bool ours = featuresLoaded_ && document_.seqHeader == heldHeader_;
  if (((changes & kRecordsChanged) && !ours) || ((changes & kHeaderChanged) && !featuresEdited_ && !ours)) {
    featuresLoaded_ = false;
    if (changes & kRecordsChanged) {
      featuresEdited_ = false;
      undo_ = {};
    }
  }
  // A listener may subscribe or unsubscribe while being told: each id is looked up afresh.
  std::vector<size_t> ids;
  for (const Listener& l : listeners_) ids.push_back(l.id);
  for (size_t id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end() || !it->listener.changed) continue;
    const auto changed = it->listener.changed;  // the call may erase the entry
    changed(changes);
  }
}

}  // namespace helixor
