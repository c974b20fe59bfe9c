#include "helixor/files/features.h"

#include <algorithm>
#include <array>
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

std::string Feature::Name() const {
  static constexpr std::array<std::string_view, 5> kNames = {"gene", "label", "product", "locus_tag",
                                                             "note"};
  for (auto n : kNames)
    if (const auto* v = Qualifier(n)) return *v;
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
  explicit LocationParser(std::string_view text) : text_(text) {}

  bool Parse(std::vector<FeatureRange>& out, bool& order) {
    order = false;
    if (!Location(out, order, 0)) return false;
    return pos_ == text_.size();
  }

 private:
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
  // uncertain "(a.b)" stands for it.
  bool Position(size_t& value, bool& fuzzyLow, bool& fuzzyHigh, bool low) {
    if (Eat("<")) fuzzyLow = true;
    else if (Eat(">")) fuzzyHigh = true;
    if (Eat("(")) {
      size_t a = 0, b = 0;
      if (!Number(a) || !Eat(".") || !Number(b) || !Eat(")")) return false;
      value = low ? a : b;
      (low ? fuzzyLow : fuzzyHigh) = true;
      return true;
    }
    return Number(value);
  }

  bool Range(std::vector<FeatureRange>& out) {
    FeatureRange r;
    size_t first = 0;
    bool lowA = false, highA = false;
    if (!Position(first, lowA, highA, true) || first == 0) return false;
    if (Eat("^")) {
      size_t second = 0;
      if (!Number(second)) return false;
      // Between two bases: the site lies after base `first`, zero letters long.
      r.start = r.end = first;
      r.between = true;
      out.push_back(r);
      return true;
    }
    size_t last = first;
    bool lowB = false, highB = false;
    if (Eat("..")) {
      if (!Position(last, lowB, highB, false)) return false;
    } else {
      lowB = lowA;
      highB = highA;
    }
    if (last < first) return false;  // a range over the origin is not read here
    r.start = first - 1;
    r.end = last;
    r.fuzzyStart = lowA;
    r.fuzzyEnd = highB;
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
  size_t pos_ = 0;
};

// Each header line without its line end. Only LF ends a header line here: a lone CR stays.
template <typename F>
void EachLine(std::string_view text, F f) {
  platform::ForEachLine(text, f, platform::LineEnds::LfOnly);
}

size_t CountQuotes(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '"')); }

// Collects the feature lines, already cut to the GenBank columns (key at 5, rest at 21).
class TableBuilder {
 public:
  void Line(std::string_view line) {
    if (line.size() > 5 && line.substr(0, 5) == "     " && line[5] != ' ' && !openQuote_) {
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
      openQuote_ = CountQuotes(value) % 2 == 1;
      current_->qualifiers.emplace_back(std::move(name), std::move(value));
      return;
    }
    if (inLocation_) {
      current_->location += body;
      return;
    }
    if (current_->qualifiers.empty()) return;
    auto& [name, value] = current_->qualifiers.back();
    // Sequences wrap without a break; prose wraps at a word.
    if (name != "translation" && !value.empty()) value += ' ';
    value += body;
    if (CountQuotes(body) % 2 == 1) openQuote_ = !openQuote_;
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
    f.readable = ParseLocation(loc, f.ranges, f.order);
    if (!f.readable) f.ranges.clear();
    for (auto& q : f.qualifiers) q.second = Unquote(q.second);
    features_.push_back(std::move(f));
    current_.reset();
    openQuote_ = false;
  }

  std::vector<Feature> features_;
  std::optional<Feature> current_;
  bool inLocation_ = false;
  bool openQuote_ = false;
};

}  // namespace

bool ParseLocation(std::string_view text, std::vector<FeatureRange>& ranges, bool& order) {
  ranges.clear();
  return LocationParser(text).Parse(ranges, order);
}

std::vector<Feature> ReadFeatures(std::string_view header, SeqFormat format) {
  TableBuilder table;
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
