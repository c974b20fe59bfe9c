/*
 * Tells the read-only layouts by their content and decodes them whole into records. Each Is
 * function answers yes or no; the matching Decode function counts on that answer, walks the bytes
 * line by line (packet by packet for SnapGene) and fills a DecodedFile. Finished records pass
 * through Add or Settle, which let go of letters and header except for the kept record. A decoder
 * that cannot go on sets `failure` and returns, possibly with earlier records already added. Lines
 * and words are views into `bytes`, which must stay valid until the call returns.
 */
#include "helixor/files/sequence_readers.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace helixor::layouts {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool StartsWith(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && text.compare(0, word.size(), word) == 0;
}

// ASCII ranges rather than std::isalpha, which depends on the locale and is undefined for a
// negative char.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

// Lines ending in LF, CR LF or CR, with their numbers for messages.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
  // At the end it returns false and leaves `line` as it was, which IsIntelliGenetics relies on.
  // The last line needs no line end, and a line end closing the file does not add an empty line.
  bool Next(std::string_view& line) {
    if (pos_ >= bytes_.size()) return false;
    // The LF first, then a CR before it: two quick searches rather than one slow one. The LF
    // found is kept, so a file of CR line ends is searched for one only once.
    const char* from = bytes_.data() + pos_;
    const size_t rest = bytes_.size() - pos_;
    // In "a\rb\rc\n" the LF at 5 is found for the first line and reused for the next two; only a
    // kept LF that lies behind pos_ is searched for again.
    if (!lfKnown_ || (lf_ != kNone && lf_ < pos_)) {
      lfKnown_ = true;
      const void* lf = std::memchr(from, '\n', rest);
      lf_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes_.data()) : kNone;
    }
    const size_t upTo = lf_ == kNone ? rest : lf_ - pos_;
    const void* cr = std::memchr(from, '\r', upTo);
    const size_t end = pos_ + (cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : upTo);
    line = bytes_.substr(pos_, end - pos_);
    pos_ = end;
    // CR LF counts as one line end: for "A\r\nB" `end` is 1, the CR moves pos_ to 2 and the LF to
    // 3, so the next line is "B" and not an empty one.
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n' && (end == pos_ || bytes_[pos_ - 1] == '\r')) ++pos_;
    ++number_;
    return true;
  }
  // The next line that is not blank.
  bool NextFilled(std::string_view& line) {
    while (Next(line))
      if (!IsBlankLine(line)) return true;
    return false;
  }
  // The number of the line last returned, counted from 1 and with blank lines included; 0 before
  // the first.
  size_t Number() const { return number_; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  std::string_view bytes_;
  size_t pos_ = 0, number_ = 0;
  size_t lf_ = kNone;  // the next LF at or after pos_, kNone for none; stale when before pos_
  bool lfKnown_ = false;
};

std::string_view FirstFilledLine(std::string_view bytes) {
  LineReader lines(bytes);
  std::string_view line;
  return lines.NextFilled(line) ? line : std::string_view{};
}

// Digits, blanks, gap characters and "*" fall away here, so callers can pass numbered or aligned
// lines as they are.
void AppendLetters(std::string& out, std::string_view text) {
  for (char c : text)
    if (IsLetter(c)) out += c;
}

// The characters an alignment row counts: letters and its gap characters.
size_t RowCharacters(std::string_view text) {
  size_t n = 0;
  // "AC-G T" counts 5 here, while AppendLetters keeps 4 of it.
  for (char c : text) n += IsLetter(c) || c == '-' || c == '.' || c == '~' || c == '?' || c == '*';
  return n;
}

std::string_view FirstWord(std::string_view text) {
  text = Trim(text);
  size_t cut = 0;
  while (cut < text.size() && !IsBlank(text[cut])) ++cut;
  return text.substr(0, cut);
}

std::string_view AfterFirstWord(std::string_view text) {
  // Trimmed first so that the word starts at 0 and its size is where the rest begins: "  seq1  ACG
  // 3" gives "ACG 3".
  text = Trim(text);
  return Trim(text.substr(FirstWord(text).size()));
}

void AddLine(std::string& header, std::string_view line) {
  header.append(line);
  header.append(kCrLf);
}

std::string Line(size_t n) { return "line " + std::to_string(n); }

