#pragma once
// "Complementary Seq." and "Translate": the two commands that replace the editor's text by
// the reverse complement or the translation of the selection (or of the whole sequence).
//
// Both are one editing step. They leave the record as the sequence box's change handling
// expects it: editorText holds the text before the command and undoText the new text. The
// window then puts undoText into the sequence box; its filter makes the old text the undo
// text and accepts the new one. selStart and selLength say where the selection goes once
// the new text is in the box.
#include <string>

#include "helixor/core/workbench_state.h"

namespace helixor {

// `boxText` is what the sequence box shows (editorText while the sequence view is on).
void ComplementCommand(WorkbenchState& state, const std::string& boxText);
void TranslateCommand(WorkbenchState& state, const std::string& boxText);

// The same on editorText.
void ComplementCommand(WorkbenchState& state);
void TranslateCommand(WorkbenchState& state);

}  // namespace helixor
