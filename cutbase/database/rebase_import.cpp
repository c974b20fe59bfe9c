#include "cutbase/database/rebase_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "cutbase/database/enzyme_fields.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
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

std::string At(const std::string& file, int line) { return file + ", line " + std::to_string(line) + ": "; }

// Every line of an imported file is bounded, so junk cannot become a 50 MB name.
std::string TooLong(const std::string& file, int line) {
  return At(file, line) + "the line is longer than " + std::to_string(kMaxImportLine) + " bytes.";
}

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

enum class Number { Ok, NotNumber, OutOfRange };

Number ParseLong(const std::string& s, long& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || !end || *end != '\0') return Number::NotNumber;
  return errno == ERANGE ? Number::OutOfRange : Number::Ok;
}

// "REBASE version NNN" in a header comment; the release as a short plain word.
std::string ReleaseIn(const std::string& line) {
  const size_t at = line.find("REBASE version ");
  if (at == std::string::npos) return "";
  std::istringstream rest(line.substr(at + 15));
  std::string word;
  rest >> word;
  if (word.empty() || word.size() > 20) return "";
  for (char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return "";
  return word;
}

platform::Result<std::vector<SiteEntry>> ReadSites(const std::string& text, const std::string& file,
                                                   std::string& release) {
  using R = platform::Result<std::vector<SiteEntry>>;
  std::vector<SiteEntry> sites;
  int lineNumber = 0;
  for (const std::string& line : Lines(text)) {
    ++lineNumber;
    if (line.size() > kMaxImportLine) return R::Failure(TooLong(file, lineNumber));
    if (!line.empty() && line[0] == '#') {
      if (release.empty()) release = ReleaseIn(line);
      continue;
    }
    if (line.empty() || Trim(line).empty()) continue;
    std::istringstream fields(line);
    std::vector<std::string> f;
    std::string w;
    while (fields >> w) f.push_back(w);
    const std::string layout = At(file, lineNumber) + "not in the REBASE layout: \"" + Escaped(line) + "\"";
    if (f.size() < 9) return R::Failure(layout);
    SiteEntry e;
    long length = 0, blunt = 0;
    long* numbers[] = {&length, &e.ncuts, &blunt, &e.c1, &e.c2, &e.c3, &e.c4};
    for (size_t i = 0; i < 7; ++i) {
      const Number n = ParseLong(f[i + 2], *numbers[i]);
      if (n == Number::NotNumber) return R::Failure(layout);
      if (n == Number::OutOfRange)
        return R::Failure(At(file, lineNumber) + "the number " + Escaped(f[i + 2]) + " is out of range.");
    }
    e.name = f[0];
    if (const std::string why = ListSyntaxProblem(e.name); !why.empty())
      return R::Failure(At(file, lineNumber) + "the enzyme name \"" + Escaped(e.name) + "\" cannot go into the list: " +
                        why + ".");
    e.site = platform::UpperAsciiCopy(f[1]);
    if (e.ncuts != 0) {
      const long siteLength = static_cast<long>(e.site.size());
      // Compared before any arithmetic on c, which may be as large as a long goes.
      for (long c : {e.c1, e.c2, e.c3, e.c4})
        if (c < -kMaxCutDistance || c > siteLength + kMaxCutDistance)
          return R::Failure(At(file, lineNumber) + "the cut " + std::to_string(c) + " of " + Escaped(e.name) +
                            " lies more than " + std::to_string(kMaxCutDistance) + " bases outside its site of " +
                            std::to_string(siteLength) + ".");
    }
    sites.push_back(std::move(e));
  }
  return sites;
}

// Enzyme name -> supplier letters, from the blocks of the details file (name on the first
// line, supplier letters on the sixth, "//" after each).
platform::Result<std::map<std::string, std::string>> ReadSuppliersOfEnzymes(const std::string& text,
                                                                           const std::string& file) {
  std::map<std::string, std::string> letters;
  std::vector<std::string> block;
  auto finish = [&] {
    while (!block.empty() && Trim(block.front()).empty()) block.erase(block.begin());
    if (block.size() >= 6) letters.emplace(Trim(block[0]), Trim(block[5]));
    block.clear();
  };
  int lineNumber = 0;
  for (const std::string& line : Lines(text)) {
    ++lineNumber;
    if (line.size() > kMaxImportLine)
      return platform::Result<std::map<std::string, std::string>>::Failure(TooLong(file, lineNumber));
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

platform::Result<std::vector<Supplier>> ReadSupplierNames(const std::string& text, const std::string& file) {
  using R = platform::Result<std::vector<Supplier>>;
  std::vector<Supplier> out;
  int lineNumber = 0;
  for (const std::string& line : Lines(text)) {
    ++lineNumber;
    if (line.size() > kMaxImportLine) return R::Failure(TooLong(file, lineNumber));
    if (line.empty() || line[0] == '#' || Trim(line).empty()) continue;
    const std::string t = Trim(line);
    const unsigned char code = static_cast<unsigned char>(t[0]);
    if (code <= 0x20 || code >= 0x7f || code == ';' || code == '{' || code == '}' || code == '"' || code == ',')
      return R::Failure(At(file, lineNumber) + "the supplier letter \"" + Escaped(t.substr(0, 1)) + "\" is not a letter.");
    const std::string name = MakerNameFor(t.substr(1));
    if (const std::string why = ListSyntaxProblem(name); !why.empty())
      return R::Failure(At(file, lineNumber) + "the supplier name \"" + Escaped(name) + "\" cannot go into the list: " +
                        why + ".");
    out.push_back({t[0], name});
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

namespace {

// A priced offer as an old file holds it.
struct PricedOffer {
  std::string name, site, cut, maker;
  double price = 0, units = 0;
  bool fromNew = false;  // read from Cutbase.new
};

using OfferKey = std::pair<std::string, std::string>;  // enzyme, maker name

// Text of an old file that would open or close a section if written back.
bool UnsafeToWriteBack(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u < 0x20 || u == 0x7f || ch == '{' || ch == '}';
  });
}

std::string Who(const PricedOffer& o) { return o.name + " by " + o.maker; }

// A field of an old file written back: quoted when it holds what would end it unquoted. The
// reader's quoted fields cannot hold a double quote, so one becomes a single quote.
std::string KeptField(std::string text) {
  if (text.find_first_of(",\r\n\"") == std::string::npos) return text;
  for (char& c : text)
    if (c == '"') c = '\'';
  return Quoted(text);
}

std::string RecordLine(const std::string& name, const std::string& site, const std::string& cut, int maker,
                       const std::string& priceAndUnits) {
  return KeptField(name) + "," + KeptField(site) + "," + KeptField(cut) + "," + std::to_string(maker) + "," +
         priceAndUnits + "\r\n";
}

std::string PriceFields(double price, double units) { return NumberText(price) + "," + NumberText(units); }

// The lines of Cutbase.new that carry a price, with their maker numbers read against the
// old list's maker table (the two were written together).
platform::Result<std::vector<PricedOffer>> ReadPricedUnpriced(const std::string& text, const MakerTable& makers) {
  using R = platform::Result<std::vector<PricedOffer>>;
  std::vector<PricedOffer> out;
  int lineNumber = 0;
  for (const std::string& line : ListLines(text)) {
    ++lineNumber;
    if (Trim(line).empty() || line[0] == ';') continue;
    EnzymeFileReader in(line);
    auto f = ReadFields(in, 6);
    if (!f) return R::Failure(At(kUnpricedFileName, lineNumber) + "not an offer of six fields: \"" + Escaped(line) + "\"");
    const double price = (*f)[4].Value(), units = (*f)[5].Value();
    if (!(price > 0 && units > 0)) continue;
    const std::string maker = makers.Entry((*f)[3].Value()).makerName;
    if (maker.empty())
      return R::Failure(At(kUnpricedFileName, lineNumber) + "the maker number " + Escaped((*f)[3].Display()) +
                        " is not in the maker table of " + kEnzymeListFileName + "; correct or remove the line.");
    out.push_back({(*f)[0].Display(), (*f)[1].Display(), (*f)[2].Display(), maker, price, units, true});
  }
  return out;
}

}  // namespace

platform::Result<RebaseImport> BuildRebaseImport(const std::string& eText, const std::string& rText,
                                                 const std::string& sText, const std::string& oldList,
                                                 const RebaseImportOptions& options, const std::string& oldUnpriced) {
  using R = platform::Result<RebaseImport>;
  std::string release;
  auto sites = ReadSites(eText, options.sitesName, release);
  if (!sites) return R::Failure(sites.message());
  auto soldRead = ReadSuppliersOfEnzymes(rText, options.detailsName);
  if (!soldRead) return R::Failure(soldRead.message());
  const std::map<std::string, std::string>& sold = soldRead.value();
  auto suppliersRead = ReadSupplierNames(sText, options.suppliersName);
  if (!suppliersRead) return R::Failure(suppliersRead.message());
  const std::vector<Supplier>& suppliers = suppliersRead.value();
  if (sites->empty()) return R::Failure("The sites file holds no enzymes.");
  if (suppliers.empty()) return R::Failure("The suppliers file holds no suppliers.");
  if (release.empty()) {
    for (const std::string& line : Lines(rText + "\n" + sText))
      if (!line.empty() && line[0] == '#' && !(release = ReleaseIn(line)).empty()) break;
  }
  if (release.empty()) release = "(no number)";

  RebaseImport out;
  RebaseImportSummary& sum = out.summary;
  sum.release = release;

  // The enzymes that can be written: one cut in each strand, a site of three or more plain
  // letters that unmodified DNA carries, sold.
  std::vector<std::pair<const SiteEntry*, std::string>> usable;
  std::map<std::string, std::string> leftOutWhy;  // enzyme -> why the release's entry is not written
  std::set<std::string> seen;
  for (const SiteEntry& e : sites.value()) {
    if (!seen.insert(e.name).second) continue;
    auto it = sold.find(e.name);
    const std::string letters = it == sold.end() ? std::string() : it->second;
    if (letters.empty()) {
      ++sum.notCommercial;
      leftOutWhy[e.name] = "not sold according to the release";
    } else if (NeedsModifiedDna(e.name, e.site)) {
      ++sum.modifiedDna;
      leftOutWhy[e.name] = "needs modified DNA";
    } else if (e.site.size() < kShortestSite) {
      ++sum.shortSite;
      leftOutWhy[e.name] = "a site of one or two letters";
    } else if (e.ncuts == 0 || (e.c1 == 0 && e.c2 == 0)) {
      ++sum.noKnownCut;
      leftOutWhy[e.name] = "no known cut in the release";
    } else if (e.ncuts > 2 || e.c3 != 0 || e.c4 != 0) {
      ++sum.twoCutSites;
      leftOutWhy[e.name] = "two cut sites in the release";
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
        return R::Failure("No supplier has the letter " + Escaped(std::string(1, c)) + " in the suppliers file.");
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
  std::map<char, int> makerNumber;
  std::vector<std::string> makerNames;
  for (size_t i = 0; i < chosen.size(); ++i) {
    makerNumber[chosen[i]->code] = static_cast<int>(i + 1);
    makerNames.push_back(chosen[i]->name);
  }

  // What the old files say: factors by maker name, priced offers by enzyme and maker name.
  const StartupSettings old = ReadStartupSettingsFromText(oldList);
  std::map<std::string, double> oldFactor;
  for (int i = kMaxMakers; i >= 1; --i) {
    const MakerEntry& m = old.makers.entries[static_cast<size_t>(i)];
    if (!m.makerName.empty()) oldFactor[m.makerName] = m.priceFactor;
  }
  const std::vector<std::string> oldLines = ListLines(oldList);
  const size_t headEnd = HeadEnd(oldLines);
  for (size_t i = 0; i < headEnd; ++i) {
    const std::string& l = oldLines[i];
    if (l.compare(0, kFactorPrefix.size(), kFactorPrefix) != 0) continue;
    const size_t eq = l.rfind(" = ");
    if (eq == std::string::npos || eq < kFactorPrefix.size()) continue;
    const std::string name = l.substr(kFactorPrefix.size(), eq - kFactorPrefix.size());
    oldFactor.emplace(name, platform::LeadingDecimalNumber(l.substr(eq + 3)));
  }
  std::vector<PricedOffer> priced;  // file order: the old list's, then Cutbase.new's
  std::map<OfferKey, size_t> pricedAt;
  ScanEnzymeRecordsInText(oldList, [&](const EnzymeRecord& r) {
    if (r.packagePrice > 0 && r.packageUnits > 0) {
      PricedOffer o{r.name, r.site, r.cut, old.makers.Entry(r.makerNumber).makerName, r.packagePrice, r.packageUnits};
      if (pricedAt.emplace(OfferKey{o.name, o.maker}, priced.size()).second)
        priced.push_back(std::move(o));
      else
        sum.dropped.push_back(Who(o) + " at " + NumberText(o.price) + ": a second priced record of the offer; the first is kept");
    }
    return true;
  });
  auto fromNew = ReadPricedUnpriced(oldUnpriced, old.makers);
  if (!fromNew) return R::Failure(fromNew.message());
  for (PricedOffer& o : fromNew.value()) {
    auto at = pricedAt.find({o.name, o.maker});
    if (at == pricedAt.end()) {
      pricedAt.emplace(OfferKey{o.name, o.maker}, priced.size());
      priced.push_back(std::move(o));
    } else if (priced[at->second].price != o.price || priced[at->second].units != o.units) {
      sum.dropped.push_back(Who(o) + " at " + NumberText(o.price) + " in " + kUnpricedFileName + ": " +
                            kEnzymeListFileName + " prices the offer too; its price is kept");
    }
  }
  std::vector<bool> used(priced.size(), false);
  std::vector<std::string> marks;  // head comments made by each import anew

  std::string records, newPriced, newUnpriced;
  for (const auto& [e, letters] : usable) {
    const std::string cut = CutField(*e);
    bool any = false;
    for (char c : letters) {
      auto n = makerNumber.find(c);
      if (n == makerNumber.end()) continue;
      any = true;
      const std::string& maker = makerNames[static_cast<size_t>(n->second - 1)];
      const std::string front = NameField(e->name) + "," + e->site + "," + cut + "," + std::to_string(n->second) + ",";
      auto p = pricedAt.find({e->name, maker});
      if (p == pricedAt.end()) {
        newUnpriced += front + "0,0\r\n";
        ++sum.unpricedOffers;
        continue;
      }
      const PricedOffer& o = priced[p->second];
      used[p->second] = true;
      if (o.fromNew) {
        newPriced += front + PriceFields(o.price, o.units) + "\r\n";
        ++sum.pricedInNew;
      } else {
        records += front + PriceFields(o.price, o.units) + "\r\n";
        ++sum.pricedOffers;
        ++sum.pricesKept;
      }
    }
    if (any) ++sum.enzymes; else ++sum.notCommercial;
  }

  // Priced offers the release does not carry: kept under their makers, marked at the head.
  std::set<std::string> usableNames;
  for (const auto& u : usable) usableNames.insert(u.first->name);
  for (size_t i = 0; i < priced.size(); ++i) {
    if (used[i]) continue;
    const PricedOffer& o = priced[i];
    std::string why;
    if (o.maker.empty()) why = "its maker number names no maker";
    else if (!seen.count(o.name)) why = "enzyme not in the release";
    else if (!usableNames.count(o.name)) why = leftOutWhy[o.name];
    else {
      auto sup = std::find_if(suppliers.begin(), suppliers.end(), [&](const Supplier& s) { return s.name == o.maker; });
      if (sup == suppliers.end()) why = "maker not in the release";
      else if (!makerNumber.count(sup->code)) why = "maker not taken";
      else why = "not sold by this maker according to the release";
    }
    const std::string where = o.fromNew ? std::string(" in ") + kUnpricedFileName : std::string();
    if (options.dropUnlisted || o.maker.empty()) {
      sum.dropped.push_back(Who(o) + " at " + NumberText(o.price) + where + ": " + why);
      continue;
    }
    // Written back as it was read: a line break or brace in it would open or close a section.
    for (const std::string* text : {&o.maker, &o.name, &o.site, &o.cut}) {
      if (UnsafeToWriteBack(*text))
        return R::Failure(std::string("The priced offer ") + Escaped(Who(o), 120) + (o.fromNew ? " in " : " of ") +
                          (o.fromNew ? kUnpricedFileName : kEnzymeListFileName) + " holds \"" + Escaped(*text, 120) +
                          "\", which cannot be written back safely: correct it there. Nothing was written.");
    }
    auto m = std::find(makerNames.begin(), makerNames.end(), o.maker);
    if (m == makerNames.end()) {
      if (makerNames.size() == static_cast<size_t>(kMaxMakers))
        return R::Failure("Keeping the priced offer " + Escaped(Who(o)) + " (" + why +
                          ") needs a 17th maker, and the maker table holds 16: take fewer makers, or drop the "
                          "priced offers the release does not hold (--drop-unlisted). Nothing was written.");
      makerNames.push_back(o.maker);
      m = makerNames.end() - 1;
    }
    const int number = static_cast<int>(m - makerNames.begin()) + 1;
    const std::string line = RecordLine(o.name, o.site, o.cut, number, PriceFields(o.price, o.units));
    if (o.fromNew) {
      newPriced += line;
      ++sum.pricedInNew;
    } else {
      records += line;
      ++sum.pricedOffers;
      ++sum.pricesKept;
      // Escaped: a name read from a quoted field may hold a line break, which would end the comment.
      marks.push_back(std::string(kKeptPrefix) + release + " and kept for its price: " + Escaped(Who(o), 200) + " (" +
                      why + ")");
    }
    sum.keptUnlisted.push_back(Who(o) + " at " + NumberText(o.price) + where + ": " + why);
  }
  sum.makers = static_cast<int>(makerNames.size());
  sum.makersLeftOut = static_cast<int>(std::count_if(suppliers.begin(), suppliers.end(), [&](const Supplier& s) {
    return std::find(makerNames.begin(), makerNames.end(), s.name) == makerNames.end();
  }));
  for (const auto& [name, factor] : oldFactor)
    if (factor != 1.0 && std::find(makerNames.begin(), makerNames.end(), name) == makerNames.end())
      marks.push_back(std::string(kFactorPrefix) + Escaped(name, 200) + " = " + FactorText(factor));

  // The head of the old file: its comment lines (less the marks made here, which are made
  // again) and its isoschizomer line.
  std::vector<std::string> head;
  std::string isoLine;
  for (size_t i = 0; i < headEnd; ++i)
    if (oldLines[i].compare(0, kKeptPrefix.size(), kKeptPrefix) != 0 &&
        oldLines[i].compare(0, kFactorPrefix.size(), kFactorPrefix) != 0)
      head.push_back(oldLines[i]);
  for (size_t i = headEnd; i < oldLines.size(); ++i) {
    const std::string& line = oldLines[i];
    if (line.empty() || line[0] == ';') continue;
    if (platform::UpperAsciiCopy(line).find(platform::kIsoschizomerKey) != std::string::npos) {
      isoLine = line;
      break;
    }
  }
  if (oldList.empty()) {
    head = {"; Enzyme list for cutbase, imported from REBASE. REBASE has no prices: offers",
            "; without one are in Cutbase.new, to be priced and pasted in."};
    isoLine = std::string(platform::kIsoschizomerKey) + "YES";
  }

  std::string body;
  if (!isoLine.empty()) body += isoLine + "\r\n";
  body += std::string(platform::kMakerSection) + "\r\n";
  for (const std::string& name : makerNames) {
    auto f = oldFactor.find(name);
    std::string quotable = name;  // a kept old name may hold a double quote
    for (char& c : quotable)
      if (c == '"') c = '\'';
    body += Quoted(quotable) + "," + FactorText(f == oldFactor.end() ? 1.0 : f->second) + "\r\n";
  }
  body += std::string(platform::kSectionEndLine) + "\r\n";
  std::vector<std::string> captions = old.modeListEntries;
  if (captions.size() < 2) captions = {"by enzyme name", "by recognition sequence"};
  for (const std::string& c : captions)
    if (UnsafeToWriteBack(c) || c.find('"') != std::string::npos)
      return R::Failure("The search-mode caption \"" + Escaped(c, 120) + "\" of " + kEnzymeListFileName +
                        " cannot be written back safely: correct it there. Nothing was written.");
  for (size_t i = 0; i + 1 < captions.size(); i += 2)
    body += std::string(platform::kMenuSection) + "\r\n" + Quoted(captions[i]) + "," + Quoted(captions[i + 1]) + ",\"\",\"\",\"\",\"\"\r\n";
  body += std::string(platform::kEnzymeSection) + "\r\n" + records + std::string(platform::kSectionEndLine) + "\r\n";

  auto assemble = [&](const std::vector<std::string>& h) {
    std::string t;
    for (const std::string& l : h) t += l + "\r\n";
    for (const std::string& l : marks) t += l + "\r\n";
    return t + body;
  };
  out.enzymeList = assemble(head);
  // The same release over an unchanged list leaves the file's bytes as they are; any other
  // import is recorded, the last few kept.
  sum.listUnchanged = !oldList.empty() && out.enzymeList == oldList;
  if (!sum.listUnchanged) {
    const std::string recordLine =
        std::string(kImportedPrefix) + release + " imported " + (options.today.empty() ? TodayUtc() : options.today);
    size_t lastImport = head.size(), imports = 0;
    for (size_t i = 0; i < head.size(); ++i)
      if (head[i].compare(0, kImportedPrefix.size(), kImportedPrefix) == 0) lastImport = i, ++imports;
    if (lastImport == head.size() || head[lastImport] != recordLine) {
      head.insert(lastImport == head.size() ? head.end() : head.begin() + static_cast<long>(lastImport) + 1, recordLine);
      ++imports;
    }
    for (size_t i = 0; i < head.size() && imports > kImportLinesKept;) {
      if (head[i].compare(0, kImportedPrefix.size(), kImportedPrefix) == 0) {
        head.erase(head.begin() + static_cast<long>(i));
        --imports;
      } else {
        ++i;
      }
    }
    out.enzymeList = assemble(head);
  }

  out.unpriced =
      "; Offers without a price yet: put in the package price and units (the last two fields)\r\n"
      "; and paste the lines into the enzyme section of Cutbase.INI.\r\n";
  if (!newPriced.empty())
    out.unpriced += "; Offers priced here, kept from the last import (paste them into Cutbase.INI too):\r\n" + newPriced +
                    "; Offers without a price:\r\n";
  out.unpriced += newUnpriced;
  return out;
}

platform::Result<RebaseImportSummary> ImportRebase(const std::string& ePath, const std::string& rPath,
                                                   const std::string& sPath, const std::string& listPath,
                                                   const RebaseImportOptions& options) {
  using R = platform::Result<RebaseImportSummary>;
  std::string e, r, s, old, oldNew, why;
  if (!platform::ReadWholeFile(ePath, e, &why)) return R::Failure(why);
  if (!platform::ReadWholeFile(rPath, r, &why)) return R::Failure(why);
  if (!platform::ReadWholeFile(sPath, s, &why)) return R::Failure(why);
  const size_t slash = listPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : listPath.substr(0, slash + 1);
  const std::string newPath = folder + kUnpricedFileName;
  bool hadList = false, hadNew = false;
  if (auto read = ReadIfPresent(listPath, old, hadList); !read) return R::Failure(read);
  if (auto read = ReadIfPresent(newPath, oldNew, hadNew); !read) return R::Failure(read);
  RebaseImportOptions named = options;
  named.sitesName = ePath;
  named.detailsName = rPath;
  named.suppliersName = sPath;
  auto built = BuildRebaseImport(e, r, s, old, named, oldNew);
  if (!built) return R::Failure(built.message());
  RebaseImportSummary& sum = built->summary;
  sum.newUnchanged = hadNew && built->unpriced == oldNew;
  if (!sum.newUnchanged) {
    if (auto w = ReplaceKeepingBackups(newPath, hadNew, oldNew, built->unpriced); !w) return R::Failure(w);
    if (hadNew) sum.newBackup = BackupPath(newPath, 1);
  }
  if (!sum.listUnchanged) {
    if (auto w = ReplaceKeepingBackups(listPath, hadList, old, built->enzymeList); !w) return R::Failure(w);
    if (hadList) sum.listBackup = BackupPath(listPath, 1);
  }
  return sum;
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
  if (s.pricedInNew > 0)
    t += std::to_string(s.pricedInNew) + " priced offers kept at the head of " + kUnpricedFileName + ".\n";
  if (!s.keptUnlisted.empty()) {
    t += std::to_string(s.keptUnlisted.size()) + " priced offers not in REBASE release " + s.release +
         " as imported, kept for their prices:\n";
    for (const std::string& k : s.keptUnlisted) t += "  kept: " + Escaped(k, 200) + "\n";
  }
  if (!s.dropped.empty()) {
    t += std::to_string(s.dropped.size()) + " priced offers not written:\n";
    for (const std::string& d : s.dropped) t += "  dropped: " + Escaped(d, 200) + "\n";
  }
  if (s.listUnchanged) t += listPath + " is unchanged.\n";
  else if (!s.listBackup.empty()) t += "The old list is kept as " + s.listBackup + ".\n";
  if (!s.newBackup.empty()) t += "The old " + std::string(kUnpricedFileName) + " is kept as " + s.newBackup + ".\n";
  return t;
}

}  // namespace cutbase
