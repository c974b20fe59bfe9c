#include "cutbase/database/rebase_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "cutbase/database/enzyme_fields.h"
#include "cutbase/database/enzyme_list_file.h"
#include "platform/text_rules.h"
#include "cutbase/results/site_complement.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/list_markers.h"

namespace cutbase {
namespace {

constexpr std::string_view kSiteLetters = "ACGTRYMKSWHBVDN";

// Enzymes that cut only DNA with methylated or glucosylated bases. The EMBOSS layout has no
// field for this (its "methylation site" is the companion methylase's), so they are known
// by name: the 5mC-dependent MspJI family, AbaSI, the Dam-dependent GATC cutters and the
// methyl-directed GC cutters.
constexpr std::string_view kModifiedDnaEnzymes[] = {
    "AbaSI", "AspBHI", "BisI", "BlsI", "DpnI", "EcoBLMcrX", "FspEI", "GlaI", "GluI", "KroI",
    "LpnPI", "MalI", "MspJI", "MteI", "PkrI", "RlaI", "SgeI"};

bool NeedsModifiedDna(const std::string& name, const std::string& site) {
  if (site.empty() || site.find_first_not_of(kSiteLetters) != std::string::npos) return true;
  for (std::string_view known : kModifiedDnaEnzymes)
    if (name == known) return true;
  return false;
}

// A site of one or two letters is found every few bases: it floods a map and says nothing.
constexpr size_t kShortestSite = 3;

// The REBASE files end their lines with LF or CR LF; a lone CR is not a line end in them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  platform::ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); }, platform::LineEnds::LfOnly);
  return lines;
}

std::string Trim(std::string_view s) { return std::string(platform::Trim(s, " \t")); }

// A maker's name as the list can carry it: helixor's site search reads a comma anywhere in
// a list line as "search both strands", and a double quote would end the quoted field.
std::string MakerNameFor(std::string_view supplier) {
  std::string spaced(supplier);
  for (char& c : spaced)
    if (c == ',' || c == '\t') c = ' '; else if (c == '"') c = '\'';
  std::istringstream words(spaced);
  std::string word, out;
  while (words >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

struct SiteEntry {
  std::string name, site;
  long ncuts = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
};

bool ParseLong(const std::string& s, long& v) {
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

platform::Result<std::vector<SiteEntry>> ReadSites(const std::string& text) {
  std::vector<SiteEntry> sites;
  int lineNumber = 0;
  for (const std::string& line : Lines(text)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#' || Trim(line).empty()) continue;
    std::istringstream fields(line);
    std::vector<std::string> f;
    std::string w;
    while (fields >> w) f.push_back(w);
    SiteEntry e;
    long length = 0, blunt = 0;
    if (f.size() < 9 || !ParseLong(f[2], length) || !ParseLong(f[3], e.ncuts) || !ParseLong(f[4], blunt) ||
        !ParseLong(f[5], e.c1) || !ParseLong(f[6], e.c2) || !ParseLong(f[7], e.c3) || !ParseLong(f[8], e.c4))
      return platform::Result<std::vector<SiteEntry>>::Failure(
          "Line " + std::to_string(lineNumber) + " of the sites file is not in the REBASE layout: " + line);
    e.name = f[0];
    e.site = platform::UpperAsciiCopy(f[1]);
    sites.push_back(std::move(e));
  }
  return sites;
}

// Enzyme name -> supplier letters, from the blocks of the details file (name on the first
// line, supplier letters on the sixth, "//" after each).
std::map<std::string, std::string> ReadSuppliersOfEnzymes(const std::string& text) {
  std::map<std::string, std::string> letters;
  std::vector<std::string> block;
  auto finish = [&] {
    while (!block.empty() && Trim(block.front()).empty()) block.erase(block.begin());
    if (block.size() >= 6) letters.emplace(Trim(block[0]), Trim(block[5]));
    block.clear();
  };
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line[0] == '#') continue;
    if (Trim(line) == platform::kRebaseBlockEnd) finish(); else block.push_back(line);
  }
  finish();
  return letters;
}

struct Supplier {
  char code = 0;
  std::string name;
};

std::vector<Supplier> ReadSupplierNames(const std::string& text) {
  std::vector<Supplier> out;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#' || Trim(line).empty()) continue;
    const std::string t = Trim(line);
    out.push_back({t[0], MakerNameFor(t.substr(1))});
  }
  return out;
}

// EMBOSS counts a cut as "after base c" with no base 0 (-1 is the base before the site);
// the list counts from a base 0. This gives the first base after each strand's cut.
long AfterCut(long c) { return c < 0 ? c + 1 : c; }

std::string CutField(const SiteEntry& e) {
  const long length = static_cast<long>(e.site.size());
  const long a = AfterCut(e.c1) + 1;
  if (IsPalindromicSite(e.site)) return NumberText(static_cast<double>(a));
  const long b = length - AfterCut(e.c2);
  return "\"" + std::to_string(a) + "," + std::to_string(b) + "\"";
}

std::string FactorText(double f) {
  const double cents = f * 100;
  if (std::fabs(cents - std::round(cents)) > 1e-9) return NumberText(f);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", f);
  return buf;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A name as a field: quoted only when it holds a comma.
std::string NameField(const std::string& s) { return s.find(',') == std::string::npos ? s : Quoted(s); }

}  // namespace

platform::Result<RebaseImport> BuildRebaseImport(const std::string& eText, const std::string& rText,
                                                 const std::string& sText, const std::string& oldList,
                                                 const RebaseImportOptions& options) {
  using R = platform::Result<RebaseImport>;
  auto sites = ReadSites(eText);
  if (!sites) return R::Failure(sites.message());
  const std::map<std::string, std::string> sold = ReadSuppliersOfEnzymes(rText);
  const std::vector<Supplier> suppliers = ReadSupplierNames(sText);
  if (sites->empty()) return R::Failure("The sites file holds no enzymes.");
  if (suppliers.empty()) return R::Failure("The suppliers file holds no suppliers.");

  RebaseImport out;
  RebaseImportSummary& sum = out.summary;

  // The enzymes that can be written: one cut in each strand, a site of three or more plain
  // letters that unmodified DNA carries, sold.
  std::vector<std::pair<const SiteEntry*, std::string>> usable;
  std::set<std::string> seen;
  for (const SiteEntry& e : sites.value()) {
    if (!seen.insert(e.name).second) continue;
    auto it = sold.find(e.name);
    const std::string letters = it == sold.end() ? std::string() : it->second;
    if (letters.empty()) {
      ++sum.notCommercial;
    } else if (NeedsModifiedDna(e.name, e.site)) {
      ++sum.modifiedDna;
    } else if (e.site.size() < kShortestSite) {
      ++sum.shortSite;
    } else if (e.ncuts == 0 || (e.c1 == 0 && e.c2 == 0)) {
      ++sum.noKnownCut;
    } else if (e.ncuts > 2 || e.c3 != 0 || e.c4 != 0) {
      ++sum.twoCutSites;
    } else {
      usable.emplace_back(&e, letters);
    }
  }

  // The makers: those named, or all, or the 16 that sell the most of these enzymes.
  std::map<char, int> sells;
  for (const auto& u : usable)
    for (char c : u.second) ++sells[c];
  std::vector<const Supplier*> chosen;
  if (!options.makerCodes.empty()) {
    for (char c : options.makerCodes) {
      auto it = std::find_if(suppliers.begin(), suppliers.end(), [c](const Supplier& s) { return s.code == c; });
      if (it == suppliers.end())
        return R::Failure(std::string("No supplier has the letter ") + c + " in the suppliers file.");
      if (std::find(chosen.begin(), chosen.end(), &*it) == chosen.end()) chosen.push_back(&*it);
    }
    if (chosen.size() > static_cast<size_t>(kMaxMakers))
      return R::Failure("The maker table holds at most 16 makers; " + std::to_string(chosen.size()) + " were named.");
    std::sort(chosen.begin(), chosen.end());  // file order
  } else {
    for (const Supplier& s : suppliers) chosen.push_back(&s);
    if (chosen.size() > static_cast<size_t>(kMaxMakers)) {
      std::stable_sort(chosen.begin(), chosen.end(),
                       [&](const Supplier* x, const Supplier* y) { return sells[x->code] > sells[y->code]; });
      chosen.resize(kMaxMakers);
      std::sort(chosen.begin(), chosen.end());
    }
  }
  sum.makers = static_cast<int>(chosen.size());
  sum.makersLeftOut = static_cast<int>(suppliers.size() - chosen.size());
  std::map<char, int> makerNumber;
  for (size_t i = 0; i < chosen.size(); ++i) makerNumber[chosen[i]->code] = static_cast<int>(i + 1);

  // What the old file says: factors by maker name, prices by enzyme and maker name.
  const StartupSettings old = ReadStartupSettingsFromText(oldList);
  std::map<std::string, double> oldFactor;
  for (int i = kMaxMakers; i >= 1; --i) {
    const MakerEntry& m = old.makers.entries[static_cast<size_t>(i)];
    if (!m.makerName.empty()) oldFactor[m.makerName] = m.priceFactor;
  }
  std::map<std::pair<std::string, std::string>, std::pair<double, double>> oldPrice;
  ScanEnzymeRecordsInText(oldList, [&](const EnzymeRecord& r) {
    if (r.packagePrice > 0 && r.packageUnits > 0)
      oldPrice.emplace(std::make_pair(r.name, old.makers.Entry(r.makerNumber).makerName),
                       std::make_pair(r.packagePrice, r.packageUnits));
    return true;
  });

  // The head of the old file: its comment lines and its isoschizomer line.
  std::string head, isoLine;
  bool inHead = true;
  for (const std::string& line : Lines(oldList)) {
    if (inHead && !line.empty() && line[0] == ';') {
      head += line + "\r\n";
      continue;
    }
    inHead = false;
    if (line.empty() || line[0] == ';') continue;
    if (isoLine.empty() && platform::UpperAsciiCopy(line).find(platform::kIsoschizomerKey) != std::string::npos) isoLine = line;
  }
  if (oldList.empty()) {
    head = "; Enzyme list for cutbase, imported from REBASE. REBASE has no prices: offers\r\n"
           "; without one are in Cutbase.new, to be priced and pasted in.\r\n";
    isoLine = std::string(platform::kIsoschizomerKey) + "YES";
  }

  std::string& ini = out.enzymeList;
  ini = head;
  if (!isoLine.empty()) ini += isoLine + "\r\n";
  ini += std::string(platform::kMakerSection) + "\r\n";
  for (const Supplier* s : chosen) {
    auto f = oldFactor.find(s->name);
    ini += Quoted(s->name) + "," + FactorText(f == oldFactor.end() ? 1.0 : f->second) + "\r\n";
  }
  ini += std::string(platform::kSectionEndLine) + "\r\n";
  std::vector<std::string> captions = old.modeListEntries;
  if (captions.size() < 2) captions = {"by enzyme name", "by recognition sequence"};
  for (size_t i = 0; i + 1 < captions.size(); i += 2)
    ini += std::string(platform::kMenuSection) + "\r\n" + Quoted(captions[i]) + "," + Quoted(captions[i + 1]) + ",\"\",\"\",\"\",\"\"\r\n";
  ini += std::string(platform::kEnzymeSection) + "\r\n";

  out.unpriced =
      "; Offers without a price yet: put in the package price and units (the last two fields)\r\n"
      "; and paste the lines into the enzyme section of Cutbase.INI.\r\n";
  for (const auto& [e, letters] : usable) {
    const std::string cut = CutField(*e);
    bool any = false;
    for (char c : letters) {
      auto n = makerNumber.find(c);
      if (n == makerNumber.end()) continue;
      any = true;
      const std::string maker = chosen[static_cast<size_t>(n->second - 1)]->name;
      const std::string front = NameField(e->name) + "," + e->site + "," + cut + "," + std::to_string(n->second) + ",";
      auto p = oldPrice.find({e->name, maker});
      if (p == oldPrice.end()) {
        out.unpriced += front + "0,0\r\n";
        ++sum.unpricedOffers;
      } else {
        ini += front + NumberText(p->second.first) + "," + NumberText(p->second.second) + "\r\n";
        ++sum.pricedOffers;
        ++sum.pricesKept;
      }
    }
    if (any) ++sum.enzymes; else ++sum.notCommercial;
  }
  ini += std::string(platform::kSectionEndLine) + "\r\n";
  return out;
}

platform::Result<RebaseImportSummary> ImportRebase(const std::string& ePath, const std::string& rPath,
                                                   const std::string& sPath, const std::string& listPath,
                                                   const RebaseImportOptions& options) {
  using R = platform::Result<RebaseImportSummary>;
  std::string e, r, s, old, why;
  if (!platform::ReadWholeFile(ePath, e, &why)) return R::Failure(why);
  if (!platform::ReadWholeFile(rPath, r, &why)) return R::Failure(why);
  if (!platform::ReadWholeFile(sPath, s, &why)) return R::Failure(why);
  const bool hadList = platform::ReadWholeFile(listPath, old);
  if (!hadList) old.clear();
  auto built = BuildRebaseImport(e, r, s, old, options);
  if (!built) return R::Failure(built.message());
  if (hadList) {
    if (auto w = platform::WriteFileAtomically(listPath + kBackupSuffix, old); !w) return R::Failure(w);
  }
  const size_t slash = listPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : listPath.substr(0, slash + 1);
  if (auto w = platform::WriteFileAtomically(folder + kUnpricedFileName, built->unpriced); !w) return R::Failure(w);
  if (auto w = platform::WriteFileAtomically(listPath, built->enzymeList); !w) return R::Failure(w);
  return built->summary;
}

std::string DescribeImport(const RebaseImportSummary& s, const std::string& listPath) {
  std::string t;
  t += std::to_string(s.enzymes) + " enzymes from " + std::to_string(s.makers) + " makers written to " + listPath + ".\n";
  t += std::to_string(s.pricedOffers) + " priced offers, their prices kept from the old file.\n";
  t += std::to_string(s.unpricedOffers) + " offers without a price written to " + kUnpricedFileName + ".\n";
  t += "Left out: " + std::to_string(s.twoCutSites) + " with two cut sites, " + std::to_string(s.noKnownCut) +
       " with no known cut, " + std::to_string(s.modifiedDna) + " needing modified DNA, " +
       std::to_string(s.notCommercial) + " not sold by a chosen maker";
  if (s.shortSite > 0) t += ", " + std::to_string(s.shortSite) + " with a site of one or two letters";
  if (s.makersLeftOut > 0) t += ", " + std::to_string(s.makersLeftOut) + " makers beyond the maker table";
  t += ".\n";
  return t;
}

}  // namespace cutbase
