#pragma once
// Sites of a circular sequence that start in its last letters and run on at its first.
#include <string_view>

#include "helixor/analysis/restriction_sites.h"

namespace helixor {

// Adds to `sites` the hits across the origin of `text` (either case), both passes as the
// enzyme line asks, as starts (0-based, so past every hit found inside the text and in
// order after them). In rapid mode a pattern site only turns a count of 0 into -1.
void AddSitesAcrossOrigin(std::string_view text, const EnzymeLine& enzyme, bool rapid, EnzymeSites& sites);

}  // namespace helixor
