#pragma once
// Cloning plans: the one or two enzymes that open a vector once inside a chosen region and
// cut the wanted piece out of an insert, whose ends join, with a buffer both can share, ranked
// by what the enzymes cost; and the ligated product of a chosen plan.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/analysis/digest.h"
#include "helixor/analysis/enzyme_list.h"
#include "helixor/analysis/methylation.h"
#include "helixor/files/features.h"

namespace helixor {

// One cut of an enzyme in a molecule: where each strand is cut, as the 0-based index of the
// first base after the cut in top-strand coordinates. `top` lies in [0, n); `delta` is the
// bottom-strand cut minus `top` (positive: 5' overhang, zero: blunt, negative: 3' overhang).
struct CutEnd {
  long top = 0;
  long delta = 0;
  std::string overhang;  // the overhanging bases, read on the top strand
  size_t site = 0;       // 0-based first base of the site
  bool reverse = false;  // the site was found on the bottom strand
  SiteCut state = SiteCut::Cuts;

  const char* Kind() const;  // "5' overhang", "3' overhang", "blunt"
};

// Every cut of `enzyme` in `upper` (upper-case letters), in order of `top`. Sites whose cut
// falls at or beyond a linear molecule's ends are left out. With `marks`, each cut carries
// the state of its site in that host.
std::vector<CutEnd> EnzymeCutEnds(std::string_view upper, bool circular, const DigestEnzyme& enzyme,
                                  const MethylatedBases* marks = nullptr, const MethylationRow* row = nullptr);
// The same over a text made once for many enzymes.
std::vector<CutEnd> EnzymeCutEnds(const SiteText& text, bool circular, const DigestEnzyme& enzyme,
                                  const MethylatedBases* marks = nullptr, const MethylationRow* row = nullptr);

// The cuts that will be made in the host: a cut whose site the host's methylation blocks is
// taken out of `cuts` into `blocked`; an impaired one stays and is named in `impaired`. Both
// lists follow the order of `cuts`.
struct MethylationSplit {
  std::vector<std::vector<size_t>> blocked, impaired;
  size_t Blocked() const;
};
MethylationSplit KeepWhereItCuts(std::string_view text, bool circular, const HostMethylation& host,
                                 const MethylationTable& table, std::vector<EnzymeCuts>& cuts);

// Reaction buffers by enzyme, from the buffer table (name TAB buffer numbers). The numbers
// are read as the set of buffers an enzyme works in: "23" works in 2 and in 3.
struct BufferTable {
  std::vector<std::pair<std::string, std::string>> rows;
  const std::string* Find(std::string_view enzyme) const;
};
BufferTable ParseBufferTable(std::string_view bytes);
// "L", "M", "H", "A" for the numbers 1 to 4; the number itself otherwise.
std::string BufferName(char number);
// The buffers the enzymes share, as numbers in increasing order; empty when none or when an
// enzyme has no buffer in the table.
std::string SharedBuffers(const BufferTable& table, const std::vector<std::string>& enzymes);

// The tables a plan reads beside the enzyme list (or among the shipped data files): the
// methylation sensitivities and the buffers. `notes` says what is missing or unreadable.
struct PlanTables {
  MethylationTable methylation;
  BufferTable buffers;
  bool haveBuffers = false;
  std::vector<std::string> notes;
};
PlanTables ReadPlanTables(const std::string& listPath, const std::string& dataDir, bool hostMethylates);
// The methylation table alone, as ReadPlanTables finds it; what is missing goes to `notes`.
MethylationTable ReadMethylationBeside(const std::string& listPath, const std::string& dataDir,
                                       std::vector<std::string>& notes);

// 0-based half-open spans; on a circle `end` below `start` runs across the origin, and a
// span with start == end on a circle is the whole molecule.
struct Span {
  size_t start = 0;
  size_t end = 0;
};

// "A..B", 1-based and inclusive, as a span of a molecule of `length` bases; on a circle B may
// lie before A. The whole molecule comes back as {0, 0}. False with `why` for another text.
bool ParseSpanText(std::string_view text, size_t length, bool circular, Span& span, std::string& why);

struct PlanRequest {
  std::string vector;  // letters, any case; the vector is circular
  Span region;         // where the vector may be opened
  std::string insert;
  bool insertCircular = false;
  Span keep;  // the part of the insert that goes into the vector
  const EnzymeList* enzymes = nullptr;
  const MethylationTable* methylation = nullptr;
  const BufferTable* buffers = nullptr;
  HostMethylation host = HostMethylation::Of(Host::EColiDamDcm);
  bool twoStep = false;            // also list pairs that share no buffer, after the others
  std::optional<double> maxPrice;  // leave out plans above this total
};

struct PlanEnzyme {
  std::string name;
  std::string site;
  std::string maker;
  std::optional<double> price;  // the cheapest offer in the list
  std::string priceText;
};

struct CloningPlan {
  std::vector<PlanEnzyme> enzymes;  // in the vector's order along the region: left end first
  std::optional<double> price;      // the sum; none when an enzyme has no price
  bool directional = false;
  bool insertReversed = false;      // the insert goes in as its reverse complement
  bool pcr = false;                 // the insert's ends are to be made by primers
  std::vector<std::string> primerSites;  // for a PCR plan: the sites each primer adds, left then right
  std::string buffer;               // shared buffer numbers ("2", "23"); empty for a two-step plan
  bool twoStep = false;
  CutEnd vectorLeft, vectorRight;   // equal for a single enzyme
  CutEnd insertLeft, insertRight;   // on the insert as given (on the primed product for PCR)
  std::string pcrInsert;            // the primed product's letters (PCR plans only)
  std::vector<std::string> notes;   // impaired or unknown-methylation sites used, and the like
};

struct PlanResult {
  std::vector<CloningPlan> plans;  // best first
  std::string message;             // why nothing could be planned; empty otherwise
};

// Every plan of one or two enzymes, ranked: by total price (plans without one last), then
// directional before not; two-step plans after all others.
PlanResult PlanCloning(const PlanRequest& request);

// The ligated circular product of a plan: the vector's letters outside the opened part, the
// insert's piece between its two cuts (reverse-complemented when it goes in reversed).
// Features entirely inside the parts that are kept are carried over at their new places;
// the ones a cut runs through, and the vector's that lie between its cuts, are named in
// `dropped`, each with why.
struct Product {
  std::string sequence;
  std::vector<Feature> features;
  std::vector<std::string> dropped;
};
Product LigateProduct(const PlanRequest& request, const CloningPlan& plan, const std::vector<Feature>& vectorFeatures,
                      const std::vector<Feature>& insertFeatures);

// The GenBank header of a product: its LOCUS (circular, dated today), a definition and a
// comment naming the plan, and the carried features.
struct ProductNames {
  std::string name = "product";
  std::string vector, insert, keep;  // the files, and the kept part as given ("" for the whole)
};
std::string ProductHeader(const PlanRequest& request, const CloningPlan& plan, const Product& product,
                          const ProductNames& names);

// "after base N" numbering: the 1-based last base before a top-strand cut (n for a cut at
// the origin of a circle).
size_t CutAfterBase(const CutEnd& cut, size_t length);

}  // namespace helixor
