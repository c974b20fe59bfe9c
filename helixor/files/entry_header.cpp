#include "helixor/files/entry_header.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

#include "helixor/files/sequence_formats.h"
#include "helixor/files/topology.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsEntry(SeqFormat f) { return f == SeqFormat::GenBank || f == SeqFormat::Embl || f == SeqFormat::OldEmbl; }
bool IsEmbl(SeqFormat f) { return f == SeqFormat::Embl || f == SeqFormat::OldEmbl; }

std::string_view Trim(std::string_view s) { return platform::Trim(s, " \t\r"); }

std::string_view DropFinal(std::string_view s, char c) {
  s = Trim(s);
  if (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

void Append(std::string& to, std::string_view piece, std::string_view between = " ") {
  piece = Trim(piece);
  if (piece.empty()) return;
  if (!to.empty()) to += between;
  to += piece;
}

std::vector<std::string_view> Words(std::string_view s, std::string_view blanks = " \t\r") {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while ((pos = s.find_first_not_of(blanks, pos)) != std::string_view::npos) {
    size_t end = s.find_first_of(blanks, pos);
    if (end == std::string_view::npos) end = s.size();
    out.push_back(s.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

size_t Number(std::string_view s) {
  size_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

template <typename F>
void EachLine(std::string_view text, F f) {
  platform::ForEachLine(
      text, [&](std::string_view line) {
        f(line);
        return true;
      },
      platform::LineEnds::LfOnly);
}

// Divisions: GenBank's three letters and EMBL's, where they name the same thing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kDivisions = {{
    {"BCT", "PRO"}, {"PRI", "HUM"}, {"ROD", "ROD"}, {"MAM", "MAM"}, {"VRT", "VRT"}, {"INV", "INV"},
    {"PLN", "PLN"}, {"VRL", "VRL"}, {"PHG", "PHG"}, {"SYN", "SYN"}, {"UNA", "UNC"}, {"ENV", "ENV"},
    {"PAT", "PAT"}, {"EST", "EST"}, {"STS", "STS"}, {"HTG", "HTG"},
}};

std::string EmblDivision(std::string_view genbank) {
  for (const auto& [g, e] : kDivisions)
    if (g == genbank) return std::string(e);
  return "UNC";
}

std::string GenBankDivision(std::string_view embl) {
  for (const auto& [g, e] : kDivisions)
    if (e == embl) return std::string(g);
  if (embl == "FUN") return "PLN";  // fungi are filed with the plants at GenBank
  if (embl == "MUS") return "ROD";
  if (embl == "TGN") return "SYN";
  return "UNA";
}

std::string Today() {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char out[16];
  std::snprintf(out, sizeof out, "%02d-%s-%04d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900);
  return out;
}

// GenBank "Gilbert,W., Maizels,N. and Maxam,A." <-> EMBL "Gilbert W., Maizels N., Maxam A.".
std::vector<std::string> SplitAuthors(std::string_view authors) {
  std::string all(authors);
  if (const size_t and_ = all.rfind(" and "); and_ != std::string::npos) all.replace(and_, 5, ", ");
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t comma = all.find(", ", pos);
    if (comma == std::string::npos) comma = all.size();
    std::string one(Trim(std::string_view(all).substr(pos, comma - pos)));
    if (!one.empty()) out.push_back(one);
    pos = comma + 2;
  }
  return out;
}

std::string EmblAuthors(std::string_view genbank) {
  std::string out;
  for (std::string a : SplitAuthors(genbank)) {
    if (const size_t c = a.find(','); c != std::string::npos) a[c] = ' ';
    Append(out, a, ", ");
  }
  return out;
}

std::string GenBankAuthors(std::string_view embl) {
  const std::vector<std::string> list = SplitAuthors(embl);
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string a = list[i];
    // "Maxam A.M." -> "Maxam,A.M."; a name that ends in no initials ("NCBI Annotation
    // Project.") stays.
    const size_t sp = a.rfind(' ');
    const std::string_view initials = sp == std::string::npos ? std::string_view() : std::string_view(a).substr(sp + 1);
    const bool areInitials = !initials.empty() && initials.size() <= 8 && initials.back() == '.' &&
                             std::all_of(initials.begin(), initials.end(), [](char c) {
                               return (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
                             });
    if (areInitials && a.find(',') == std::string::npos) a[sp] = ',';
    if (i > 0) out += i + 1 == list.size() ? " and " : ", ";
    out += a;
  }
  return out;
}

// GenBank's lines: a key in the first 12 columns, the value from column 13 on.
EntryHeader ReadGenBank(std::string_view header) {
  EntryHeader e;
  std::string key, sub;
  bool inFeatures = false;
  EachLine(header, [&](std::string_view line) {
    line = platform::TrimRight(line, "\r");
    if (line.empty()) return;
    const bool top = line[0] != ' ';
    const std::string_view head = Trim(line.substr(0, std::min<size_t>(12, line.size())));
    const std::string_view value = line.size() > 12 ? line.substr(12) : std::string_view();
    if (top) {
      key = std::string(head.substr(0, head.find(' ')));
      sub.clear();
      inFeatures = key == "FEATURES";
    } else if (!inFeatures && !head.empty()) {
      sub = std::string(head);
    }
    if (inFeatures) return;
    if (key == "LOCUS" && top) {
      const auto w = Words(line.substr(5));
      if (!w.empty()) e.name = std::string(w[0]);
      for (size_t i = 1; i < w.size(); ++i) {
        if ((w[i] == "bp" || w[i] == "aa") && i + 1 < w.size()) {
          std::string_view mol = w[i + 1];
          for (std::string_view strand : {"ss-", "ds-", "ms-"})
            if (mol.substr(0, 3) == strand) mol.remove_prefix(3);
          if (mol != "linear" && mol != "circular") e.molecule = std::string(mol);
        }
        if (w[i] == "circular") e.topology = Topology::Circular;
        if (w[i].size() == 3 && std::all_of(w[i].begin(), w[i].end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
            w[i] != "DNA" && w[i] != "RNA")
          e.division = std::string(w[i]);
        if (w[i].size() == 11 && w[i][2] == '-' && w[i][6] == '-') e.date = std::string(w[i]);
      }
    } else if (key == "DEFINITION") {
      Append(e.definition, value);
    } else if (key == "ACCESSION") {
      for (auto a : Words(value)) e.accessions.emplace_back(a);
    } else if (key == "VERSION" && top) {
      const auto w = Words(value);
      if (!w.empty()) e.version = std::string(w[0]);
    } else if (key == "KEYWORDS") {
      Append(e.keywords, value);
    } else if (key == "SOURCE") {
      if (sub == "ORGANISM" && !top && !head.empty()) Append(e.organism, value);
      else if (sub == "ORGANISM") Append(e.taxonomy, value);
      else Append(e.source, value);
    } else if (key == "REFERENCE") {
      if (top) {
        e.references.emplace_back();
        auto& r = e.references.back();
        const auto w = Words(value);
        if (!w.empty()) r.number = std::string(w[0]);
        // "(bases 1243 to 1266)"
        for (size_t i = 0; i + 3 < w.size(); ++i)
          if (w[i] == "(bases" && w[i + 2] == "to") {
            r.from = Number(w[i + 1]);
            r.to = Number(DropFinal(DropFinal(w[i + 3], ')'), ';'));
            break;
          }
        return;
      }
      auto& r = e.references.back();
      std::string* field = sub == "AUTHORS" ? &r.authors : sub == "CONSRTM" ? &r.consortium
                           : sub == "TITLE" ? &r.title : sub == "JOURNAL" ? &r.journal
                           : sub == "PUBMED" ? &r.pubmed : sub == "REMARK" ? &r.remark : nullptr;
      if (field) Append(*field, value);
    } else if (key == "COMMENT") {
      Append(e.comment, value);
    }
  });
  e.definition = std::string(DropFinal(e.definition, '.'));
  e.keywords = std::string(DropFinal(e.keywords, '.'));
  e.taxonomy = std::string(DropFinal(e.taxonomy, '.'));
  if (e.keywords == "") e.keywords.clear();
  return e;
}

// EMBL's lines: a two-letter code, three blanks, the value.
EntryHeader ReadEmbl(std::string_view header) {
  EntryHeader e;
  std::string date;
  int organisms = 0;
  std::string previousCode;
  EachLine(header, [&](std::string_view line) {
    line = platform::TrimRight(line, "\r");
    if (line.size() < 2) return;
    const std::string_view code = line.substr(0, 2);
    struct Previous {
      std::string& code;
      std::string_view now;
      ~Previous() { code = std::string(now); }
    } keep{previousCode, code};
    const std::string_view previous = previousCode;
    const std::string_view value = line.size() > 5 ? line.substr(5) : std::string_view();
    if (code == "ID") {
      // "J01636; SV 1; linear; genomic DNA; STD; PRO; 7477 BP." or the old
      // "ECLAC      standard; DNA; PRO; 7477 BP."
      std::vector<std::string> fields;
      size_t pos = 0;
      const std::string_view v = Trim(value);
      while (pos <= v.size()) {
        size_t semi = v.find(';', pos);
        if (semi == std::string_view::npos) semi = v.size();
        fields.emplace_back(Trim(v.substr(pos, semi - pos)));
        pos = semi + 1;
      }
      if (fields.empty()) return;
      const auto first = Words(fields[0]);
      if (!first.empty()) e.name = std::string(first[0]);
      const bool newForm = fields.size() >= 7 && fields[1].substr(0, 3) == "SV ";
      if (newForm) {
        e.version = e.name + "." + fields[1].substr(3);
        e.topology = fields[2] == "circular" ? Topology::Circular : Topology::Linear;
        e.molecule = fields[3];
        e.division = fields[5];
      } else if (fields.size() >= 3) {
        std::string mol = fields[1];
        if (mol.rfind("circular ", 0) == 0) {
          e.topology = Topology::Circular;
          mol = mol.substr(9);
        }
        e.molecule = mol;
        e.division = fields[2];
      }
    } else if (code == "AC") {
      for (auto a : Words(value, " ;\t")) e.accessions.emplace_back(a);
    } else if (code == "SV") {
      e.version = std::string(Trim(value));
    } else if (code == "DT") {
      const auto w = Words(value);
      if (!w.empty()) date = std::string(w[0]);  // the last one: last updated
    } else if (code == "DE") {
      Append(e.definition, value);
    } else if (code == "KW") {
      Append(e.keywords, value);
    } else if (code == "OS") {
      if (previous != "OS") ++organisms;
      if (organisms == 1) {
        std::string_view os = Trim(value);
        // "Homo sapiens (human)": the name in brackets is the common one.
        if (const size_t open = os.rfind(" ("); open != std::string_view::npos && os.back() == ')') {
          e.source = std::string(os.substr(open + 2, os.size() - open - 3));
          os = os.substr(0, open);
        }
        Append(e.organism, os);
      }
    } else if (code == "OC") {
      // A hybrid entry names several organisms: the first is the entry's.
      if (organisms <= 1) Append(e.taxonomy, value);
    } else if (code == "RN") {
      e.references.emplace_back();
      std::string_view n = DropFinal(Trim(value), ']');
      if (!n.empty() && n.front() == '[') n.remove_prefix(1);
      e.references.back().number = std::string(n);
    } else if (!e.references.empty() && (code == "RP" || code == "RX" || code == "RA" || code == "RG" ||
                                         code == "RT" || code == "RL" || code == "RC")) {
      auto& r = e.references.back();
      if (code == "RP") {
        const std::string_view v = Trim(value);
        const size_t dash = v.find('-');
        if (dash != std::string_view::npos && r.from == 0) {
          r.from = Number(v.substr(0, dash));
          r.to = Number(v.substr(dash + 1));
        }
      } else if (code == "RX") {
        const std::string_view v = Trim(value);
        if (v.substr(0, 7) == "PUBMED;") r.pubmed = std::string(DropFinal(v.substr(7), '.'));
      } else if (code == "RA") {
        Append(r.authors, value);
      } else if (code == "RG") {
        Append(r.consortium, value);
      } else if (code == "RT") {
        Append(r.title, value);
      } else if (code == "RL") {
        Append(r.journal, value);
      } else if (code == "RC") {
        Append(r.remark, value);
      }
    } else if (code == "CC") {
      Append(e.comment, value);
    }
  });
  e.definition = std::string(DropFinal(e.definition, '.'));
  e.keywords = std::string(DropFinal(e.keywords, '.'));
  e.taxonomy = std::string(DropFinal(e.taxonomy, '.'));
  e.date = date;
  for (auto& r : e.references) {
    r.authors = GenBankAuthors(DropFinal(r.authors, ';'));
    r.consortium = std::string(DropFinal(r.consortium, ';'));
    std::string_view t = DropFinal(r.title, ';');
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    r.title = std::string(t);
    r.journal = std::string(DropFinal(r.journal, '.'));
  }
  // EMBL's molecule words in GenBank's terms.
  if (e.molecule.find("RNA") != std::string::npos) e.molecule = e.molecule == "mRNA" ? "mRNA" : "RNA";
  else e.molecule = "DNA";
  e.division = GenBankDivision(e.division);
  return e;
}

// `text` in lines of at most `width` columns: the first after `first`, the rest after `next`,
// broken at a blank (dropped) or after a character of `breakAfter` where it can, hard where
// it cannot.
void Wrap(std::string& out, std::string_view text, std::string_view first, std::string_view next, size_t width,
          std::string_view breakAfter = " ") {
  const bool atBlanks = breakAfter.find(' ') != std::string_view::npos;
  std::string_view prefix = first;
  for (;;) {
    const size_t room = width > prefix.size() + 1 ? width - prefix.size() : 1;
    if (text.size() <= room) {
      out += prefix;
      out.append(text);
      out += kCrLf;
      return;
    }
    size_t take = 0, skip = 0;
    for (size_t i = room; i > 0; --i) {
      if (atBlanks && text[i] == ' ') {
        take = i;
        skip = 1;
        break;
      }
      if (text[i - 1] != ' ' && breakAfter.find(text[i - 1]) != std::string_view::npos) {
        take = i;
        break;
      }
    }
    if (take == 0) take = room;
    out += prefix;
    out.append(text.substr(0, take));
    out += kCrLf;
    text.remove_prefix(take + skip);
    prefix = next;
  }
}

// "NAME" of a LOCUS line: no blanks.
std::string LocusName(std::string name) {
  for (char& c : name)
    if (c == ' ' || c == '\t') c = '_';
  return name.empty() ? std::string("unnamed") : name;
}

void WriteGenBankHeader(const EntryHeader& e, size_t length, std::string& out) {
  // The columns of the LOCUS line: name from 13, length ending at 40, "bp" at 42, molecule
  // at 48, topology at 56, division at 65, date at 69.
  const std::string name = LocusName(e.name);
  std::string len = std::to_string(length);
  std::string line = "LOCUS       " + name;
  const size_t lenEnd = std::max<size_t>(40, line.size() + 1 + len.size());
  line.append(lenEnd - line.size() - len.size(), ' ');
  line += len + " bp    ";
  std::string mol = e.molecule.empty() ? "DNA" : e.molecule;
  mol.resize(std::max<size_t>(mol.size(), 8), ' ');
  line += mol + (e.topology == Topology::Circular ? "circular " : "linear   ");
  line += (e.division.empty() ? std::string("UNA") : e.division) + " " + (e.date.empty() ? Today() : e.date);
  out += line;
  out += kCrLf;
  const std::string_view blank = "            ";
  Wrap(out, e.definition.empty() ? std::string(".") : e.definition + ".", "DEFINITION  ", blank, 79);
  std::string acc;
  for (const auto& a : e.accessions) Append(acc, a);
  Wrap(out, acc.empty() ? name : acc, "ACCESSION   ", blank, 79);
  if (!e.version.empty()) Wrap(out, e.version, "VERSION     ", blank, 79);
  Wrap(out, e.keywords.empty() ? std::string(".") : e.keywords + ".", "KEYWORDS    ", blank, 79);
  const std::string organism = e.organism.empty() ? std::string(".") : e.organism;
  Wrap(out, e.source.empty() ? organism : e.source, "SOURCE      ", blank, 79);
  Wrap(out, organism, "  ORGANISM  ", blank, 79);
  if (!e.taxonomy.empty()) Wrap(out, e.taxonomy + ".", blank, blank, 79);
  for (size_t i = 0; i < e.references.size(); ++i) {
    const auto& r = e.references[i];
    std::string head = (r.number.empty() ? std::to_string(i + 1) : r.number);
    if (r.from > 0) head.append(std::max<size_t>(1, 3 - head.size()), ' ') += "(bases " + std::to_string(r.from) +
                                                                            " to " + std::to_string(r.to) + ")";
    Wrap(out, head, "REFERENCE   ", blank, 79);
    if (!r.authors.empty()) Wrap(out, r.authors, "  AUTHORS   ", blank, 79);
    if (!r.consortium.empty()) Wrap(out, r.consortium, "  CONSRTM   ", blank, 79);
    if (!r.title.empty()) Wrap(out, r.title, "  TITLE     ", blank, 79);
    Wrap(out, r.journal.empty() ? std::string("Unpublished") : r.journal, "  JOURNAL   ", blank, 79);
    if (!r.pubmed.empty()) Wrap(out, r.pubmed, "   PUBMED   ", blank, 79);
    if (!r.remark.empty()) Wrap(out, r.remark, "  REMARK    ", blank, 79);
  }
  if (!e.comment.empty()) Wrap(out, e.comment, "COMMENT     ", blank, 79);
  out += "FEATURES             Location/Qualifiers";
  out += kCrLf;
  out += WriteFeatureTable(e.features, SeqFormat::GenBank);
  out += "ORIGIN      ";
  out += kCrLf;
}

void WriteEmblHeader(const EntryHeader& e, size_t length, std::string& out) {
  const std::string primary = e.accessions.empty() ? LocusName(e.name) : e.accessions.front();
  std::string sv = "1";
  if (const size_t dot = e.version.rfind('.'); dot != std::string::npos) sv = e.version.substr(dot + 1);
  std::string mol = e.molecule.empty() || e.molecule == "DNA" ? "genomic DNA" : e.molecule;
  // The source feature's /mol_type says it best.
  for (const auto& f : e.features)
    if (f.key == "source")
      if (const std::string* m = f.Qualifier("mol_type")) {
        mol = *m;
        break;
      }
  out += "ID   " + primary + "; SV " + sv + "; " + (e.topology == Topology::Circular ? "circular" : "linear") +
         "; " + mol + "; STD; " + EmblDivision(e.division) + "; " + std::to_string(length) + " BP.";
  out += kCrLf;
  const std::string_view xx = "XX\r\n";
  out += xx;
  std::string acc;
  for (const auto& a : e.accessions) Append(acc, a + ";");
  Wrap(out, acc.empty() ? primary + ";" : acc, "AC   ", "AC   ", 80);
  out += xx;
  if (!e.date.empty()) {
    out += "DT   " + e.date;
    out += kCrLf;
    out += xx;
  }
  Wrap(out, e.definition.empty() ? std::string(".") : e.definition + ".", "DE   ", "DE   ", 80);
  out += xx;
  Wrap(out, e.keywords.empty() ? std::string(".") : e.keywords + ".", "KW   ", "KW   ", 80);
  out += xx;
  if (!e.organism.empty()) {
    std::string os = e.organism;
    // The common name in brackets, as EMBL writes it, when SOURCE holds no more than that.
    const std::string common(DropFinal(e.source, '.'));
    if (!common.empty() && common != e.organism && common.find_first_of("()") == std::string::npos &&
        common.rfind(e.organism, 0) != 0)
      os += " (" + common + ")";
    Wrap(out, os, "OS   ", "OS   ", 80);
    if (!e.taxonomy.empty()) Wrap(out, e.taxonomy + ".", "OC   ", "OC   ", 80);
    out += xx;
  }
  for (size_t i = 0; i < e.references.size(); ++i) {
    const auto& r = e.references[i];
    out += "RN   [" + (r.number.empty() ? std::to_string(i + 1) : r.number) + "]";
    out += kCrLf;
    if (!r.remark.empty()) Wrap(out, r.remark, "RC   ", "RC   ", 80);
    if (r.from > 0) {
      out += "RP   " + std::to_string(r.from) + "-" + std::to_string(r.to);
      out += kCrLf;
    }
    if (!r.pubmed.empty()) {
      out += "RX   PUBMED; " + r.pubmed + ".";
      out += kCrLf;
    }
    if (!r.consortium.empty()) Wrap(out, r.consortium + ";", "RG   ", "RG   ", 80);
    Wrap(out, EmblAuthors(r.authors) + ";", "RA   ", "RA   ", 80);
    Wrap(out, r.title.empty() ? std::string(";") : "\"" + r.title + "\";", "RT   ", "RT   ", 80);
    Wrap(out, r.journal.empty() ? std::string("Unpublished.") : r.journal + ".", "RL   ", "RL   ", 80);
    out += xx;
  }
  if (!e.comment.empty()) {
    Wrap(out, e.comment, "CC   ", "CC   ", 80);
    out += xx;
  }
  out += "FH   Key             Location/Qualifiers\r\nFH\r\n";
  out += WriteFeatureTable(e.features, SeqFormat::Embl);
  out += xx;
  out += "SQ   Sequence " + std::to_string(length) + " BP;";
  out += kCrLf;
}

// How often each letter occurs, either case counted together.
struct LetterCounts {
  size_t counts[256] = {};
  explicit LetterCounts(std::string_view sequence) {
    for (unsigned char c : sequence) ++counts[c];
  }
  size_t operator()(char lower) const {
    return counts[static_cast<unsigned char>(lower)] + counts[static_cast<unsigned char>(lower - 'a' + 'A')];
  }
};

// The SQ line of `sequence`: its length and letters counted as EMBL counts them.
std::string SqLine(std::string_view sequence) {
  const LetterCounts n(sequence);
  const size_t a = n('a'), c = n('c'), g = n('g'), t = n('t') + n('u');
  return "SQ   Sequence " + std::to_string(sequence.size()) + " BP; " + std::to_string(a) + " A; " +
         std::to_string(c) + " C; " + std::to_string(g) + " G; " + std::to_string(t) + " T; " +
         std::to_string(sequence.size() - a - c - g - t) + " other;";
}

// "BASE COUNT     1510 a   1797 c   1897 g   1271 t": the first figure right-aligned in 9
// columns, the others in 7.
std::string BaseCountLine(std::string_view sequence) {
  const LetterCounts n(sequence);
  auto field = [](size_t count, char letter, size_t width) {
    const std::string s = std::to_string(count);
    return std::string(s.size() < width ? width - s.size() : 0, ' ') + s + " " + letter;
  };
  return "BASE COUNT" + field(n('a'), 'a', 9) + field(n('c'), 'c', 7) + field(n('g'), 'g', 7) + field(n('t'), 't', 7);
}

}  // namespace

EntryHeader ReadEntryHeader(std::string_view header, SeqFormat format) {
  EntryHeader e;
  if (format == SeqFormat::GenBank) e = ReadGenBank(header);
  else if (IsEmbl(format)) e = ReadEmbl(header);
  else if (format == SeqFormat::Fasta || format == SeqFormat::Fastq) {
    // A FASTQ read's "@" line names it as a defline does.
    std::string_view defline = Trim(header.substr(0, header.find('\n')));
    if (!defline.empty() && (defline.front() == '>' || defline.front() == '@')) defline.remove_prefix(1);
    e.topology = ReadFastaTopology(defline);
    const size_t blank = defline.find_first_of(" \t");
    e.name = std::string(defline.substr(0, blank));
    if (blank != std::string_view::npos) {
      std::string rest(Trim(defline.substr(blank)));
      // The topology tag is the program's own; it goes back into the topology.
      if (const size_t tag = rest.find("[topology="); tag != std::string::npos) {
        const size_t close = rest.find(']', tag);
        rest.erase(tag, close == std::string::npos ? std::string::npos : close - tag + 1);
        rest = std::string(Trim(rest));
      }
      e.definition = rest;
    }
  }
  if (IsEntry(format)) e.features = ReadFeatures(header, format);
  return e;
}

std::string WriteFeatureTable(const std::vector<Feature>& features, SeqFormat format) {
  const bool embl = IsEmbl(format);
  const std::string next = embl ? "FT                   " : "                     ";
  const size_t width = embl ? 80 : 79;
  std::string out;
  for (const auto& f : features) {
    std::string first = (embl ? "FT   " : "     ") + f.key;
    first.resize(std::max<size_t>(first.size() + 1, 21), ' ');
    std::string location;
    for (char c : f.location)
      if (c != ' ') location += c;
    Wrap(out, location, first, next, width, ",");
    for (size_t i = 0; i < f.qualifiers.size(); ++i) {
      const auto& [name, value] = f.qualifiers[i];
      std::string text = "/" + name;
      switch (f.FormOf(i)) {
        case QualifierForm::Flag: break;
        case QualifierForm::Bare: text += "=" + value; break;
        case QualifierForm::Quoted:
          text += "=\"";
          for (char c : value) {
            text += c;
            if (c == '"') text += '"';
          }
          text += '"';
          break;
      }
      // A protein wraps anywhere: its reader joins it without blanks.
      Wrap(out, text, next, next, width, name == "translation" ? "" : " ");
    }
  }
  return out;
}

std::string WriteEntryHeader(const EntryHeader& entry, SeqFormat format, size_t length) {
  std::string out;
  if (format == SeqFormat::GenBank) {
    WriteGenBankHeader(entry, length, out);
  } else if (IsEmbl(format)) {
    WriteEmblHeader(entry, length, out);
  } else if (format == SeqFormat::Fasta) {
    std::string defline = ">" + (entry.name.empty() ? std::string("unnamed") : LocusName(entry.name));
    if (!entry.definition.empty()) defline += " " + entry.definition;
    if (entry.topology == Topology::Circular) defline += " [topology=circular]";
    out = defline;
    out += kCrLf;
  }
  return out;
}

std::string TranslateHeader(std::string_view header, SeqFormat from, SeqFormat to, const std::string& fallbackName,
                            Topology topology, size_t length) {
  if (to == SeqFormat::Staden) return std::string(header);  // bare letters write no header
  EntryHeader e = ReadEntryHeader(header, from);
  if (e.name.empty()) {
    e.name = fallbackName.substr(0, fallbackName.find('.'));
    if (e.name.empty()) e.name = fallbackName;
  }
  e.topology = topology;
  // A FASTA record is named as the entry is: by its LOCUS or ID name.
  return WriteEntryHeader(e, to, length);
}

std::string ReplaceFeatureTable(std::string_view header, SeqFormat format, const std::vector<Feature>& features) {
  if (!IsEntry(format)) return std::string(header);
  const std::string table = WriteFeatureTable(features, format);
  const bool embl = IsEmbl(format);
  std::string out;
  bool written = false, inTable = false;
  EachLine(header, [&](std::string_view line) {
    const std::string_view bare = platform::TrimRight(line, "\r");
    if (embl) {
      if (bare.substr(0, 2) == "FT") {
        if (!written) out += table;
        written = true;
        return;
      }
      // No table yet: it goes before the sequence line, under its own heading.
      if (!written && bare.substr(0, 2) == "SQ") {
        out += "FH   Key             Location/Qualifiers\r\nFH\r\n" + table + "XX\r\n";
        written = true;
      }
    } else {
      if (inTable && !bare.empty() && bare[0] == ' ') return;
      if (inTable) {
        out += table;
        inTable = false;
        written = true;
      }
      if (bare.substr(0, 8) == "FEATURES") inTable = true;
      if (!written && !inTable && (bare.substr(0, 10) == "BASE COUNT" || bare.substr(0, 6) == "ORIGIN" ||
                                   bare.substr(0, 6) == "CONTIG")) {
        out += "FEATURES             Location/Qualifiers\r\n" + table;
        written = true;
      }
    }
    out.append(line);
    out += kCrLf;  // the reader ends every header line so
  });
  if (inTable) out += table;
  return out;
}

std::string StateLength(std::string header, SeqFormat format, std::string_view sequence) {
  if (!IsEntry(format)) return header;
  const size_t length = sequence.size();
  // The number before "bp" or "BP." on the first line.
  const size_t firstEnd = std::min(header.find('\n'), header.size());
  const std::string_view first(header.data(), firstEnd);
  const std::string_view unit = format == SeqFormat::GenBank ? " bp" : " BP.";
  size_t at = first.find(unit);
  if (format == SeqFormat::GenBank && at == std::string_view::npos) at = first.find(" aa");
  if (at != std::string_view::npos) {
    size_t begin = at;
    while (begin > 0 && first[begin - 1] >= '0' && first[begin - 1] <= '9') --begin;
    const std::string want = std::to_string(length);
    if (begin < at && first.substr(begin, at - begin) != want) {
      const size_t had = at - begin;
      // GenBank's number is right-aligned in its column: the blanks before it give or take.
      size_t from = begin;
      if (format == SeqFormat::GenBank && want.size() > had) {
        size_t grow = want.size() - had;
        while (grow > 0 && from > 1 && header[from - 1] == ' ' && header[from - 2] == ' ') {
          --from;
          --grow;
        }
        header.replace(from, at - from, want);
      } else if (format == SeqFormat::GenBank && want.size() < had) {
        header.replace(begin, had, std::string(had - want.size(), ' ') + want);
      } else {
        header.replace(begin, had, want);
      }
    }
  }
  // EMBL's SQ line and GenBank's BASE COUNT count the letters: counted again when they differ.
  const std::string_view mark = format == SeqFormat::GenBank ? "BASE COUNT" : "SQ   ";
  for (size_t pos = 0; pos < header.size();) {
    size_t end = header.find('\n', pos);
    if (end == std::string::npos) end = header.size();
    std::string_view line(header.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, mark.size()) == mark) {
      const std::string fresh = format == SeqFormat::GenBank ? BaseCountLine(sequence) : SqLine(sequence);
      // Only a line whose figures are wrong is made again, so a true one keeps its bytes.
      const auto w = Words(line);
      const bool stated = format == SeqFormat::GenBank
                              ? Words(fresh) == w
                              : (w.size() >= 3 && w[2] == std::to_string(length) && w.size() <= 4) || Words(fresh) == w;
      if (!stated) header.replace(pos, line.size(), fresh);
      break;
    }
    pos = end + 1;
  }
  return header;
}

}  // namespace helixor