// ---- FASTQ: "@name", sequence lines, "+", quality lines as long as the sequence.

}  // namespace

bool IsFastq(std::string_view bytes) {
  // The "+" must come within the 64 lines after the first, which allows a sequence wrapped over 63
  // lines and keeps the check short on a large text that merely begins with "@".
  LineReader lines(bytes);
  std::string_view line;
  if (!lines.NextFilled(line) || !StartsWith(line, "@")) return false;
  // The "+" line follows the sequence: the third line of a read in the usual form.
  for (int i = 0; i < 64 && lines.Next(line); ++i)
    if (StartsWith(line, "+")) return true;
  return false;
}

void DecodeFastq(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  while (lines.NextFilled(line)) {
    if (!StartsWith(line, "@")) {
      out.failure = Line(lines.Number()) + " should begin a read with \"@\".";
      return;
    }
    DecodedRecord r;
    const std::string_view title = line.substr(1);
    r.name = FirstWord(title);
    r.description = AfterFirstWord(title);
    AddLine(r.header, line);
    // Kept for the messages below, which name the line the read began at; Number() has moved on by
    // then.
    const size_t at = lines.Number();
    bool plus = false;
    while (lines.Next(line)) {
      if (StartsWith(line, "+")) {
        plus = true;
        break;
      }
      AppendLetters(r.sequence, line);
    }
    if (!plus) {
      out.failure = "the read at " + Line(at) + " has no \"+\" line.";
      return;
    }
    // Quality is measured, not read up to the next "@", because "@" is itself a quality character
    // and may begin a quality line. For 100 letters wrapped as 60 and 40 the count goes 60, 100
    // and stops; a line that overshoots, or the end of the file, leaves the two unequal. An empty
    // read takes no line here, and NextFilled skips its blank quality line.
    size_t quality = 0;
    while (quality < r.sequence.size() && lines.Next(line)) quality += Trim(line).size();
    if (quality != r.sequence.size()) {
      out.failure = "the quality of the read at " + Line(at) + " is not as long as its sequence.";
      return;
    }
    out.Add(std::move(r));
  }
}

// ---- NBRF/PIR: ">P1;name", a description line, the sequence up to "*".

namespace {

// ">P1;", ">D1;", ">DL;" and the other type codes: a capital and a capital or digit.
bool IsNbrfLine(std::string_view line) {
  // The size of 5 asks for a character after the ";", so ">P1;" alone is not an entry.
  return line.size() >= 5 && line[0] == '>' && line[1] >= 'A' && line[1] <= 'Z' &&
         ((line[2] >= 'A' && line[2] <= 'Z') || IsDigit(line[2])) && line[3] == ';';
}

}  // namespace

bool IsNbrf(std::string_view bytes) { return IsNbrfLine(FirstFilledLine(bytes)); }

void DecodeNbrf(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  // `have` says that `line` already holds the first line of an entry: the inner loop stops at a
  // ">" line, which belongs to the next round and must not be read past.
  bool have = lines.NextFilled(line);
  while (have) {
    if (!IsNbrfLine(line)) {
      out.failure = Line(lines.Number()) + " should begin an entry with \">P1;\" or another type code.";
      return;
    }
    DecodedRecord r;
    r.name = FirstWord(line.substr(4));
    AddLine(r.header, line);
    // The second line is the description whatever it holds, so its letters do not reach the
    // sequence.
    if (lines.Next(line)) {
      r.description = Trim(line);
      AddLine(r.header, line);
    }
    bool ended = false;
    have = false;
    while (lines.Next(line)) {
      if (StartsWith(line, ">")) {
        have = true;
        break;
      }
      // What follows the "*" is passed over up to the next ">" line. An entry without a "*" is
      // accepted too and ends at that line or at the end of the file.
      if (ended) continue;
      const size_t star = line.find('*');
      AppendLetters(r.sequence, line.substr(0, star));
      ended = star != std::string_view::npos;
    }
    out.Add(std::move(r));
  }
}

// ---- IntelliGenetics: ";" comment lines, a name line, the sequence ending in 1 (linear)
// or 2 (circular).

