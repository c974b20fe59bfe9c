#pragma once
// Rewriting the enzyme list file from REBASE's distribution files in the EMBOSS layout:
// emboss_e (sites and cuts), emboss_r (per-enzyme details with supplier letters) and
// emboss_s (supplier letters and names). Prices are not in REBASE: the import merges by
// (enzyme, maker), so every priced offer of the old list and of "Cutbase.new" stays priced,
// and offers without a price go to "Cutbase.new".
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace cutbase {

inline constexpr const char* kUnpricedFileName = "Cutbase.new";
inline constexpr const char* kBackupSuffix = ".bak";

// A cut may lie at most this many bases outside its site: REBASE's farthest cutters reach
// about 21 bases beyond it (BsbI, MmeI, NmeAIII), so this leaves room and still catches junk.
inline constexpr long kMaxCutDistance = 40;

struct RebaseImportOptions {
  std::string makerCodes;  // supplier letters to take; empty: all, or the 16 selling most
  // Priced offers the release does not hold (enzyme gone, or maker not taken) are kept,
  // marked, unless this is set.
  bool dropUnlisted = false;
  // The files as messages name them.
  std::string sitesName = "emboss_e", detailsName = "emboss_r", suppliersName = "emboss_s";
  std::string today;  // the import's date, YYYY-MM-DD; empty: today in UTC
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
  // Merging:
  std::string release;                       // "000", from the files' header
  int pricedInNew = 0;                       // priced lines kept at the head of Cutbase.new
  std::vector<std::string> keptUnlisted;     // "AanI by Maker (why)", priced and kept
  std::vector<std::string> dropped;          // priced and not written, with why
  bool listUnchanged = false, newUnchanged = false;
  std::string listBackup, newBackup;         // where the old files went, when replaced
};

// The three files' bytes, the old enzyme list and the old Cutbase.new (each empty when there
// is none) as the new enzyme list file and Cutbase.new, both in the record layout. Input that
// the list could not carry safely fails with the file, line and reason.
struct RebaseImport {
  std::string enzymeList;
  std::string unpriced;
  RebaseImportSummary summary;
};
platform::Result<RebaseImport> BuildRebaseImport(const std::string& eText, const std::string& rText,
                                                 const std::string& sText, const std::string& oldList,
                                                 const RebaseImportOptions& options,
                                                 const std::string& oldUnpriced = "");

// Reads the three files, the old list and Cutbase.new beside it (refusing on any read
// failure but absence), and replaces each file that changes, keeping numbered backups.
platform::Result<RebaseImportSummary> ImportRebase(const std::string& ePath, const std::string& rPath,
                                                   const std::string& sPath, const std::string& listPath,
                                                   const RebaseImportOptions& options);

// The summary as lines for a person.
std::string DescribeImport(const RebaseImportSummary& summary, const std::string& listPath);

}  // namespace cutbase
