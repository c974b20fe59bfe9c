#pragma once
// Rewriting the enzyme list file from REBASE's distribution files in the EMBOSS layout:
// emboss_e (sites and cuts), emboss_r (per-enzyme details with supplier letters) and
// emboss_s (supplier letters and names). Prices are not in REBASE: those of the old file
// are kept for the same enzyme and maker, and offers without one go to "Cutbase.new".
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace cutbase {

inline constexpr const char* kUnpricedFileName = "Cutbase.new";
inline constexpr const char* kBackupSuffix = ".bak";

struct RebaseImportOptions {
  std::string makerCodes;  // supplier letters to take; empty: all, or the 16 selling most
};

struct RebaseImportSummary {
  int makers = 0;            // written to the maker table
  int enzymes = 0;           // commercial single-cut enzymes written
  int pricedOffers = 0;      // records written to the enzyme list file
  int unpricedOffers = 0;    // records written to Cutbase.new
  int pricesKept = 0;        // of the priced offers, prices from the old file (all of them)
  // Left out:
  int twoCutSites = 0;
  int noKnownCut = 0;
  int modifiedDna = 0;
  int notCommercial = 0;     // no supplier, or none among the chosen makers
  int makersLeftOut = 0;     // suppliers beyond the 16 the maker table holds
  int shortSite = 0;         // sites of one or two letters
};

// The three files' bytes and the old enzyme list (empty when there is none) as the new
// enzyme list file and the unpriced offers, both in the record layout.
struct RebaseImport {
  std::string enzymeList;
  std::string unpriced;
  RebaseImportSummary summary;
};
platform::Result<RebaseImport> BuildRebaseImport(const std::string& eText, const std::string& rText,
                                                 const std::string& sText, const std::string& oldList,
                                                 const RebaseImportOptions& options);

// Reads the three files, keeps the old `listPath` as listPath + ".bak", and writes the new
// list and "Cutbase.new" beside it, each by an atomic replacement.
platform::Result<RebaseImportSummary> ImportRebase(const std::string& ePath, const std::string& rPath,
                                                   const std::string& sPath, const std::string& listPath,
                                                   const RebaseImportOptions& options);

// The summary as lines for a person.
std::string DescribeImport(const RebaseImportSummary& summary, const std::string& listPath);

}  // namespace cutbase
