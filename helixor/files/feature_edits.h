#pragma once
// How features follow changes to the letters: a change at one place shifts what lies after
// it and grows or shrinks what holds it; a new origin rotates them; the reverse complement
// of the whole molecule turns them round. Pure position arithmetic on the parts in this
// entry (parts in other entries are never moved).
#include <cstddef>
#include <vector>

#include "helixor/files/features.h"

namespace helixor {

// `removed` letters at `offset` became `inserted` letters. A part starting at `offset`
// moves with what is inserted there; one ending there does not grow. Letters of a part that
// are removed leave it (those put in their place do not join it); a part left without
// letters goes, and a feature left without parts goes. Returns whether anything changed;
// `lost` (when given) gets the indices, in the vector as it was, of features that lost
// letters or went, so that they can be brought back.
bool ShiftFeatures(std::vector<Feature>& features, size_t offset, size_t removed, size_t inserted,
                   std::vector<size_t>* lost = nullptr);

// Letter `origin` of a circular molecule of `length` letters becomes letter 0. A part over
// the new origin becomes two, joined over it; two parts joined over the old origin become one.
void RotateFeatures(std::vector<Feature>& features, size_t origin, size_t length);

// The molecule of `length` letters is read from its other strand: every part is turned round
// onto the other strand, fuzzy ends with it. With a stretch [from, to), only that stretch was
// turned round: the parts inside it turn with it, the others stay (one that reaches over
// its edge is counted in `straddling` and left as it was).
void ReverseFeatures(std::vector<Feature>& features, size_t length);
void ReverseFeatures(std::vector<Feature>& features, size_t from, size_t to, size_t* straddling);

}  // namespace helixor
