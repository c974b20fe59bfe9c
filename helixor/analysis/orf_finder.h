#pragma once
// Open reading frames around the caret of the sequence box: the stretch between the stop
// codons up- and downstream in the frame whose codons begin right after the caret, and
// the same stretch narrowed to its first ATG.
#include "helixor/core/workbench_state.h"

namespace helixor {

// Selects from just after the nearest upstream stop to the end of the nearest downstream
// stop (or to the end of the text). Returns false, changing nothing, when the text is empty.
bool FindExtendedOrf(WorkbenchState& state);

// FindExtendedOrf, then moves the start to the first ATG of that stretch when there is one.
bool FindOrf(WorkbenchState& state);

}  // namespace helixor