bool IsIntelliGenetics(std::string_view bytes) {
  LineReader lines(bytes);
  std::string_view line;
  if (!lines.NextFilled(line) || !StartsWith(line, ";")) return false;
  // A bare text may begin with a ";" comment too: the name line and the end mark decide.
  while (lines.Next(line) && StartsWith(line, ";")) {
  }
  // When the file is comments alone, Next has left the last ";" line in `line`, and the second
  // test turns it away.
  if (IsBlankLine(line) || StartsWith(line, ";")) return false;
  // The last filled line decides, so the check runs to the end of the file: "ACGT1" passes, as
  // does a "2" on a line of its own. With nothing after the name line `last` stays empty.
  std::string_view last;
  while (lines.Next(line))
    if (!IsBlankLine(line)) last = Trim(line);
  return !last.empty() && (last.back() == '1' || last.back() == '2');
}

void DecodeIntelliGenetics(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  bool have = lines.NextFilled(line);
  while (have) {
    DecodedRecord r;
    while (StartsWith(line, ";")) {
      AddLine(r.header, line);
      if (r.description.empty()) r.description = Trim(line.substr(1));
      if (!lines.Next(line)) break;
    }
    // The loop above adds each ";" line, so an empty header means that the entry did not begin
    // with one.
    if (r.header.empty()) {
      out.failure = Line(lines.Number()) + " should begin an entry with \";\".";
      return;
    }
    r.name = Trim(line);
    AddLine(r.header, line);
    bool ended = false;
    // A ";" line before the end mark is the next entry's: this one lacks its mark.
    while (!ended && lines.Next(line) && !StartsWith(line, ";")) {
      // Reading stops at the first 1 or 2, and the rest of that line is dropped: "ACGT2" gives
      // ACGT and a circular record.
      for (char c : line) {
        if (IsLetter(c)) {
          r.sequence += c;
        } else if (c == '1' || c == '2') {
          r.circular = c == '2';
          ended = true;
          break;
        }
      }
    }
    if (!ended) {
      out.failure = "the entry " + r.name + " has no end mark (1 or 2).";
      return;
    }
    out.Add(std::move(r));
    have = lines.NextFilled(line);
  }
}

// ---- GCG: a header up to the line that ends in "..", then numbered sequence lines.

namespace {

bool EndsInDots(std::string_view line) {
  line = Trim(line);
  return line.size() >= 2 && line.substr(line.size() - 2) == "..";
}

// The first ".." line among the first lines, which holds `word`; 0 when none does. A file
// that begins as a FASTA, GenBank or EMBL one stays that, whatever its lines hold.
size_t DotsLineWith(std::string_view bytes, std::string_view word) {
  // Line numbers begin at 1, which leaves 0 free for none. Only the first line ending in ".." is
  // judged: when it lacks `word`, the answer is 0 without looking further.
  const std::string_view first = FirstFilledLine(bytes);
  if (StartsWith(first, ">") || BeginsEntry(first)) return 0;
  LineReader lines(bytes);
  std::string_view line;
  for (int i = 0; i < 200 && lines.Next(line); ++i)
    if (EndsInDots(line)) return line.find(word) != std::string_view::npos ? lines.Number() : 0;
  return 0;
}

}  // namespace

bool IsMsf(std::string_view bytes) { return DotsLineWith(bytes, "MSF:") != 0; }

// A ".." line may hold both "MSF:" and "Check:"; ruling MSF out here keeps such an alignment from
// being taken as GCG, which stands before MSF in the format table.
bool IsGcg(std::string_view bytes) { return !IsMsf(bytes) && DotsLineWith(bytes, "Check:") != 0; }

// A line that begins a GCG entry: the "!!" line, or the ".." line with its check number
// (a sequence line holds no ":").
bool BeginsGcgEntry(std::string_view line) {
  return StartsWith(line, "!!") || (EndsInDots(line) && line.find("Check:") != std::string_view::npos);
}

