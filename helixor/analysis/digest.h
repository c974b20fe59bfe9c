#pragma once
// Where the enzymes of a list cut a sequence, and the fragments of a digest with one or
// more of them, on a linear or a circular molecule.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/analysis/enzyme_list.h"
#include "helixor/analysis/restriction_sites.h"

namespace helixor {

// The cut positions: 0-based index of the first top-strand base after each cut, increasing
// and distinct. On a linear molecule a cut at either end or beyond is dropped; on a
// circular one the sites across the origin count too and positions wrap.
std::vector<size_t> CutPositions(const SiteText& text, const DigestEnzyme& enzyme, bool circular);

struct Fragment {
  size_t start = 0;   // 1-based first base
  size_t end = 0;     // 1-based last base (below start for the fragment across the origin)
  size_t length = 0;
  std::string left;   // enzyme cutting at its start, empty at a linear end
  std::string right;  // enzyme cutting after its end
  bool circle = false;  // the uncut circle
};

struct EnzymeCuts {
  const DigestEnzyme* enzyme = nullptr;
  std::vector<size_t> positions;
};

// The fragments of a digest with every enzyme of `cuts` at once, in order along the
// sequence (on a circle from the first cut after the origin). Two enzymes cutting at the
// same place name the end "A/B".
std::vector<Fragment> DigestFragments(size_t length, const std::vector<EnzymeCuts>& cuts, bool circular);

// A partial digest: every cut place is cut with probability p, independently. Each piece is a
// stretch between two cut places (or a linear end) with none cut between them; `amount` is
// how many of it one molecule gives on average. A circle left whole is not among them (it is
// (1 - p)^k of the molecules).
struct PartialPiece {
  size_t length = 0;
  double amount = 0;
};

// Pieces of the molecule cut at `cuts` (0-based first bases after each cut, increasing and
// distinct, as CutPositions gives them). More than kMaxPartialCuts places give nothing: the
// pieces grow as the square of them.
inline constexpr size_t kMaxPartialCuts = 400;
std::vector<PartialPiece> PartialDigest(size_t length, const std::vector<size_t>& cuts, bool circular, double p);

// The end a cut leaves on the fragments at either side of it.
enum class EndKind { Blunt, FivePrime, ThreePrime, Unknown };

struct FragmentEnd {
  EndKind kind = EndKind::Unknown;
  std::string bases;  // the single-stranded bases of an overhang, top strand, as the text has them
};

// Bases from the top-strand cut to the bottom-strand one, by the list's cut convention
// (L + 1 - a - b): positive for a 5' overhang, zero for blunt ends, negative for a 3' one; the
// same whichever strand the site is found on.
long CutStagger(const DigestEnzyme& enzyme);

// The end `enzyme` leaves where its top-strand cut lies just before 0-based `cut` of `text`,
// by the list's cut convention (L + 1 - a - b: positive a 5' overhang, negative a 3' one).
// Unknown where the overhang would run off a linear end.
FragmentEnd EndAt(const DigestEnzyme& enzyme, std::string_view text, size_t cut, bool circular);

// "5' overhang AATT", "3' overhang TGCA", "blunt" or "?".
std::string EndDescription(const FragmentEnd& end);

// Cut positions of every enzyme of the list that names a site, in list order, the same as
// CutPositions gives; all sites are matched in one pass over the text, with nothing the size
// of the text built.
std::vector<EnzymeCuts> CountCuts(std::string_view text, const EnzymeList& list, bool circular);

// 0-based starts of `site` in `text` (upper case), increasing, with the matches across the
// origin after them when circular (their starts lie near the end).
std::vector<long> SiteStarts(const SiteText& text, const std::string& site, bool circular);

}  // namespace helixor
