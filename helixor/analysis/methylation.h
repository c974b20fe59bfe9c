#pragma once
// Host methylation and what it does to restriction sites: which bases the host's methylases
// mark, and whether an enzyme's site with a marked base inside it will still cut. The
// enzymes' sensitivities come from an editable table beside the buffer table.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helixor {

enum class Methylase { Dam, Dcm, CpG, EcoKI };
inline constexpr size_t kMethylaseCount = 4;

// How an enzyme takes a methylated base inside its site. Written in the table as "blocked",
// "impaired", "blocked-when-overlapping", "not sensitive", "unknown".
enum class Sensitivity { NotSensitive, Blocked, Impaired, BlockedWhenOverlapping, Unknown };

std::optional<Sensitivity> SensitivityFromText(std::string_view text);
const char* SensitivityText(Sensitivity sensitivity);

struct MethylationRow {
  std::string enzyme;
  // Indexed by Methylase; EcoKI is optional in the file and unknown when absent.
  std::array<Sensitivity, kMethylaseCount> by{Sensitivity::Unknown, Sensitivity::Unknown,
                                              Sensitivity::Unknown, Sensitivity::Unknown};
  std::string source;
};

struct MethylationTable {
  std::vector<MethylationRow> rows;
  // Exact name first, then the same name in another letter case; nullptr when absent.
  const MethylationRow* Find(std::string_view enzyme) const;
};

struct MethylationTableRead {
  std::string path;
  bool found = false;
  MethylationTable table;
  // The first line that could not be read ("P line N: why"); the rows above it are kept.
  std::string message;
};

// Lines: enzyme TAB Dam TAB Dcm TAB CpG TAB [EcoKI TAB] source. ";" starts a comment line.
// Stops at the first line it cannot read and says which.
MethylationTableRead ParseMethylationTable(std::string_view bytes, const std::string& path = {});
MethylationTableRead ReadMethylationFile(const std::string& path);

inline constexpr const char* kMethylationFileName = "Methylation.dat";

// The choices of host, in the order Setup lists them; the first is the default.
enum class Host { EColiDamDcm, DamMinusDcmMinus, DamOnly, DcmOnly, CpG, None };
inline constexpr size_t kHostCount = 6;
// "E. coli dam+ dcm+", "dam- dcm-", "dam+ dcm-", "dam- dcm+", "CpG (mammalian or plant DNA)", "none".
const char* HostText(Host host);
// The companions' --host values: "dam+dcm+" (or "ecoli"), "dam-dcm-", "dam+dcm-", "dam-dcm+",
// "cpg", "none"; the window's texts are taken too. Nothing for another text.
std::optional<Host> HostFromText(std::string_view text);
std::optional<Host> HostFromIndex(long index);

struct HostMethylation {
  std::array<bool, kMethylaseCount> active{};
  static HostMethylation Of(Host host, bool ecoKI = false);
  bool Any() const;
};

// What a site does in the host.
enum class SiteCut { Cuts, Blocked, Impaired, Unknown };
const char* SiteCutText(SiteCut cut);  // "cuts", "blocked", "impaired", "unknown"

// The methylated bases of a sequence, for one host. A base counts when either strand carries
// the methyl group: Dam marks the A of GATC, Dcm the second C of CCWGG, CpG the C of CG,
// EcoKI the A of AAC(N6)GTGC and of GCAC(N6)GTT; on a circle the motifs across the origin
// count too.
class MethylatedBases {
 public:
  MethylatedBases(std::string_view sequence, bool circular, const HostMethylation& host);

  // The state of a site of `length` bases whose first base is `start` (0-based; on a circle
  // the site may run across the origin). Nothing marked inside: Cuts. Otherwise the table
  // row decides: blocked (either blocking value) before impaired before unknown; an enzyme
  // missing from the table is unknown where a marked base falls in its site.
  SiteCut StateOf(size_t start, size_t length, const MethylationRow* row) const;

  // The sorted 0-based positions marked by one methylase.
  const std::vector<size_t>& Positions(Methylase by) const { return positions_[static_cast<size_t>(by)]; }

 private:
  bool AnyInside(const std::vector<size_t>& marks, size_t start, size_t length) const;

  size_t length_ = 0;
  bool circular_ = false;
  std::array<std::vector<size_t>, kMethylaseCount> positions_;
};

}  // namespace helixor
