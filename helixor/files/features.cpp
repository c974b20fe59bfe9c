#include "helixor/files/features.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

#include "helixor/core/sequence_tables.h"
#include "helixor/files/sequence_formats.h"
#include "platform/text_rules.h"

namespace helixor {

size_t Feature::Start() const {
  size_t s = std::numeric_limits<size_t>::max();
  for (const auto& r : ranges) s = std::min(s, r.start);
  return ranges.empty() ? 0 : s;
}

size_t Feature::End() const {
  size_t e = 0;
  for (const auto& r : ranges) e = std::max(e, r.end);
  return e;
}

Strand Feature::FeatureStrand() const {
  if (ranges.empty()) return Strand::None;
  const Strand first = ranges.front().strand;
  for (const auto& r : ranges)
    if (r.strand != first) return Strand::None;
  return first;
}

const std::string* Feature::Qualifier(std::string_view name) const {
  for (const auto& [n, v] : qualifiers)
    if (n == name) return &v;
  return nullptr;
}

QualifierForm Feature::FormOf(size_t index) const {
  return index < forms.size() ? forms[index] : QualifierForm::Quoted;
}

void Feature::AddQualifier(std::string name, std::string value, QualifierForm form) {
  forms.resize(qualifiers.size(), QualifierForm::Quoted);
  qualifiers.emplace_back(std::move(name), std::move(value));
  forms.push_back(form);
}

void Feature::PartsChanged() {
  ranges.clear();
  for (const auto& p : parts)
    if (!p.Remote()) ranges.push_back(p);
  location = FormatLocation(parts, order);
  readable = !parts.empty();
}

bool Feature::HasRemoteParts() const {
  return std::any_of(parts.begin(), parts.end(), [](const FeatureRange& p) { return p.Remote(); });
}

std::string Feature::Name() const {
  for (std::string_view n : {"gene", "label", "product", "locus_tag", "note"})
    if (const auto* v = Qualifier(n)) return *v;
  return {};
}

std::string Feature::Label() const {
  // An empty value names nothing: the next qualifier is asked.
  for (std::string_view n : {"label", "gene", "product", "standard_name", "note"})
    if (const auto* v = Qualifier(n); v && !v->empty()) return *v;
  return {};
}

const char* StrandText(Strand strand) {
  switch (strand) {
    case Strand::Forward: return "+";
    case Strand::Reverse: return "-";
    case Strand::None: break;
  }
  return ".";
}

namespace {

// Recursive descent over a location with its blanks removed.
class LocationParser {
 public:
  LocationParser(std::string_view text, size_t circularLength) : text_(text), circularLength_(circularLength) {}

  bool Parse(std::vector<FeatureRange>& out, bool& order) {
    order = false;
    if (!Location(out, order, 0)) return false;
    return pos_ == text_.size();
  }

 private:
  struct Pos {
    size_t value = 0;
    bool before = false, after = false;  // "<", ">"
    size_t within = 0;                   // b - a of "(a.b)"
    bool uncertain = false;
  };

  bool Eat(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Number(size_t& value) {
    const char* first = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) return false;
    pos_ += static_cast<size_t>(end - first);
    return true;
  }

  // A base position: "12", "<12", ">12" or "(10.14)". `low` picks which end of an
  // uncertain "(a.b)" stands for it, as the reference reader does.
  bool Position(Pos& p, bool low) {
    if (Eat("<")) p.before = true;
    else if (Eat(">")) p.after = true;
    if (Eat("(")) {
      size_t a = 0, b = 0;
      if (!Number(a) || !Eat(".") || !Number(b) || !Eat(")") || b < a) return false;
      p.value = low ? a : b;
      p.within = b - a;
      p.uncertain = true;
      return true;
    }
    return Number(p.value);
  }

