#pragma once
// What every writer of the enzyme list shares: reading the old file (absent is fine, any
// other failure is not), numbered backups, the list's provenance comments, and messages
// that quote outside bytes safely.
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

namespace cutbase {

// Backups kept of each file an import replaces: NAME.1.bak is the newest.
inline constexpr int kBackupsKept = 5;
std::string BackupPath(const std::string& path, int n);

// Longest line any imported file may hold; longer ones are refused, not cut.
inline constexpr size_t kMaxImportLine = 1000;

// Reads `path` into `bytes`. A file that is not there gives found = false and success;
// anything else that stops the read (permissions, a folder, a device) is a failure.
platform::Outcome ReadIfPresent(const std::string& path, std::string& bytes, bool& found);

// Keeps `oldBytes` (the file's present contents) as path.1.bak, moving older backups up one
// and removing the sixth, then writes `newBytes` atomically. When the newest backup already
// holds `oldBytes` nothing is moved. Nothing is kept when `hadOld` is false.
platform::Outcome ReplaceKeepingBackups(const std::string& path, bool hadOld, const std::string& oldBytes,
                                        const std::string& newBytes);

// Outside bytes as a message may show them: printable ASCII as it is, anything else as
// \xHH, cut after `limit` characters.
std::string Escaped(std::string_view bytes, size_t limit = 60);

// Why a name or maker cannot go into the list (its syntax would be read as a comment, a
// section end or a field end), or empty when it can.
std::string ListSyntaxProblem(std::string_view name);

// The comment lines the writers keep at the head of the list.
inline constexpr std::string_view kImportedPrefix = "; REBASE release ";
inline constexpr std::string_view kPricesPrefix = "; Prices last read in ";
inline constexpr std::string_view kKeptPrefix = "; Not in REBASE release ";
// A price factor is the lab's own figure: a maker left out of the table keeps it here.
inline constexpr std::string_view kFactorPrefix = "; Price factor of a maker not taken: ";
// How many import lines are kept: the oldest go first.
inline constexpr size_t kImportLinesKept = 10;

struct Provenance {
  std::vector<std::string> imports;  // "REBASE release 000 imported 2027-01-02", oldest first
  std::string pricesRead;            // "Prices last read in 2027-01-02 from sheet.csv", or empty
};
Provenance ReadProvenance(const std::string& listBytes);
// The lines for a person, one a line; empty when the list records nothing.
std::string DescribeProvenance(const Provenance& p);

// Today's date in UTC as YYYY-MM-DD.
std::string TodayUtc();

// The list's lines (CR LF, LF or a lone CR ends, as its reader takes them), and the first line after its head of comments.
std::vector<std::string> ListLines(const std::string& bytes);
size_t HeadEnd(const std::vector<std::string>& lines);

}  // namespace cutbase