void DecodeGcg(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  bool have = lines.NextFilled(line);
  // Entries may follow one another, each with its own header.
  while (have) {
    DecodedRecord r;
    bool dots = false;
    // A do loop because `line` already holds the entry's first line, which belongs in the header
    // and may itself be the ".." line.
    do {
      AddLine(r.header, line);
      // The check number is asked for as well, so a header line of prose that ends in ".." does
      // not end the header.
      if (EndsInDots(line) && line.find("Check:") != std::string_view::npos) {
        // "seq1  Length: 120  Check: 5678  .." gives seq1; a line that begins with "Length:"
        // carries no name and leaves it empty.
        r.name = FirstWord(line);
        if (r.name == "Length:") r.name.clear();
        dots = true;
        break;
      }
      if (r.description.empty() && !StartsWith(line, "!!") && !IsBlankLine(line)) r.description = Trim(line);
    } while (lines.Next(line));
    if (!dots) {
      out.failure = "an entry has no \"..\" line before its sequence.";
      return;
    }
    have = false;
    while (lines.Next(line)) {
      if (BeginsGcgEntry(line)) {
        have = true;
        break;
      }
      AppendLetters(r.sequence, line);
    }
    out.Add(std::move(r));
  }
}

// ---- CODATA: "ENTRY", "TITLE" and the other fields, "SEQUENCE", numbered lines, "///".

bool IsCodata(std::string_view bytes) {
  LineReader lines(bytes);
  std::string_view line;
  // The blank is part of the mark, so a longer word that begins with ENTRY does not match.
  if (!lines.NextFilled(line) || !StartsWith(line, "ENTRY ")) return false;
  for (int i = 0; i < 200 && lines.Next(line); ++i)
    if (StartsWith(line, "SEQUENCE")) return true;
  return false;
}

void DecodeCodata(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  while (lines.NextFilled(line)) {
    if (!StartsWith(line, "ENTRY ")) {
      out.failure = Line(lines.Number()) + " should begin an entry with \"ENTRY\".";
      return;
    }
    DecodedRecord r;
    r.name = FirstWord(line.substr(5));
    // The loop has two states: header lines up to and including SEQUENCE, then sequence lines up
    // to "///". `ended` can be set only in the second, so on failure `sequence` tells which of the
    // two lines is missing.
    bool sequence = false, ended = false;
    do {
      if (!sequence) {
        AddLine(r.header, line);
        if (StartsWith(line, "TITLE ")) r.description = Trim(line.substr(5));
        sequence = StartsWith(line, "SEQUENCE");
      } else if (StartsWith(line, "///")) {
        ended = true;
        break;
      } else {
        AppendLetters(r.sequence, line);
      }
    } while (lines.Next(line));
    if (!ended) {
      out.failure = "the entry " + r.name + (sequence ? " has no \"///\" line." : " has no SEQUENCE line.");
      return;
    }
    out.Add(std::move(r));
  }
}

// ---- Alignments: each row a record, its gap characters dropped.

namespace {

// Gathers rows that are spread over blocks. `rows` keeps the order in which names first appear;
// `index` holds places rather than pointers, because the vector moves its records as it grows.
struct Rows {
  std::vector<DecodedRecord> rows;
  std::map<std::string, size_t, std::less<>> index;

  // Finds the row of `name` or makes it; `header` is used only for a new one. The reference is
  // good until the next new row is added.
  DecodedRecord& Row(std::string_view name, const std::string& header) {
    auto it = index.find(name);
    if (it != index.end()) return rows[it->second];
    index.emplace(std::string(name), rows.size());
    DecodedRecord& r = rows.emplace_back();
    r.name = name;
    r.header = header;
    return r;
  }
};

}  // namespace

// "CLUSTAL W (1.83) ...", "CLUSTAL O(1.2.4) ...": a line of letters and hyphens alone is a
// bare sequence, as it is written.
bool IsClustal(std::string_view bytes) {
  if (!StartsWith(bytes, "CLUSTAL")) return false;
  for (char c : FirstFilledLine(bytes))
    if (!IsLetter(c) && c != '-') return true;
  return false;
}

void DecodeClustal(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  lines.Next(line);
  std::string header;
  AddLine(header, line);
  Rows rows;
  while (lines.Next(line)) {
    // Blank lines part the blocks; the line of conservation marks begins with a blank.
    if (IsBlankLine(line) || IsBlank(line[0])) continue;
    const std::string_view name = FirstWord(line);
    const std::string_view rest = AfterFirstWord(line);
    // Only the first word after the name is sequence, so a count at the end of the row is left
    // out: "s1  ACG-T  4" adds ACGT to what earlier blocks gave s1.
    AppendLetters(rows.Row(name, header).sequence, FirstWord(rest));
  }
  for (DecodedRecord& r : rows.rows) out.Add(std::move(r));
}