  // "ACC.1:" in front of a range: the part lies in another entry.
  std::string Accession() {
    size_t i = pos_;
    if (i >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[i]))) return {};
    while (i < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_' ||
                                text_[i] == '.'))
      ++i;
    if (i >= text_.size() || text_[i] != ':' || i == pos_) return {};
    std::string acc(text_.substr(pos_, i - pos_));
    pos_ = i + 1;
    return acc;
  }

  bool Range(std::vector<FeatureRange>& out) {
    FeatureRange r;
    r.remote = Accession();
    Pos a;
    if (!Position(a, true) || a.value == 0) return false;
    if (!a.uncertain && !a.before && !a.after && Eat("^")) {
      size_t second = 0;
      if (!Number(second)) return false;
      // Between two bases: the site lies after base `first`, zero letters long. The second
      // is the next base, or base 1 over the origin.
      if (second != a.value + 1 && second != 1) return false;
      r.start = r.end = a.value;
      r.between = true;
      r.betweenWraps = second != a.value + 1;
      out.push_back(r);
      return true;
    }
    Pos b = a;
    if (Eat("..")) {
      b = Pos{};
      if (!Position(b, false)) return false;
    }
    if (b.value < a.value) {
      // Over the origin of a circular entry, as plasmid editors write it: two parts, as the
      // reference reader makes them.
      if (circularLength_ == 0 || a.value > circularLength_ || false) return false;
      FeatureRange tail = r;
      tail.start = a.value - 1;
      tail.end = circularLength_;
      tail.fuzzyStart = a.before || a.uncertain || a.after;
      tail.fuzzyStartIsAfter = a.after;
      tail.startWithin = a.within;
      out.push_back(tail);
      r.start = 0;
      r.end = b.value;
      r.fuzzyEnd = b.after || b.uncertain || b.before;
      r.fuzzyEndIsBefore = b.before;
      r.endWithin = b.within;
      out.push_back(r);
      return true;
    }
    r.start = a.value - 1;
    r.end = b.value;
    r.fuzzyStart = a.before || a.uncertain || a.after;
    r.fuzzyStartIsAfter = a.after;
    r.startWithin = a.within;
    r.fuzzyEnd = b.after || b.uncertain || b.before;
    r.fuzzyEndIsBefore = b.before;
    r.endWithin = b.within;
    out.push_back(r);
    return true;
  }

  bool List(std::vector<FeatureRange>& out, bool& order, int depth) {
    do {
      if (!Location(out, order, depth + 1)) return false;
    } while (Eat(","));
    return Eat(")");
  }

  bool Location(std::vector<FeatureRange>& out, bool& order, int depth) {
    if (depth > 32) return false;
    if (Eat("complement(")) {
      std::vector<FeatureRange> inner;
      if (!Location(inner, order, depth + 1) || !Eat(")")) return false;
      std::reverse(inner.begin(), inner.end());
      for (auto& r : inner) r.strand = r.strand == Strand::Reverse ? Strand::Forward : Strand::Reverse;
      out.insert(out.end(), inner.begin(), inner.end());
      return true;
    }
    if (Eat("join(")) return List(out, order, depth);
    if (Eat("order(")) {
      order = true;
      return List(out, order, depth);
    }
    return Range(out);
  }

  std::string_view text_;
  size_t circularLength_ = 0;
  size_t pos_ = 0;
};

// One end of a range as written: "12", "<12", ">12" or "(10.12)".
void AppendPosition(std::string& out, size_t value, bool fuzzy, bool other, size_t within, bool low) {
  if (fuzzy && within > 0) {
    const size_t a = low ? value : value - within;
    out += '(' + std::to_string(a) + '.' + std::to_string(a + within) + ')';
    return;
  }
  if (fuzzy) out += (low != other) ? '<' : '>';
  out += std::to_string(value);
}

void AppendRange(std::string& out, const FeatureRange& r) {
  if (r.Remote()) out += r.remote + ':';
  if (r.between) {
    out += std::to_string(r.start) + '^' + std::to_string(r.betweenWraps ? 1 : r.start + 1);
    return;
  }
  AppendPosition(out, r.start + 1, r.fuzzyStart, r.fuzzyStartIsAfter, r.startWithin, true);
  // One base, written without "..": both ends told by one position.
  if (r.end == r.start + 1 && r.fuzzyStart == r.fuzzyEnd && r.startWithin == 0 && r.endWithin == 0 &&
      (!r.fuzzyStart || r.fuzzyStartIsAfter != r.fuzzyEndIsBefore))
    return;
  out += "..";
  AppendPosition(out, r.end, r.fuzzyEnd, r.fuzzyEndIsBefore, r.endWithin, false);
}

