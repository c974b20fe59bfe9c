#include "helixor/analysis/sequence_commands.h"

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

// A selection past the end of the text is cut back to it, as a text box does.
void ClampSelection(const WorkbenchState& state, size_t textLength, size_t& start, size_t& length) {
  start = state.selStart < textLength ? state.selStart : textLength;
  length = state.selLength < textLength - start ? state.selLength : textLength - start;
}

}  // namespace

void ComplementCommand(WorkbenchState& state, const std::string& boxText) {
  size_t s = 0, n = 0;
  ClampSelection(state, boxText.size(), s, n);
  state.editorText = boxText;
  // undoText is the working string: the whole text, complemented over the selection only.
  state.undoText = boxText;
  if (n == 0) {
    ReverseComplement(state.undoText);
  } else {
    ReverseComplement(state.undoText, s, n);
  }
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
  state.selStart = s;
  state.selLength = n;
}

void TranslateCommand(WorkbenchState& state, const std::string& boxText) {
  size_t s = 0, n = 0;
  ClampSelection(state, boxText.size(), s, n);
  state.editorText = boxText;
  state.undoText = n == 0 ? boxText : boxText.substr(s, n);
  TranslateDna(state.undoText);
  state.undoToggle = static_cast<int16_t>(1 - state.undoToggle);
  // The box holds only the translation now; the old selection means nothing in it.
  state.selStart = 0;
  state.selLength = 0;
}

// boxText may be editorText itself: it is only read after being assigned to itself.
void ComplementCommand(WorkbenchState& state) { ComplementCommand(state, state.editorText); }

void TranslateCommand(WorkbenchState& state) { TranslateCommand(state, state.editorText); }

}  // namespace helixor
