#pragma once
// A lab's price sheet read into the enzyme list: CSV or TSV with a header naming at least
// maker, enzyme, units and price (catalogue number and date may follow, in any order).
// A row that matches an offer gives it the price; a row for an enzyme the list knows, by a
// maker of its table, becomes a new offer; other rows are listed, not written.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace cutbase {

// Prices and package sizes above this are taken for typing errors.
inline constexpr double kMaxPriceFigure = 1e9;
// A price sheet larger than this is not a lab's sheet.
inline constexpr size_t kMaxImportSheet = size_t{16} << 20;

struct PriceImportOptions {
  std::string sheetName = "the price sheet";  // as messages and the list's comment name it
  std::string today;                          // YYYY-MM-DD; empty: today in UTC
};

struct PriceImportSummary {
  int rows = 0;
  std::vector<std::string> priced;     // "EcoRI by Maker: 120 for 5000 units (was 100 for 5000)"
  std::vector<std::string> added;      // new offers
  int unchanged = 0;                   // rows that repeat the list's price
  std::vector<std::string> unmatched;  // "line 7: XyzI by Maker: no such enzyme in the list"
  bool listUnchanged = false;
  std::string listBackup;
};

struct PriceImport {
  std::string enzymeList;
  PriceImportSummary summary;
};

// The sheet's bytes over the list's bytes (`unpriced`, Cutbase.new, lends the site and cut
// of an enzyme that no priced offer carries yet). Bad rows fail with the line and reason.
platform::Result<PriceImport> BuildPriceImport(const std::string& sheet, const std::string& list,
                                               const std::string& unpriced, const PriceImportOptions& options);

// Reads the sheet and the list at `listPath` (which must exist) and replaces the list when a
// price changes, keeping numbered backups.
platform::Result<PriceImportSummary> ImportPrices(const std::string& sheetPath, const std::string& listPath,
                                                  PriceImportOptions options = {});

std::string DescribePriceImport(const PriceImportSummary& summary, const std::string& listPath);

}  // namespace cutbase