// Each header line without its line end. Only LF ends a header line here: a lone CR stays.
template <typename F>
void EachLine(std::string_view text, F f) {
  platform::ForEachLine(text, f, platform::LineEnds::LfOnly);
}

// Whether a quoted value (opening quote included) has reached its closing quote: it ends in
// an odd run of quotes, as "" inside stands for one. A stray quote inside a value then does
// not swallow the lines after it, as it would by counting.
bool ClosesQuote(std::string_view v) {
  size_t run = 0;
  for (size_t i = v.size(); i > 1 && v[i - 1] == '"'; --i) ++run;
  return run % 2 == 1;
}

// Collects the feature lines, already cut to the GenBank columns (key at 5, rest at 21).
class TableBuilder {
 public:
  explicit TableBuilder(size_t circularLength) : circularLength_(circularLength) {}
  void Line(std::string_view line) {
    // A key in its column begins a feature even after a value whose quote never closed.
    if (line.size() > 5 && line.substr(0, 5) == "     " && line[5] != ' ') {
      Finish();
      std::string_view rest = line.substr(5);
      const size_t blank = rest.find(' ');
      current_.emplace();
      current_->key = std::string(rest.substr(0, blank));
      if (blank != std::string_view::npos) current_->location = std::string(platform::Trim(rest.substr(blank), " "));
      inLocation_ = true;
      return;
    }
    if (!current_) return;
    std::string_view body = platform::Trim(line, " ");
    if (!openQuote_ && !body.empty() && body.front() == '/') {
      inLocation_ = false;
      body.remove_prefix(1);
      const size_t eq = body.find('=');
      std::string name(body.substr(0, eq));
      std::string value = eq == std::string_view::npos ? std::string() : std::string(body.substr(eq + 1));
      openQuote_ = !value.empty() && value.front() == '"' && !ClosesQuote(value);
      const QualifierForm form = eq == std::string_view::npos ? QualifierForm::Flag
                                 : !value.empty() && value.front() == '"' ? QualifierForm::Quoted
                                                                          : QualifierForm::Bare;
      current_->AddQualifier(std::move(name), std::move(value), form);
      return;
    }
    if (inLocation_) {
      current_->location += body;
      return;
    }
    if (current_->qualifiers.empty() || body.empty()) return;  // a blank line adds nothing
    auto& [name, value] = current_->qualifiers.back();
    // Sequences wrap without a break; prose wraps at a word.
    if (name != "translation" && !value.empty()) value += ' ';
    value += body;
    if (openQuote_ && ClosesQuote(value)) openQuote_ = false;
  }

  std::vector<Feature> Done() {
    Finish();
    return std::move(features_);
  }

 private:
  static std::string Unquote(const std::string& v) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
    std::string out;
    out.reserve(v.size() - 2);
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      out += v[i];
      if (v[i] == '"' && v[i + 1] == '"') ++i;
    }
    return out;
  }

  void Finish() {
    if (!current_) return;
    Feature& f = *current_;
    std::string loc;
    for (char c : f.location)
      if (c != ' ') loc += c;
    f.readable = ParseLocation(loc, f.ranges, f.order, &f.parts, circularLength_);
    if (!f.readable) {
      f.ranges.clear();
      f.parts.clear();
    }
    for (auto& q : f.qualifiers) q.second = Unquote(q.second);
    features_.push_back(std::move(f));
    current_.reset();
    openQuote_ = false;
  }

  size_t circularLength_ = 0;
  std::vector<Feature> features_;
  std::optional<Feature> current_;
  bool inLocation_ = false;
  bool openQuote_ = false;
};

}  // namespace

bool ParseLocation(std::string_view text, std::vector<FeatureRange>& ranges, bool& order,
                   std::vector<FeatureRange>* parts, size_t circularLength) {
  ranges.clear();
  std::vector<FeatureRange> all;
  const bool ok = LocationParser(text, circularLength).Parse(all, order);
  if (parts) *parts = all;
  if (!ok) {
    if (parts) parts->clear();
    return false;
  }
  for (auto& p : all)
    if (!p.Remote()) ranges.push_back(std::move(p));
  // A location wholly in other entries has nothing here to show.
  return true;
}

