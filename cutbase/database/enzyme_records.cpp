#include "cutbase/database/enzyme_records.h"

#include <cmath>
#include <cstdio>

namespace cutbase {

int MakerTable::Index(double makerNumber) {
  if (!std::isfinite(makerNumber)) return 0;
  // Half-way numbers go to the even neighbour, as the old array index conversion did.
  double r = std::nearbyint(makerNumber);
  if (r < 1 || r > kMaxMakers) return 0;
  return static_cast<int>(r);
}

const MakerEntry& MakerTable::Entry(double makerNumber) const { return entries[Index(makerNumber)]; }

double UnitPrice(const EnzymeRecord& record, const MakerTable& makers) {
  if (record.packageUnits == 0) return 0;
  double v = record.packagePrice / record.packageUnits * makers.Entry(record.makerNumber).priceFactor;
  return std::isfinite(v) ? v : 0;
}

std::string FormatPrice(double value) {
  if (!std::isfinite(value)) return ".";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s(buf);
  size_t point = s.find('.');
  std::string whole = s.substr(0, point);
  std::string frac = s.substr(point + 1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  bool negative = !whole.empty() && whole[0] == '-';
  if (negative) whole.erase(0, 1);
  if (whole == "0") whole.clear();
  if (whole.empty() && frac.empty()) negative = false;  // -0.001 rounds to nothing
  return (negative ? "-" : "") + whole + "." + frac;
}

}  // namespace cutbase