void DecodeMsf(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  std::string header;
  Rows rows;
  bool body = false;
  // `body` is tested before Next, so the line after "//" is left for the second loop.
  while (!body && lines.Next(line)) {
    AddLine(header, line);
    const std::string_view t = Trim(line);
    if (StartsWith(t, "Name:")) {
      const std::string_view name = FirstWord(t.substr(5));
      // Made with an empty header, since the header is complete only at "//"; it is set on all
      // rows after that.
      rows.Row(name, {});
    }
    body = StartsWith(t, "//");
  }
  if (!body || rows.rows.empty()) {
    out.failure = "it has no \"Name:\" lines and \"//\" before its rows.";
    return;
  }
  for (DecodedRecord& r : rows.rows) r.header = header;
  while (lines.Next(line)) {
    const std::string_view name = FirstWord(line);
    // Looked up with find and not through Row(), which would make a new row of any unknown first
    // word.
    auto it = rows.index.find(name);
    // The lines of positions above each block name no row.
    if (it != rows.index.end()) AppendLetters(rows.rows[it->second].sequence, AfterFirstWord(line));
  }
  for (DecodedRecord& r : rows.rows) out.Add(std::move(r));
}

bool IsStockholm(std::string_view bytes) { return StartsWith(bytes, "# STOCKHOLM"); }

void DecodeStockholm(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  std::string header;
  Rows rows;
  while (lines.Next(line)) {
    if (StartsWith(line, "//")) {
      // A next alignment has rows of its own, even under the same names.
      for (DecodedRecord& r : rows.rows) out.Add(std::move(r));
      // This empties the index too; left in place, it would lead names to records that are gone.
      rows = {};
      header.clear();
      continue;
    }
    if (StartsWith(line, "#")) {
      // Other "#" lines are skipped. A row copies the header when it is first seen, so header
      // lines that come after that are not in it.
      if (StartsWith(line, "# STOCKHOLM") || StartsWith(line, "#=GF")) AddLine(header, line);
      continue;
    }
    if (IsBlankLine(line)) continue;
    AppendLetters(rows.Row(FirstWord(line), header).sequence, FirstWord(AfterFirstWord(line)));
  }
  // Serves a last alignment without its "//"; after a "//" `rows` is empty and nothing is added.
  for (DecodedRecord& r : rows.rows) out.Add(std::move(r));
}

// ---- PHYLIP: "rows columns", then the rows, interleaved in blocks or one after another.

namespace {

bool ReadCounts(std::string_view line, size_t& rows, size_t& columns) {
  line = Trim(line);
  size_t i = 0;
  // Reads one number at `i` and moves past it; false when no digit stands there. It takes twelve
  // digits at most, so `n` stays below 10^12 and fits a 64-bit size_t.
  auto number = [&line, &i](size_t& n) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t from = i;
    n = 0;
    while (i < line.size() && IsDigit(line[i]) && i - from < 12) n = n * 10 + static_cast<size_t>(line[i++] - '0');
    return i > from;
  };
  if (!number(rows) || !number(columns)) return false;
  // Zero is refused, since ReadPhylipRows takes a remainder by `rows`. Text may follow the counts
  // after a blank: "5 42 I" passes, "5 42x" does not.
  return rows > 0 && columns > 0 && (i == line.size() || IsBlank(line[i]));
}