std::string FormatLocation(const std::vector<FeatureRange>& parts, bool order) {
  if (parts.empty()) return {};
  const bool allReverse =
      std::all_of(parts.begin(), parts.end(), [](const FeatureRange& p) { return p.strand == Strand::Reverse; });
  std::string out;
  auto list = [&](auto first, auto last, bool flip) {
    bool comma = false;
    for (auto it = first; it != last; ++it) {
      if (comma) out += ',';
      comma = true;
      const bool rev = (it->strand == Strand::Reverse) != flip;
      if (rev) out += "complement(";
      AppendRange(out, *it);
      if (rev) out += ')';
    }
  };
  const char* word = order ? "order(" : "join(";
  if (parts.size() == 1) {
    list(parts.begin(), parts.end(), false);
  } else if (allReverse) {
    // complement(join(...)) lists the pieces along the forward strand.
    out += "complement(";
    out += word;
    list(parts.rbegin(), parts.rend(), true);
    out += "))";
  } else {
    out += word;
    list(parts.begin(), parts.end(), false);
    out += ')';
  }
  return out;
}

size_t HeaderLength(std::string_view header, SeqFormat format) {
  if (FormatInfo(format).recognition == Recognition::Otherwise) return 0;
  std::string_view first = header.substr(0, header.find('\n'));
  std::string_view previous;
  size_t pos = 0;
  while (pos < first.size()) {
    const size_t start = first.find_first_not_of(" ;\r\t", pos);
    if (start == std::string_view::npos) break;
    size_t end = first.find_first_of(" ;\r\t", start);
    if (end == std::string_view::npos) end = first.size();
    const std::string_view word = first.substr(start, end - start);
    if (word == "bp" || word == "BP." || word == "BP" || word == "aa" || word == "AA.") {
      size_t value = 0;
      const auto [p, error] = std::from_chars(previous.data(), previous.data() + previous.size(), value);
      if (error == std::errc() && p == previous.data() + previous.size()) return value;
    }
    previous = word;
    pos = end;
  }
  return 0;
}

std::vector<Feature> ReadFeatures(std::string_view header, SeqFormat format) {
  TableBuilder table(HeaderSaysCircular(header, format) ? HeaderLength(header, format) : 0);
  const FeatureLines lines = FormatInfo(format).features;
  if (lines == FeatureLines::FeaturesSection) {
    bool inTable = false;
    EachLine(header, [&](std::string_view line) {
      if (!inTable) {
        inTable = line.substr(0, 8) == "FEATURES";
        return true;
      }
      if (!line.empty() && line[0] != ' ') return false;  // the next section
      table.Line(line);
      return true;
    });
  } else if (lines == FeatureLines::FtLines) {
    std::string shifted;
    EachLine(header, [&](std::string_view line) {
      if (line.substr(0, 2) == "FT") {
        shifted.assign("  ");
        shifted.append(line.substr(std::min<size_t>(2, line.size())));
        table.Line(shifted);
      }
      return true;
    });
  }
  return table.Done();
}

bool HeaderSaysCircular(std::string_view header, SeqFormat format) {
  if (FormatInfo(format).recognition == Recognition::Otherwise) return false;  // bare letters: no header
  std::string_view first = header.substr(0, header.find('\n'));
  size_t pos = 0;
  while (pos < first.size()) {
    const size_t start = first.find_first_not_of(" ;\r\t", pos);
    if (start == std::string_view::npos) break;
    size_t end = first.find_first_of(" ;\r\t", start);
    if (end == std::string_view::npos) end = first.size();
    if (first.substr(start, end - start) == "circular") return true;
    pos = end;
  }
  return false;
}

std::string FeatureSequence(const Feature& feature, std::string_view sequence) {
  std::string out;
  for (const auto& r : feature.ranges) {
    const size_t s = std::min(r.start, sequence.size());
    const size_t e = std::min(r.end, sequence.size());
    if (e <= s) continue;
    std::string piece(sequence.substr(s, e - s));
    if (r.strand == Strand::Reverse) ReverseComplement(piece);
    out += piece;
  }
  return out;
}

}  // namespace helixor
