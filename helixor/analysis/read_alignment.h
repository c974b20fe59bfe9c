#pragma once
// Sequencing reads checked against the open sequence: each read's low-quality ends trimmed,
// the read placed in the orientation that fits (across the origin of a circular sequence),
// and every difference listed with the feature it falls in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helixor/core/document.h"
#include "helixor/core/genetic_codes.h"
#include "helixor/files/features.h"

namespace helixor {

struct ReadInput {
  std::string name;
  std::string calls;
  std::vector<uint8_t> qualities;  // one per call; ignored when !hasQualities
  bool hasQualities = false;
};

struct AlignmentSettings {
  // Mott's rule: each base scores limit - P(error), P = 10^(-Q/10); the read kept is the
  // stretch of highest total score. 0.05 keeps bases better than about Q13 on balance.
  double trimLimit = 0.05;
  size_t minimumLength = 20;     // trimmed bases a read needs to be placed at all
  double minimumIdentity = 0.80; // of the aligned columns
  double minimumCover = 0.50;    // of the trimmed read inside the local alignment
  int lowQuality = 20;           // bases below this quality count as low-quality
};

enum class DifferenceKind { Mismatch, Insertion, Deletion };

struct ReadDifference {
  // 0-based on the sequence. An insertion lies just after `position` (its left neighbour).
  size_t position = 0;
  DifferenceKind kind = DifferenceKind::Mismatch;
  char reference = '-';  // '-' for an insertion
  char read = '-';       // on the sequence's strand; '-' for a deletion
  int quality = 0;       // the read base's; for a deletion the lower of its two neighbours
  size_t call = 0;       // index of the read's call (as in its file) that shows it
  std::string feature;   // "CDS lacZ", several joined by "; ", empty when in none
  std::string effect;    // for a CDS: "silent", "T45A", "stop gained", "frameshift"...
};

// One column of a read's alignment: a sequence position against a call (npos for a gap).
struct AlignedColumn {
  size_t position = std::string::npos;  // npos: an insertion in the read
  size_t call = std::string::npos;      // npos: a deletion in the read
};

struct ReadAlignment {
  std::string name;
  bool aligned = false;
  std::string why;        // when not aligned: why, in words
  bool reverse = false;   // the reverse complement of the read fits
  size_t trimStart = 0, trimEnd = 0;  // the calls kept, [start, end)
  size_t start = 0;       // first sequence position covered
  size_t length = 0;      // sequence positions covered (may run across the origin)
  int score = 0;          // of the local alignment
  double identity = 0;    // matching columns of all columns
  size_t lowQualityBases = 0;
  std::vector<AlignedColumn> columns;  // in sequence order
  std::vector<ReadDifference> differences;
};

// Places every read on `sequence`. Features name where differences fall; `code` translates
// a CDS that names no /transl_table.
std::vector<ReadAlignment> AlignReads(std::string_view sequence, Topology topology,
                                      const std::vector<Feature>& features, const GeneticCodeTable& code,
                                      const std::vector<ReadInput>& reads, const AlignmentSettings& settings = {});

// The calls Mott's rule keeps, [start, end); the whole read when it has no qualities.
std::pair<size_t, size_t> MottTrim(const std::vector<uint8_t>& qualities, double limit);

struct AlignmentSummary {
  size_t reads = 0, aligned = 0;
  size_t covered = 0;  // sequence positions under at least one aligned read
  size_t differences = 0;
  size_t lowQualityBases = 0;
};
AlignmentSummary Summarize(const std::vector<ReadAlignment>& alignments, size_t sequenceLength);

const char* DifferenceKindName(DifferenceKind kind);  // "mismatch", "insertion", "deletion"

}  // namespace helixor