// The rows of a PHYLIP file, names cut at ten characters (`relaxed`: at the first blank);
// false when the rows do not come out `columns` long.
bool ReadPhylipRows(const std::vector<std::string_view>& lines, size_t rows, size_t columns, bool relaxed,
                    bool interleaved, const std::string& header, std::vector<DecodedRecord>& out) {
  // Starts afresh, as an earlier try may have left its rows here. DecodePhylip has compared `rows`
  // with the number of lines, which keeps this allocation in proportion to the file.
  out.assign(rows, {});
  std::vector<size_t> counted(rows, 0);
  size_t at = 0;
  auto nameAndRest = [relaxed](std::string_view line, DecodedRecord& r) {
    if (relaxed) {
      r.name = FirstWord(line);
      return AfterFirstWord(line);
    }
    // "Homo sapieACGT" gives the name "Homo sapie" and the rest "ACGT": here a name may hold
    // blanks and needs none after it.
    r.name = Trim(line.substr(0, 10));
    // substr throws when told to start past the end, hence the smaller of 10 and the line's size.
    return line.substr(line.size() < 10 ? line.size() : 10);
  };
  auto take = [&](size_t row, std::string_view text) {
    AppendLetters(out[row].sequence, text);
    counted[row] += RowCharacters(text);
  };
  if (interleaved) {
    for (size_t row = 0; row < rows; ++row) {
      if (at >= lines.size()) return false;
      take(row, nameAndRest(lines[at++], out[row]));
    }
    // Later blocks carry no names, and their lines go round the rows: with 2 rows and 6 lines, the
    // third and fifth go to row 0, the fourth and sixth to row 1.
    for (size_t row = 0; at < lines.size(); row = (row + 1) % rows) take(row, lines[at++]);
  } else {
    for (size_t row = 0; row < rows; ++row) {
      if (at >= lines.size()) return false;
      // The row then takes lines until it has `columns` characters, gaps included; the line after
      // that begins the next row with its name.
      take(row, nameAndRest(lines[at++], out[row]));
      while (counted[row] < columns && at < lines.size()) take(row, lines[at++]);
    }
    // Lines left over mean that this reading is the wrong one, even when every row is full.
    if (at != lines.size()) return false;
  }
  for (size_t row = 0; row < rows; ++row) {
    if (counted[row] != columns) return false;
    out[row].header = header;
  }
  return true;
}

}  // namespace

bool IsPhylip(std::string_view bytes) {
  LineReader lines(bytes);
  std::string_view line;
  size_t rows = 0, columns = 0;
  // The rows must begin on the very next line; counts followed by a blank line or by nothing are
  // not taken for PHYLIP.
  return lines.Next(line) && ReadCounts(line, rows, columns) && lines.Next(line) && !IsBlankLine(line);
}

void DecodePhylip(std::string_view bytes, std::string_view, DecodedFile& out) {
  LineReader lines(bytes);
  std::string_view line;
  size_t rows = 0, columns = 0;
  lines.Next(line);
  ReadCounts(line, rows, columns);
  std::string header;
  AddLine(header, line);
  std::vector<std::string_view> filled;
  while (lines.Next(line))
    if (!IsBlankLine(line)) filled.push_back(line);
  // Each row has a line at least: a larger count is not this file's.
  if (rows > filled.size()) {
    out.failure = "its first line says " + std::to_string(rows) + " rows, but it has " +
                  std::to_string(filled.size()) + " lines.";
    return;
  }
  // The names' form and the rows' order are told by which reading gives every row its length.
  for (const bool relaxed : {false, true})
    for (const bool interleaved : {true, false})
      if (ReadPhylipRows(filled, rows, columns, relaxed, interleaved, header, out.records)) {
        // ReadPhylipRows fills the records directly and not through Add, so they are settled here
        // to get their lengths. The first reading that fits wins: ten-character names before
        // relaxed ones, and interleaved before one after another.
        for (size_t i = 0; i < out.records.size(); ++i) out.Settle(i);
        return;
      }
  out.records.clear();
  out.failure = "its rows do not come out " + std::to_string(rows) + " rows of " + std::to_string(columns) +
                " characters, as its first line says.";
}

// ---- SnapGene: packets of a type byte, a 4-byte big-endian length and the data.

