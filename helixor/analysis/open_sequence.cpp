#include "helixor/analysis/open_sequence.h"

#include <algorithm>

namespace helixor {

OpenSequence::OpenSequence(const Settings& settings, std::string dataDir)
    : settings_(settings), dataDir_(std::move(dataDir)) {}

OpenSequence::~OpenSequence() {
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
