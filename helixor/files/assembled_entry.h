#pragma once
// Entries assembled from others (GenBank's CONTIG line, EMBL's CO lines): they hold a recipe
// of pieces of other entries and no letters of their own, so there is nothing to work on.
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/document.h"

namespace helixor {

// The entries the header's CONTIG or CO lines take pieces from (accession and version, as
// written), each once, in the order they first appear; empty when there are no such lines.
std::vector<std::string> AssembledFrom(std::string_view header, SeqFormat format);

// Why the record just read cannot be worked on: it holds no letters and is assembled from
// other entries, which are named. Empty for every other record (`name` names the file).
std::string AssembledEntryRefusal(const Document& document, std::string_view sequence, const std::string& name);

}  // namespace helixor
