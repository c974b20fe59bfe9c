#pragma once
// What cutbase knows of one offer of an enzyme, the makers and their price factors, and the
// price per unit.
#include <array>
#include <string>

namespace cutbase {

// One offer of one enzyme by one maker, as read from the enzyme list file.
struct EnzymeRecord {
  std::string name;  // compared exactly everywhere
  std::string site;  // top strand 5' to 3', IUPAC letters
  std::string cut;   // "c" or "a,b", as it goes into a row
  double makerNumber = 0;  // index into MakerTable; 0 and out-of-range pick the empty entry
  double packagePrice = 0;
  double packageUnits = 0;
};

struct MakerEntry {
  std::string makerName;
  double priceFactor = 0;
};

inline constexpr int kMaxMakers = 16;

// Makers 1 to 16; entry 0 and unfilled entries are empty with factor 0.
struct MakerTable {
  std::array<MakerEntry, kMaxMakers + 1> entries{};

  // The entry a maker number selects: its number rounded to a whole one; 0, negative and
  // numbers above 16 give the empty entry.
  const MakerEntry& Entry(double makerNumber) const;
  static int Index(double makerNumber);  // 1..16, or 0 for the empty entry
};

// The captions of the two search modes: by enzyme name, by recognition sequence.
struct ModeCaptions {
  std::string byName;  // caption 1
  std::string bySite;  // caption 2
};

// packagePrice / packageUnits x the maker's price factor. A package of 0 units has no price
// per unit and gives 0 (shown as "."), as the empty maker entry does.
double UnitPrice(const EnzymeRecord& record, const MakerTable& makers);

// The picture "####.##": integer digits without leading zeros, always a point, up to two
// rounded decimals without trailing zeros: 12.5 -> "12.5", 12 -> "12.", 0.5 -> ".5", 0 -> ".".
std::string FormatPrice(double value);

}  // namespace cutbase
