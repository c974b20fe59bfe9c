#pragma once
// F5 as a workflow around the site search: the result names checked, the enzyme list read,
// the ".res" written whole, and the viewer started.
#include <cstddef>
#include <string>
#include <string_view>

#include "helixor/analysis/result_hooks.h"
#include "helixor/core/document.h"
#include "helixor/files/settings.h"

namespace helixor {

class OpenSequence;

struct SiteSearchOutcome {
  bool written = false;    // resPath was replaced (with every line searched before a failure)
  bool completed = false;  // every line of the list was searched
  size_t enzymes = 0;
  std::string message;     // the text shown, empty when all went well
};

// Writes the document's resPath from `text` and the enzyme list the settings name (a bare
// name found in `dataDir`), then starts the viewer when "Always open results" is on.
SiteSearchOutcome SearchRestrictionSites(std::string_view text, const Document& document,
                                         const std::string& dataDir, const Settings& settings,
                                         const ResultHooks& hooks);

// The same for the open sequence.
SiteSearchOutcome SearchRestrictionSites(const OpenSequence& open, const ResultHooks& hooks);

}  // namespace helixor
