#pragma once
// The features of a GenBank or EMBL entry, read from the header bytes as they were loaded.
// The header stays the truth of an unedited entry, so a save gives back exactly the file
// that was read; a feature table is written anew only for features that changed or for
// another layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helixor/core/document.h"

namespace helixor {

enum class Strand { Forward, Reverse, None };

// One piece of a location, as 0-based half-open offsets into the sequence. A site between
// two bases ("12^13") has start == end, the site lying just before `start`.
struct FeatureRange {
  size_t start = 0;
  size_t end = 0;
  Strand strand = Strand::Forward;
  bool fuzzyStart = false;  // "<" (or an uncertain "(a.b)")
  bool fuzzyEnd = false;    // ">"
  bool between = false;
  // A part in another entry ("Z84723.1:15..20"): its accession and version; its offsets are
  // into that entry, so it is kept and written back but never drawn or read here.
  std::string remote{};
  // Width of an uncertain "(a.b)" end (b - a), kept so that it is written back.
  size_t startWithin = 0, endWithin = 0;
  bool betweenWraps = false;  // "n^1" over the origin of a circular entry
  bool fuzzyStartIsAfter = false;  // ">12..20": rare, but kept as written
  bool fuzzyEndIsBefore = false;   // "12..<20"

  bool Remote() const { return !remote.empty(); }
};

// How a qualifier was written, so that it is written back the same way.
enum class QualifierForm : uint8_t { Quoted, Bare, Flag };

struct Feature {
  std::string key;
  std::string location;  // the location text as written, continuation lines joined
  // The pieces in this entry, in the order the location gives them (for a complement, in
  // reading order of the reverse strand). Empty when the location could not be read.
  std::vector<FeatureRange> ranges;
  // Every piece in location order, those in other entries too.
  std::vector<FeatureRange> parts;
  bool readable = true;
  bool order = false;  // order(...): the pieces need not be joined
  std::vector<std::pair<std::string, std::string>> qualifiers;  // name without "/", value unquoted
  std::vector<QualifierForm> forms;  // beside `qualifiers`; missing entries count as Quoted

  size_t Start() const;  // lowest start of the pieces
  size_t End() const;    // highest end
  Strand FeatureStrand() const;  // None when the pieces disagree
  // The first of /gene, /label, /product, /locus_tag, /note; empty when none.
  std::string Name() const;
  // What a list or the map shows for the feature: /label, /gene, /product, /standard_name, then
  // /note, the first that is not empty.
  std::string Label() const;
  // The value of a qualifier, or nullptr.
  const std::string* Qualifier(std::string_view name) const;
  QualifierForm FormOf(size_t index) const;
  void AddQualifier(std::string name, std::string value, QualifierForm form = QualifierForm::Quoted);
  // `ranges` made again from `parts`, and the location text from both.
  void PartsChanged();
  bool HasRemoteParts() const;
};

// The features of the header of an entry in `format` (none for a bare sequence).
std::vector<Feature> ReadFeatures(std::string_view header, SeqFormat format);

// Reads one location text; false when it is not one this reader knows. `ranges` gets the
// pieces in this entry, `parts` (when given) every piece.
// With `circularLength`, a range "a..b" with a > b runs over the origin of a circular entry
// of that length and reads as two parts.
bool ParseLocation(std::string_view text, std::vector<FeatureRange>& ranges, bool& order,
                   std::vector<FeatureRange>* parts = nullptr, size_t circularLength = 0);

// The location text of `parts` as the feature table writes it: a reverse join as
// complement(join(...)), single bases as "n".
std::string FormatLocation(const std::vector<FeatureRange>& parts, bool order);

// The length the LOCUS or ID line states, or 0.
size_t HeaderLength(std::string_view header, SeqFormat format);

// Whether the LOCUS or ID line of the header calls the molecule circular.
bool HeaderSaysCircular(std::string_view header, SeqFormat format);

// The letters a feature covers, read along its strand (reverse complement for the reverse
// strand), pieces joined; pieces past the end of `sequence` are cut back.
std::string FeatureSequence(const Feature& feature, std::string_view sequence);

// "+", "-" or ".".
const char* StrandText(Strand strand);

}  // namespace helixor