namespace {

uint32_t BigEndian32(std::string_view b, size_t at) {
  // Each byte goes through unsigned char first, since a plain char may be signed and 0xFF would
  // then set the higher bits as well. 00 00 01 2C gives 300. The caller makes sure that four bytes
  // stand at `at`.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Packet types: the first must open the file, the other two are the ones decoded. DecodeSnapGene
// steps over the rest by their length.
constexpr char kCookie = 0x09, kDna = 0x00, kFeatures = 0x0A;

std::string DecodeXmlText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    if (semi == std::string_view::npos) {
      out += text[i];
      continue;
    }
    const std::string_view entity = text.substr(i + 1, semi - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      unsigned long code = 0;
      const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
      for (char c : entity.substr(hex ? 2 : 1)) {
        const int d = IsDigit(c) ? c - '0' : (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') ? (c | 0x20) - 'a' + 10 : -1;
        // Ends at the first character that is no digit, and stops a long number before it can
        // overflow: a code past 0x10FFFF is not multiplied again.
        if (d < 0 || code > 0x10FFFF) break;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
      }
      // Kept as UTF-8; a control character would only confuse the header.
      if (code >= 0x20 && code < 0x80) {
        out += static_cast<char>(code);
      } else if (code >= 0x80 && code < 0x800) {
        // "&#xE9;" becomes the two bytes C3 A9 here.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code >= 0x800 && code <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else {
      out.append(text.substr(i, semi - i + 1));
    }
    i = semi;
  }
  return out;
}

// The value of attribute `name` in the tag text `tag` (between "<" and ">"), decoded.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    const size_t eq = at + name.size();
    // The name must follow a blank or line end and have "=" straight after it, so a search for
    // "name" does not stop inside "filename=".
    const bool starts = at > 0 && (IsBlank(tag[at - 1]) || tag[at - 1] == '\n' || tag[at - 1] == '\r');
    if (starts && eq + 1 < tag.size() && tag[eq] == '=' && (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
      const size_t close = tag.find(tag[eq + 1], eq + 2);
      if (close == std::string_view::npos) return std::nullopt;
      return DecodeXmlText(tag.substr(eq + 2, close - eq - 2));
    }
    at = eq;
  }
  return std::nullopt;
}

bool ReadRange(const std::string& text, size_t& start, size_t& end) {
  const size_t dash = text.find('-');
  // "10-25" gives 10 and 25; a second dash is refused below as no digit. The first number may be
  // the larger: AppendFeatures takes that as a run across the origin.
  if (dash == std::string::npos || dash == 0 || dash + 1 >= text.size()) return false;
  start = end = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == dash) continue;
    if (!IsDigit(text[i])) return false;
    size_t& n = i < dash ? start : end;
    // Tested before the multiplication, so `n` stays near 10^13 at most and does not overflow 64
    // bits.
    if (n > size_t{1} << 40) return false;
    n = n * 10 + static_cast<size_t>(text[i] - '0');
  }
  return start >= 1 && end >= 1;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A quote inside is doubled, as GenBank qualifiers write it, and line ends become blanks so
    // that the value stays on one line.
    if (c == '"') out += '"';
    if (c == '\r' || c == '\n') c = ' ';
    out += c;
  }
  return out + "\"";
}

// The feature table of the features packet, as the FEATURES section of a GenBank header.
// False when a feature's place cannot be read.
bool AppendFeatures(std::string_view xml, size_t length, bool circular, std::string& table, std::string& why) {
  size_t at = 0;
  while ((at = xml.find("<Feature", at)) != std::string_view::npos) {
    const size_t tagEnd = xml.find('>', at);
    if (tagEnd == std::string_view::npos) break;
    const char next = at + 8 < xml.size() ? xml[at + 8] : '>';
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '>' && next != '/') {
      at = tagEnd;
      continue;  // <Features>
    }
    const std::string_view tag = xml.substr(at, tagEnd - at);
    // A tag that closes itself holds nothing; without the next test it would take the following
    // feature's end tag, and that feature's segments with it.
    size_t close = xml.find("</Feature>", tagEnd);
    if (close == std::string_view::npos || tag.back() == '/') close = tagEnd;
    const std::string_view inside = xml.substr(tagEnd, close - tagEnd);
    const std::string name = Attribute(tag, "name").value_or("");
    std::string type = Attribute(tag, "type").value_or("misc_feature");
    if (type.empty() || type.find_first_of(" \t\r\n") != std::string::npos) type = "misc_feature";
    const std::string direction = Attribute(tag, "directionality").value_or("0");
    std::vector<std::string> parts;
    for (size_t s = 0; (s = inside.find("<Segment", s)) != std::string_view::npos;) {
      const size_t e = inside.find('>', s);
      if (e == std::string_view::npos) break;
      const std::optional<std::string> range = Attribute(inside.substr(s, e - s), "range");
      size_t from = 0, to = 0;
      if (!range || !ReadRange(*range, from, to) || from > length || to > length) {
        why = "the feature \"" + name + "\" has a segment outside the sequence.";
        return false;
      }
      if (from <= to) {
        parts.push_back(from == to ? std::to_string(from) : std::to_string(from) + ".." + std::to_string(to));
      } else if (circular) {
        // Across the origin of a circular sequence.
        parts.push_back(std::to_string(from) + ".." + std::to_string(length));
        // With a length of 5000, "4900-100" gives 4900..5000 and 1..100, which become
        // join(4900..5000,1..100) below.
        parts.push_back(to == 1 ? std::string("1") : "1.." + std::to_string(to));
      } else {
        why = "the feature \"" + name + "\" runs across the origin of a linear sequence.";
        return false;
      }
      s = e;
    }
    // Must come before the `continue`, or the search would find the same tag for ever.
    at = close;
    if (parts.empty()) continue;
    std::string location;
    for (const std::string& p : parts) location += (location.empty() ? "" : ",") + p;
    if (parts.size() > 1) location = "join(" + location + ")";
    if (direction == "2") location = "complement(" + location + ")";
    std::string line = "     " + type;
    // Locations start in column 22: "gene" with its five leading blanks is padded to 21
    // characters. A type of 16 letters or more reaches that column and gets one blank after it.
    line.resize(21 < line.size() + 1 ? line.size() + 1 : 21, ' ');
    AddLine(table, line + location);
    if (!name.empty()) AddLine(table, std::string(21, ' ') + "/label=" + Quoted(name));
  }
  return true;
}

}  // namespace

