#include "helixor/analysis/site_search_workflow.h"

#include "helixor/analysis/open_sequence.h"
#include "helixor/analysis/restriction_sites.h"
#include "helixor/files/result_guard.h"
#include "platform/staged_file.h"

namespace helixor {

SiteSearchOutcome SearchRestrictionSites(std::string_view text, const Document& document,
                                         const std::string& dataDir, const Settings& settings,
                                         const ResultHooks& hooks) {
  SiteSearchOutcome outcome;
  auto fail = [&](std::string message) {
    outcome.message = std::move(message);
    if (hooks.showMessage) hooks.showMessage(outcome.message);
    return outcome;
  };
  if (document.resPath.empty()) return fail(NoSequenceFileMessage);
  if (platform::Outcome kept = CheckResultNames(document, {document.resPath}); !kept) return fail(kept.message);

  const EnzymeListRead list = ReadEnzymeListFile(EnzymeListPath(settings.resenzFile, dataDir));
  if (!list.found) return fail(list.message);

  platform::StagedFile res;
  if (!res.Open(document.resPath)) return fail(res.Message());
  SiteSearchRun run = SearchSites(text, list.list, settings.resenzMode, hooks.showEnzyme,
                                  [&](std::string_view line) { return res.Append(line); },
                                  document.topology == Topology::Circular);
  outcome.enzymes = run.enzymes;
  // Lines searched before a bad line are kept, as they would be in a file written line by line.
  if (run.stopped || !res.Commit()) return fail(res.Message());
  outcome.written = true;
  if (run.failed) return fail(list.path + EnzymeListNotFoundSuffix);
  outcome.completed = true;
  if (settings.openEditor && hooks.startViewer) hooks.startViewer(settings.editor, document.resPath);
  return outcome;
}

SiteSearchOutcome SearchRestrictionSites(const OpenSequence& open, const ResultHooks& hooks) {
  return SearchRestrictionSites(open.Sequence(), open.document(), open.DataDir(), open.settings(), hooks);
}

}  // namespace helixor
