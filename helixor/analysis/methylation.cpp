/*
 * Finds the bases a host methylates in a sequence and tells whether a stretch of it, such as a
 * restriction site, is still cut. A host is first turned into a set of active methylases, and the
 * constructor scans the sequence once for their motifs, keeping sorted mark positions for each
 * methylase. StateOf then looks for marks inside a stretch and weighs them with the enzyme's row
 * from a TAB-separated table. The parser reports a bad table through the message of its result
 * rather than by throwing.
 */
#include "helixor/analysis/methylation.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/text_rules.h"

namespace helixor {

namespace {

// Indexed by the value of Sensitivity, for reading as well as writing, so the order must follow
// the enum.
constexpr std::array<const char*, 5> kSensitivityTexts = {"not sensitive", "blocked", "impaired",
                                                          "blocked-when-overlapping", "unknown"};
constexpr std::array<const char*, kHostCount> kHostTexts = {
    "E. coli dam+ dcm+", "dam- dcm-", "dam+ dcm-", "dam- dcm+", "CpG (mammalian or plant DNA)", "none"};
// The short spellings HostFromText accepts beside the display texts; both arrays are indexed by
// Host and must keep its order.
constexpr std::array<const char*, kHostCount> kHostOptions = {"dam+dcm+", "dam-dcm-", "dam+dcm-",
                                                              "dam-dcm+", "cpg",      "none"};

// One methylation motif: its letters (W for A or T, N for any) and the offsets of the bases
// that carry the methyl group, on the top strand or opposite the bottom strand's mark.
struct Motif {
  Methylase by;
  std::string_view letters;
  // 0-based offsets into letters. In GATC, 1 is the top strand's A and 2 is the T opposite the
  // bottom strand's A.
  std::array<int, 2> marked;
};

// GATC, CCWGG and CG read the same on both strands, so one top-strand scan finds them all. The
// EcoKI site does not, so its reverse complement is listed as a motif of its own.
constexpr std::array<Motif, 5> kMotifs = {{
    {Methylase::Dam, "GATC", {1, 2}},
    {Methylase::Dcm, "CCWGG", {1, 3}},
    {Methylase::CpG, "CG", {0, 1}},
    // Both strands of the EcoKI site; each motif marks its own A and, opposite, the other's.
    {Methylase::EcoKI, "AACNNNNNNGTGC", {1, 10}},
    {Methylase::EcoKI, "GCACNNNNNNGTT", {2, 11}},
}};

// Only the base is folded to upper case, so patterns must be written in capitals. An ambiguous
// base such as N in the sequence matches only a pattern N, and so never completes a motif that
// needs a definite letter there.
bool LetterMatches(char pattern, char base) {
  base = platform::UpperAscii(base);
  if (pattern == 'N') return true;
  if (pattern == 'W') return base == 'A' || base == 'T';
  return pattern == base;
}

}  // namespace

std::optional<Sensitivity> SensitivityFromText(std::string_view text) {
  text = platform::Trim(text, " \t");
  for (size_t i = 0; i < kSensitivityTexts.size(); ++i)
    if (platform::EqualIgnoringAsciiCase(text, kSensitivityTexts[i])) return static_cast<Sensitivity>(i);
  return std::nullopt;
}

const char* SensitivityText(Sensitivity sensitivity) { return kSensitivityTexts[static_cast<size_t>(sensitivity)]; }

// An exact match anywhere in the table wins over an earlier one that differs in case; among equals
// the first row wins. The pointer refers into rows and does not outlive a change to them.
const MethylationRow* MethylationTable::Find(std::string_view enzyme) const {
  for (const MethylationRow& row : rows)
    if (row.enzyme == enzyme) return &row;
  for (const MethylationRow& row : rows)
    if (platform::EqualIgnoringAsciiCase(row.enzyme, enzyme)) return &row;
  return nullptr;
}

// Stops at the first bad line, leaving the rows before it in the table, so a caller must look at
// message before using them. The path serves only for messages and the result.
MethylationTableRead ParseMethylationTable(std::string_view bytes, const std::string& path) {
  MethylationTableRead read;
  read.path = path;
  read.found = true;
  const std::string where = path.empty() ? std::string("the methylation table") : path;
  platform::LineSplitter lines(bytes);
  std::string_view line;
  size_t number = 0;
  while (lines.Next(line)) {
    // Blank and comment lines count too, so the number in a message matches the file.
    ++number;
    const std::string_view body = platform::Trim(line, " \t");
    if (body.empty() || body.front() == ';') continue;
    std::vector<std::string_view> cells;
    size_t from = 0;
    // Splits the untrimmed line, so empty cells at either end are kept: a leading TAB yields an
    // empty enzyme name and a trailing one an empty source, both refused below.
    while (true) {
      const size_t tab = line.find('\t', from);
      cells.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    auto fail = [&](const std::string& why) {
      read.message = where + " line " + std::to_string(number) + ": " + why;
    };
    if (cells.size() != 5 && cells.size() != 6) {
      fail("expected enzyme, Dam, Dcm, CpG, optionally EcoKI, and the source, separated by TABs");
      return read;
    }
    MethylationRow row;
    row.enzyme = std::string(platform::Trim(cells[0], " "));
    if (row.enzyme.empty()) {
      fail("no enzyme name");
      return read;
    }
    // All cells but the first and last: 3 of 5, or 4 of 6. Their order must be that of Methylase,
    // which indexes row.by; without the EcoKI column that entry keeps its default.
    const size_t values = cells.size() - 2;
    for (size_t i = 0; i < values; ++i) {
      const std::optional<Sensitivity> value = SensitivityFromText(cells[1 + i]);
      if (!value) {
        fail("\"" + std::string(platform::Trim(cells[1 + i], " ")) +
             "\" is not one of blocked, impaired, blocked-when-overlapping, not sensitive, unknown");
        return read;
      }
      row.by[i] = *value;
    }
    row.source = std::string(platform::Trim(cells.back(), " "));
    if (row.source.empty()) {
      fail("no source for " + row.enzyme);
      return read;
    }
    read.table.rows.push_back(std::move(row));
  }
  return read;
}

MethylationTableRead ReadMethylationFile(const std::string& path) {
  std::string bytes;
  std::string why;
  if (!platform::ReadWholeFile(path, bytes, &why)) {
    MethylationTableRead read;
    read.path = path;
    // Gives every failed read a message, even when the reader offers no reason.
    read.message = why.empty() ? path + " is not found" : why;
    return read;
  }
  return ParseMethylationTable(bytes, path);
}

const char* HostText(Host host) { return kHostTexts[static_cast<size_t>(host)]; }

std::optional<Host> HostFromText(std::string_view text) {
  text = platform::Trim(text, " \t");
  for (size_t i = 0; i < kHostCount; ++i)
    if (platform::EqualIgnoringAsciiCase(text, kHostOptions[i]) || platform::EqualIgnoringAsciiCase(text, kHostTexts[i]))
      return static_cast<Host>(i);
  if (platform::EqualIgnoringAsciiCase(text, "ecoli")) return Host::EColiDamDcm;
  return std::nullopt;
}

// The range is checked before the cast, because HostText indexes its array with the value
// unchecked.
std::optional<Host> HostFromIndex(long index) {
  if (index < 0 || index >= static_cast<long>(kHostCount)) return std::nullopt;
  return static_cast<Host>(index);
}

HostMethylation HostMethylation::Of(Host host, bool ecoKI) {
  HostMethylation m;
  auto set = [&m](Methylase by) { m.active[static_cast<size_t>(by)] = true; };
  switch (host) {
    case Host::EColiDamDcm: set(Methylase::Dam); set(Methylase::Dcm); break;
    case Host::DamOnly: set(Methylase::Dam); break;
    case Host::DcmOnly: set(Methylase::Dcm); break;
    case Host::CpG: set(Methylase::CpG); break;
    case Host::DamMinusDcmMinus:
    case Host::None: break;
  }
  // Independent of the host, so even Host::None can have EcoKI active.
  if (ecoKI) set(Methylase::EcoKI);
  return m;
}

bool HostMethylation::Any() const { return std::any_of(active.begin(), active.end(), [](bool b) { return b; }); }

const char* SiteCutText(SiteCut cut) {
  switch (cut) {
    case SiteCut::Cuts: return "cuts";
    case SiteCut::Blocked: return "blocked";
    case SiteCut::Impaired: return "impaired";
    case SiteCut::Unknown: return "unknown";
  }
  return "cuts";
}

MethylatedBases::MethylatedBases(std::string_view sequence, bool circular, const HostMethylation& host)
    : length_(sequence.size()), circular_(circular) {
  const size_t n = sequence.size();
  for (const Motif& motif : kMotifs) {
    const size_t m = motif.letters.size();
    // Besides skipping inactive methylases, this keeps n - m + 1 from wrapping below zero and
    // stops a motif from matching around a circle shorter than itself.
    if (!host.active[static_cast<size_t>(motif.by)] || n < m) continue;
    std::vector<size_t>& out = positions_[static_cast<size_t>(motif.by)];
    // On 10 bases GATC has 7 possible starts on a line but 10 on a circle, where a match at 8
    // marks bases 9 and 0.
    const size_t starts = circular ? n : n - m + 1;
    for (size_t p = 0; p < starts; ++p) {
      size_t k = 0;
      while (k < m && LetterMatches(motif.letters[k], sequence[(p + k) % n])) ++k;
      if (k < m) continue;
      for (int offset : motif.marked) out.push_back((p + static_cast<size_t>(offset)) % n);
    }
  }
  // AnyInside searches by bisection and needs ascending order, which matches across the origin and
  // the second EcoKI motif can upset.
  for (std::vector<size_t>& marks : positions_) {
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  }
}

bool MethylatedBases::AnyInside(const std::vector<size_t>& marks, size_t start, size_t length) const {
  if (marks.empty() || length == 0 || length_ == 0) return false;
  auto inRange = [&marks](size_t from, size_t to) {  // [from, to)
    const auto it = std::lower_bound(marks.begin(), marks.end(), from);
    return it != marks.end() && *it < to;
  };
  if (start + length <= length_) return inRange(start, start + length);
  if (!circular_) return inRange(start, length_);
  // A stretch across the origin is tested in two parts: with 10 bases, start 8 and length 5 give
  // [8, 10) and [0, 3). The cap keeps the second part within the molecule.
  return inRange(start, length_) || inRange(0, std::min(length_, start + length - length_));
}

// Looks at every methylase before deciding, since the strongest effect wins: blocked, then
// impaired, then unknown. A stretch without marks is cut whatever the row says.
SiteCut MethylatedBases::StateOf(size_t start, size_t length, const MethylationRow* row) const {
  bool blocked = false, impaired = false, unknown = false;
  for (size_t i = 0; i < kMethylaseCount; ++i) {
    if (!AnyInside(positions_[i], start, length)) continue;
    // An enzyme without a row is unknown only where a mark lies inside its site.
    const Sensitivity s = row ? row->by[i] : Sensitivity::Unknown;
    switch (s) {
      case Sensitivity::Blocked:
      // A mark inside the stretch has already been found here, so the overlapping case counts as
      // blocked.
      case Sensitivity::BlockedWhenOverlapping: blocked = true; break;
      case Sensitivity::Impaired: impaired = true; break;
      case Sensitivity::Unknown: unknown = true; break;
      case Sensitivity::NotSensitive: break;
    }
  }
  if (blocked) return SiteCut::Blocked;
  if (impaired) return SiteCut::Impaired;
  if (unknown) return SiteCut::Unknown;
  return SiteCut::Cuts;
}

}  // namespace helixor