bool IsSnapGene(std::string_view bytes) {
  // 13 is the type byte, the four bytes of length and the eight letters of the mark.
  return bytes.size() >= 13 && bytes[0] == kCookie && bytes.substr(5, 8) == "SnapGene";
}

void DecodeSnapGene(std::string_view bytes, std::string_view name, DecodedFile& out) {
  std::string_view dna, features;
  bool haveDna = false;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes.size() - at < 5) {
      out.failure = "it ends inside a packet's heading.";
      return;
    }
    const char type = bytes[at];
    const size_t length = BigEndian32(bytes, at + 1);
    // Compared with what is left rather than by adding to `at`, so a huge length cannot wrap
    // round; the check above makes sure of the heading's 5 bytes.
    if (length > bytes.size() - at - 5) {
      out.failure = "a packet runs past the end of the file (it was cut short).";
      return;
    }
    const std::string_view data = bytes.substr(at + 5, length);
    // The first DNA packet counts, but the last feature packet. Features are only put aside here,
    // because checking their places needs the sequence length, and the DNA may come after them.
    if (type == kDna && !haveDna) {
      dna = data;
      haveDna = true;
    } else if (type == kFeatures) {
      features = data;
    }
    at += 5 + length;
  }
  if (!haveDna || dna.empty()) {
    out.failure = "it holds no DNA sequence.";
    return;
  }
  DecodedRecord r;
  // The lowest bit of the packet's first byte marks a circular sequence; the letters begin at the
  // second byte.
  r.circular = (static_cast<unsigned char>(dna[0]) & 1) != 0;
  for (char c : dna.substr(1)) {
    if (!IsLetter(c)) {
      out.failure = "its DNA packet holds a character that is not a letter.";
      return;
    }
    r.sequence += c;
  }
  // The name the LOCUS line carries: the file's, without its extension or blanks.
  std::string locus(name.substr(0, name.rfind('.')));
  for (char& c : locus)
    if (IsBlank(c) || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (locus.empty()) locus = "untitled";
  r.name = locus;
  std::string line = "LOCUS       " + locus;
  line += " " + std::to_string(r.sequence.size()) + " bp    DNA     " + (r.circular ? "circular" : "linear  ");
  AddLine(r.header, line);
  std::string table, why;
  if (!AppendFeatures(features, r.sequence.size(), r.circular, table, why)) {
    out.failure = why;
    return;
  }
  // Without a feature packet AppendFeatures succeeds on empty text, and the FEATURES heading is
  // left out.
  if (!table.empty()) {
    AddLine(r.header, "FEATURES             Location/Qualifiers");
    r.header += table;
  }
  // The GenBank entry in the format table names this line as its sequence mark, the one that ends
  // a header.
  AddLine(r.header, "ORIGIN");
  out.Add(std::move(r));
}

}  // namespace helixor::layouts
