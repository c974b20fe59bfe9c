// Reading a whole file: gzip, the check that a bare text is text at all, and the records of
// a file that holds several. The layouts are described in sequence_formats.cpp, their
// reading rules are in sequence_file.cpp.
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "helixor/files/gzip_file.h"
#include "helixor/files/mapped_file.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "helixor/files/trace_file.h"
#include "platform/atomic_file.h"
#include "platform/text_rules.h"
#include "helixor/files/topology.h"

namespace helixor {
namespace {

bool StartsWith(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && line.compare(0, word.size(), word) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

// Where each record begins. A FASTA record at each line that begins with ">"; a GenBank or
// EMBL entry at the first line after a "//" line that begins as an entry does (LOCUS, "ID   ");
// a bare text is one record.
// `passed(offset)`, when given, hears how far the search has gone.
std::vector<size_t> RecordStarts(std::string_view bytes, RecordSplit kind, const std::function<void(size_t)>& passed = {}) {
  std::vector<size_t> starts;
  if (kind == RecordSplit::None) return {0};
  // Searched in windows, so that a mapped file's pages can go as the search passes them.
  auto find = [&bytes, &passed](std::string_view needle, size_t from) {
    constexpr size_t kWindow = size_t{8} << 20;
    while (from < bytes.size()) {
      const size_t stop = bytes.size() - from > kWindow ? from + kWindow : bytes.size();
      const size_t hit = bytes.substr(0, stop).find(needle, from);
      if (hit != std::string_view::npos || stop == bytes.size()) return hit;
      from = stop - (needle.size() - 1);  // a needle across the window's end
      if (passed) passed(from);
    }
    return std::string_view::npos;
  };
  if (kind == RecordSplit::Deflines) {
    size_t at = 0;
    while ((at = find(">", at)) != std::string_view::npos) {
      if (at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r') starts.push_back(at);
      ++at;
      if (passed) passed(at);
    }
    if (starts.empty()) starts.push_back(0);
    // Blank lines before the first record belong to it.
    starts.front() = 0;
    return starts;
  }
  // Only the "//" lines are looked for, so the scan costs little beside the parse; after
  // each, the lines up to the next LOCUS or "ID   " line are looked at one by one.
  starts.push_back(0);
  auto lineEnd = [&bytes](size_t from) {
    const size_t end = bytes.find_first_of("\r\n", from);
    return end == std::string_view::npos ? bytes.size() : end + platform::LineEndLength(bytes, end);
  };
  size_t at = 0;
  while ((at = find("//", at)) != std::string_view::npos) {
    if (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r') {
      at += 2;
      continue;
    }
    size_t line = lineEnd(at);
    while (line < bytes.size()) {
      if (BeginsEntry(bytes.substr(line))) {
        starts.push_back(line);
        break;
      }
      line = lineEnd(line);
    }
    at = line;
    if (passed) passed(at);
  }
  return starts;
}

std::string Trimmed(std::string_view text) { return std::string(platform::Trim(text, " \t\f")); }

// Name and description from the header the reader kept.
void Describe(std::string_view header, SeqFormat format, RecordSummary& r) {
  platform::LineSplitter lines(header);
  std::string_view line;
  if (!lines.Next(line)) return;
  const SequenceFormatInfo& layout = FormatInfo(format);
  if (layout.records == RecordSplit::Deflines) {
    line.remove_prefix(1);
    size_t cut = 0;
    while (cut < line.size() && !IsBlank(line[cut])) ++cut;
    r.name = std::string(line.substr(0, cut));
    r.description = Trimmed(line.substr(cut));
    return;
  }
  // The second word of the LOCUS or ID line.
  std::string first = Trimmed(line.substr(line.find_first_of(" \t") == std::string_view::npos
                                              ? line.size()
                                              : line.find_first_of(" \t")));
  size_t cut = 0;
  while (cut < first.size() && !IsBlank(first[cut])) ++cut;
  r.name = first.substr(0, cut);
  if (!r.name.empty() && r.name.back() == ';') r.name.pop_back();
  const std::string_view key = layout.descriptionKey;
  while (lines.Next(line)) {
    if (StartsWith(line, key)) {
      r.description = Trimmed(line.substr(key.size()));
      return;
    }
  }
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}


}  // namespace

namespace {

// What each byte of a bare text is: 0 sequence or layout (letters, "-", digits, blanks, line
// ends, "*", "/", the rest of a UTF-8 character), 1 another character the letter rule drops,
// 2 a control byte, 3 NUL. One table look-up per byte keeps the check to one quick pass.
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    const bool quiet = (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\f' || c == '\r' ||
                       c == '\n' || c == '*' || c == '/';
    const bool continuation = (c & 0xC0) == 0x80;
    t[static_cast<size_t>(c)] = kept || quiet || continuation ? 0 : 1;
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7f) t[static_cast<size_t>(c)] = 2;
  }
  t[0] = 3;
  return t;
}();

// What each letter is: 1 a nucleotide (A, C, G, T, U, N), 2 O or J, which no nucleotide or
// amino-acid code uses but prose does, 0 another letter; 3 what is not a letter.
constexpr std::array<unsigned char, 256> kLetterClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const int lower = c | 0x20;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    t[static_cast<size_t>(c)] = !letter ? 3
                                : (lower == 'a' || lower == 'c' || lower == 'g' || lower == 't' || lower == 'u' ||
                                   lower == 'n')
                                    ? 1
                                    : (lower == 'o' || lower == 'j') ? 2 : 0;
  }
  return t;
}();

struct Census {
  size_t nul = 0, controls = 0, dropped = 0;
  size_t letters = 0, nucleotides = 0, proseLetters = 0;  // O and J
};

Census& operator+=(Census& a, const Census& b) {
  a.nul += b.nul;
  a.controls += b.controls;
  a.dropped += b.dropped;
  a.letters += b.letters;
  a.nucleotides += b.nucleotides;
  a.proseLetters += b.proseLetters;
  return a;
}

Census TakeCensusPlain(const char* p, size_t n) {
  // Sums without a branch, rather than a histogram, whose counters would wait on each other.
  size_t nul = 0, controls = 0, dropped = 0, letters = 0, nucleotides = 0, prose = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned k = kByteClass[static_cast<unsigned char>(p[i])];
    dropped += k != 0;
    controls += k >= 2;
    nul += k == 3;
    const unsigned l = kLetterClass[static_cast<unsigned char>(p[i])];
    letters += l != 3;
    nucleotides += l == 1;
    prose += l == 2;
  }
  return {nul, controls, dropped, letters, nucleotides, prose};
}

#if defined(__x86_64__)
// The same classes as kByteClass, 32 bytes at a time.
#define HX_CENSUS_AVX2 __attribute__((target("avx2,popcnt")))
HX_CENSUS_AVX2 inline __m256i Is(__m256i v, char x) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(x)); }
HX_CENSUS_AVX2 inline size_t Count(__m256i mask) {
  return static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(mask))));
}

HX_CENSUS_AVX2 Census TakeCensusVector(const char* p, size_t n) {
  Census c;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i ends = _mm256_or_si256(_mm256_or_si256(Is(v, '\t'), Is(v, '\n')), _mm256_or_si256(Is(v, '\f'), Is(v, '\r')));
    const __m256i below = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1f)), v);
    const __m256i control = _mm256_or_si256(_mm256_andnot_si256(ends, below), Is(v, 0x7f));
    const __m256i t = _mm256_sub_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(t, _mm256_set1_epi8(25)), t);
    const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
    const __m256i continuation =
        _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xC0))), _mm256_set1_epi8(static_cast<char>(0x80)));
    const __m256i quiet = _mm256_or_si256(_mm256_or_si256(Is(v, ' '), Is(v, '-')), _mm256_or_si256(Is(v, '*'), Is(v, '/')));
    const __m256i fine = _mm256_or_si256(_mm256_or_si256(letter, digit), _mm256_or_si256(_mm256_or_si256(continuation, ends), quiet));
    c.dropped += 32 - Count(fine);
    const __m256i folded = _mm256_or_si256(v, _mm256_set1_epi8(0x20));  // only a letter folds onto one
    const __m256i nucleotide = _mm256_or_si256(_mm256_or_si256(Is(folded, 'a'), Is(folded, 'c')),
                                               _mm256_or_si256(_mm256_or_si256(Is(folded, 'g'), Is(folded, 't')),
                                                               _mm256_or_si256(Is(folded, 'u'), Is(folded, 'n'))));
    c.letters += Count(letter);
    c.nucleotides += Count(nucleotide);
    c.proseLetters += Count(_mm256_or_si256(Is(folded, 'o'), Is(folded, 'j')));
    c.controls += Count(control);
    c.nul += Count(Is(v, 0));
  }
  return c += TakeCensusPlain(p + i, n - i);
}

// Only the NUL and control bytes, for the layouts whose letters are not counted.
HX_CENSUS_AVX2 Census TakeBinaryCensusVector(const char* p, size_t n) {
  Census c;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i below = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1f)), v);
    const __m256i any = _mm256_or_si256(below, Is(v, 0x7f));
    if (_mm256_testz_si256(any, any)) continue;  // the usual case: no byte below a blank
    const __m256i ends = _mm256_or_si256(_mm256_or_si256(Is(v, '\t'), Is(v, '\n')), _mm256_or_si256(Is(v, '\f'), Is(v, '\r')));
    c.controls += Count(_mm256_or_si256(_mm256_andnot_si256(ends, below), Is(v, 0x7f)));
    c.nul += Count(Is(v, 0));
  }
  const Census rest = TakeCensusPlain(p + i, n - i);
  c.nul += rest.nul;
  c.controls += rest.controls;
  return c;
}

const bool kCensusVector = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif

Census TakeCensus(std::string_view bytes) {
#if defined(__x86_64__)
  if (kCensusVector) return TakeCensusVector(bytes.data(), bytes.size());
#endif
  return TakeCensusPlain(bytes.data(), bytes.size());
}

// A bare text whose letters are mostly not nucleotides and holds the O or J no sequence code
// uses (a protein's letters never do) is prose or a layout not read, not a sequence.
std::string ProseRefusal(const Census& census, const std::string& name) {
  const size_t others = census.letters - census.nucleotides;
  if (others * 2 <= census.letters || census.proseLetters * 100 <= census.letters) return {};
  const size_t share = others * 100 / census.letters;
  return "\"" + name + "\" is not a sequence file: " + std::to_string(share) +
         "% of its letters are not A, C, G, T, U or N, as in a text rather than a sequence. If it holds a sequence "
         "in a layout helixor does not read, save it as FASTA (a line beginning with \">\", then the letters) "
         "and open that.";
}

std::string Refusal(const Census& census, size_t size, const std::string& name) {
  if (census.nul > 0) return "\"" + name + "\" is not a sequence file: it holds binary data (NUL bytes).";
  // A stray escape or bell in a text is allowed, in a name or defline of a small file too;
  // one byte in a hundred is not text.
  constexpr size_t kStrayControls = 3;
  if (census.controls > kStrayControls && census.controls * 100 > size)
    return "\"" + name + "\" is not a sequence file: it holds binary data (control bytes).";
  return {};
}

}  // namespace

std::string NotASequenceFile(std::string_view bytes, const std::string& name) {
  return Refusal(TakeCensus(bytes), bytes.size(), name);
}

size_t CountDroppedCharacters(std::string_view bytes) { return TakeCensus(bytes).dropped; }

namespace {

Census TakeBinaryCensus(std::string_view bytes) {
#if defined(__x86_64__)
  if (kCensusVector) return TakeBinaryCensusVector(bytes.data(), bytes.size());
#endif
  const Census all = TakeCensusPlain(bytes.data(), bytes.size());
  Census c;
  c.nul = all.nul;
  c.controls = all.controls;
  return c;
}

// The NUL and control bytes of a whole file, in windows, letting a mapped file's pages go
// as it passes them.
Census TakeCensusReleasing(std::string_view bytes, MappedFile* map) {
  constexpr size_t kWindow = size_t{8} << 20;
  Census c;
  for (size_t at = 0; at < bytes.size(); at += kWindow) {
    c += TakeBinaryCensus(bytes.substr(at, kWindow));
    if (map) map->Release(std::min(bytes.size(), at + kWindow));
  }
  return c;
}

// One read: what it works on and all it makes, kept outside the work itself so that a read
// cut off part way (a mapped file cut short) leaves nothing behind that is not freed.
struct ReadJob {
  std::string_view bytes;       // the file's bytes
  std::string* owned = nullptr; // they are this string's, which the chosen record may take over
  MappedFile* map = nullptr;    // they are mapped from this file
  const std::string* name = nullptr;
  size_t record = 0;

  std::string failure;
  std::vector<size_t> starts;
  std::vector<RecordSummary> records;
  std::string chosen, chosenHeader, part, partHeader;
  Census census;
  bool decoded = false, circular = false;  // a decoded record, and its topology
  std::string note;
  DecodedFile decodedFile;
};

void Summarize(ReadJob& job, RecordSummary& r, const std::string& header) {
  if (FormatInfo(r.format).recognition == Recognition::Otherwise) {
    r.name = BaseName(*job.name);
  } else {
    Describe(header, r.format, r);
  }
}

// A layout read whole by its decoder: its records come out of it ready.
void RunDecoded(ReadJob& job, const SequenceFormatInfo& layout) {
  if (!layout.binary) {
    job.census = TakeCensusReleasing(job.bytes, job.map);
    if (job.map) job.map->Rewind();
    if (std::string why = Refusal(job.census, job.bytes.size(), *job.name); !why.empty()) {
      job.failure = std::move(why);
      return;
    }
    job.census = {};
  }
  DecodedFile& decoded = job.decodedFile;
  decoded.keep = job.record;
  layout.decode(job.bytes, BaseName(*job.name), decoded);
  if (job.map) job.map->Release(job.bytes.size());
  if (decoded.failure.empty() && decoded.records.empty()) decoded.failure = "it holds no sequence.";
  if (!decoded.failure.empty()) {
    job.failure = "\"" + *job.name + "\" cannot be read as " + std::string(layout.name) + ": " + decoded.failure;
    return;
  }
  const size_t n = decoded.records.size();
  if (job.record >= n) {
    job.failure = "\"" + *job.name + "\" holds " + std::to_string(n) + (n == 1 ? " record" : " records") +
                  "; there is no record " + std::to_string(job.record + 1) + ".";
    return;
  }
  job.records.reserve(n);
  for (DecodedRecord& d : decoded.records) {
    // Name and description only: what else a record held beside the kept one is gone.
    RecordSummary r;
    r.name = d.name.empty() ? BaseName(*job.name) : std::move(d.name);
    r.description = std::move(d.description);
    r.length = d.length;
    r.format = layout.code;
    job.records.push_back(std::move(r));
  }
  DecodedRecord& chosen = decoded.records[job.record];
  job.chosen = std::move(chosen.sequence);
  job.chosenHeader = std::move(chosen.header);
  job.circular = chosen.circular;
  job.decoded = true;
  job.note = layout.readNote;
}

std::string CutShortMessage(const std::string& name) {
  return "Cannot read \"" + name + "\": it was cut short while it was read.";
}

size_t SpareThreads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8); }

// Runs `work(&share)` for each share, the first here and the others on threads of their
// own, each guarded on its own against the file being cut short (`share.finished` says
// whether it was not).
template <typename Share>
void OnThreads(std::vector<Share>& shares, void (*work)(void*)) {
  auto run = [work](Share* share) { share->finished = RunGuardedAgainstTruncation(work, share); };
  std::vector<std::thread> helpers;
  size_t k = 1;
  try {
    for (; k < shares.size(); ++k) helpers.emplace_back(run, &shares[k]);
  } catch (const std::system_error&) {
    // No more threads to be had: the rest is done here.
  }
  if (!shares.empty()) run(&shares[0]);
  for (size_t rest = k; rest < shares.size(); ++rest) run(&shares[rest]);
  for (std::thread& t : helpers) t.join();
}

constexpr size_t kManyRecords = 256;
constexpr size_t kRoundBytes = size_t{32} << 20;

// One thread's share of a round: records [from, to), each summarised into its place.
struct RoundShare {
  ReadJob* job = nullptr;
  size_t from = 0, to = 0;
  std::string part, header;  // reused from record to record
  bool finished = false;
  std::exception_ptr thrown;
};

void SummarizeShare(RoundShare& share) {
  ReadJob& job = *share.job;
  try {
    for (size_t i = share.from; i < share.to; ++i) {
      const size_t end = i + 1 < job.starts.size() ? job.starts[i + 1] : job.bytes.size();
      RecordSummary& r = job.records[i];
      ParseSequenceFrom(job.bytes.substr(job.starts[i], end - job.starts[i]), r.format, share.header, share.part, {});
      r.length = share.part.size();
      Summarize(job, r, share.header);
    }
  } catch (...) {
    share.thrown = std::current_exception();
  }
}

// Records [from, to) summarised on up to eight threads, each reading its own records and
// guarded on its own against the file being cut short. False when it was: then the job
// says so.
bool SummarizeSideBySide(ReadJob& job, size_t from, size_t to) {
  const size_t threads = SpareThreads();
  const size_t count = to - from, each = (count + threads - 1) / threads;
  std::vector<RoundShare> shares(std::min(threads, count));
  for (size_t k = 0; k < shares.size(); ++k) {
    shares[k].job = &job;
    shares[k].from = from + k * each;
    shares[k].to = std::min(to, shares[k].from + each);
  }
  OnThreads(shares, [](void* c) { SummarizeShare(*static_cast<RoundShare*>(c)); });
  for (RoundShare& share : shares) {
    if (share.thrown) std::rethrow_exception(share.thrown);
    if (!share.finished) {
      job.failure = CutShortMessage(*job.name);
      return false;
    }
  }
  return true;
}

// One thread's part of the search for deflines: each ">" that begins a line in [from, to).
struct SearchShare {
  std::string_view bytes;
  size_t from = 0, to = 0;
  std::vector<size_t> starts;
  bool finished = false;
};

void SearchShareForDeflines(void* context) {
  SearchShare& share = *static_cast<SearchShare*>(context);
  const char* const base = share.bytes.data();
  for (size_t at = share.from; at < share.to; ++at) {
    const void* hit = std::memchr(base + at, '>', share.to - at);
    if (!hit) break;
    at = static_cast<size_t>(static_cast<const char*>(hit) - base);
    if (at == 0 || base[at - 1] == '\n' || base[at - 1] == '\r') share.starts.push_back(at);
  }
}

// The record starts of a large FASTA file as RecordStarts finds them, a round at a time on
// several threads; each round's pages go before the next is read. False when the file was cut short.
bool DeflinesSideBySide(std::string_view bytes, MappedFile* map, std::vector<size_t>& starts) {
  std::vector<SearchShare> shares(SpareThreads());
  for (size_t round = 0; round < bytes.size(); round += kRoundBytes) {
    const size_t end = std::min(bytes.size(), round + kRoundBytes);
    const size_t each = (end - round + shares.size() - 1) / shares.size();
    for (size_t k = 0; k < shares.size(); ++k) {
      shares[k].bytes = bytes;
      shares[k].from = std::min(end, round + k * each);
      shares[k].to = std::min(end, shares[k].from + each);
      shares[k].starts.clear();
    }
    OnThreads(shares, SearchShareForDeflines);
    for (const SearchShare& share : shares) {
      if (!share.finished) return false;
      starts.insert(starts.end(), share.starts.begin(), share.starts.end());
    }
    if (map) map->Release(end);
  }
  if (starts.empty()) starts.push_back(0);
  // Blank lines before the first record belong to it.
  starts.front() = 0;
  return true;
}

void RunRead(ReadJob& job) {
  const std::string_view bytes = job.bytes;
  // The first record's layout says how the records are told apart.
  const SequenceFormatInfo& first = RecogniseFormat(bytes);
  if (first.decode) return RunDecoded(job, first);
  const RecordSplit kind = first.records;
  const bool bare = first.recognition == Recognition::Otherwise;
  if (kind == RecordSplit::Deflines && bytes.size() >= kRoundBytes / 4) {
    if (!DeflinesSideBySide(bytes, job.map, job.starts)) {
      job.failure = CutShortMessage(*job.name);
      return;
    }
  } else {
    job.starts = RecordStarts(bytes, kind, [&job](size_t offset) {
      if (job.map) job.map->Release(offset);
    });
  }
  // The records are read from the start again, their pages mapped anew as they are read.
  if (job.map) {
    job.map->Release(bytes.size());
    job.map->Rewind();
  }
  const std::vector<size_t>& starts = job.starts;
  // A bare text is checked as its letters are taken; one that has no such record is
  // checked on its own, as whether it is text at all is the first thing said. A FASTA,
  // GenBank or EMBL file is checked whole first: binary bytes after a defline or a LOCUS
  // line are no more a sequence than a bare text of them.
  if (bare && job.record >= starts.size()) job.census = TakeCensus(bytes);
  if (!bare) {
    job.census = TakeCensusReleasing(bytes, job.map);
    if (job.map) job.map->Rewind();
  }
  if (!bare || job.record >= starts.size()) {
    if (std::string why = Refusal(job.census, bytes.size(), *job.name); !why.empty()) {
      job.failure = std::move(why);
      return;
    }
  }
  if (bare && job.record >= starts.size()) {
    if (std::string why = ProseRefusal(job.census, *job.name); !why.empty()) {
      job.failure = std::move(why);
      return;
    }
  }
  if (!bare) job.census = {};
  if (job.record >= starts.size()) {
    job.failure = "\"" + *job.name + "\" holds " + std::to_string(starts.size()) +
                  (starts.size() == 1 ? " record" : " records") + "; there is no record " +
                  std::to_string(job.record + 1) + ".";
    return;
  }
  job.records.reserve(starts.size());
  const char* const base = bytes.data();
  auto seen = [&job, bare, base](std::string_view piece) {
    if (bare) job.census += TakeCensus(piece);
    if (job.map) job.map->Release(static_cast<size_t>(piece.data() - base));
  };
  // Many small records are summarised on several threads; the chosen one, which is kept,
  // still on this one.
  if (!bare && starts.size() >= kManyRecords) {
    job.records.resize(starts.size());
    for (size_t i = 0; i < starts.size();) {
      if (i == job.record) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        RecordSummary& r = job.records[i];
        ParseSequenceFrom(bytes.substr(starts[i], end - starts[i]), r.format, job.chosenHeader, job.chosen, seen);
        r.length = job.chosen.size();
        Summarize(job, r, job.chosenHeader);
        if (job.map) job.map->Release(end);
        ++i;
        continue;
      }
      // A round: the records up to the chosen one or a few MB on, whose pages go after it.
      size_t last = i;
      while (last + 1 < starts.size() && last + 1 != job.record && starts[last + 1] - starts[i] < kRoundBytes) ++last;
      const size_t end = last + 1 < starts.size() ? starts[last + 1] : bytes.size();
      if (!SummarizeSideBySide(job, i, last + 1)) return;
      if (job.map) job.map->Release(end);
      i = last + 1;
    }
    return;
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
    RecordSummary r;
    if (i == job.record) {
      if (job.owned && starts.size() == 1) {
        // A file of one record in memory is parsed whole, in place.
        job.chosen = std::move(*job.owned);
        ParseSequenceInPlace(job.chosen, r.format, job.chosenHeader, seen);
      } else {
        ParseSequenceFrom(bytes.substr(starts[i], end - starts[i]), r.format, job.chosenHeader, job.chosen, seen);
      }
      r.length = job.chosen.size();
      Summarize(job, r, job.chosenHeader);
    } else {
      // Into the same room each time, straight from the file's bytes.
      ParseSequenceFrom(bytes.substr(starts[i], end - starts[i]), r.format, job.partHeader, job.part, {});
      r.length = job.part.size();
      Summarize(job, r, job.partHeader);
    }
    job.records.push_back(std::move(r));
    if (job.map) job.map->Release(end);
  }
  if (bare) job.failure = Refusal(job.census, bytes.size(), *job.name);
  if (bare && job.failure.empty()) job.failure = ProseRefusal(job.census, *job.name);
}

FileResult FinishRead(ReadJob& job, Document& document, std::string& sequence, ReadReport* report,
                      bool compressed) {
  if (!job.failure.empty()) return FileResult::Failure(std::move(job.failure));
  document.seqFormat = job.records[job.record].format;
  document.seqHeader = std::move(job.chosenHeader);
  document.topology = ReadTopology(document.seqHeader);
  if (job.decoded && job.circular) document.topology = Topology::Circular;
  document.records = std::move(job.records);
  document.record = job.record;
  document.recordsPath = *job.name;
  sequence = std::move(job.chosen);
  if (report) {
    report->droppedCharacters = job.census.dropped;
    report->compressed = compressed;
    report->note = std::move(job.note);
  }
  return FileResult::Success();
}

}  // namespace

namespace {

FileResult ReadPlainBytes(std::string bytes, const std::string& name, Document& document, std::string& sequence,
                          size_t record, ReadReport* report, bool compressed, size_t trailingBytes) {
  if (FileResult trace; ReadTraceAsSequence(bytes, name, document, sequence, trace)) {
    if (report && trace) {
      *report = ReadReport{};
      report->compressed = compressed;
    }
    return trace;
  }
  ReadJob job;
  job.bytes = bytes;
  job.owned = &bytes;
  job.name = &name;
  job.record = record;
  RunRead(job);
  FileResult r = FinishRead(job, document, sequence, report, compressed);
  if (r && report && trailingBytes) report->warning = TrailingBytesWarning(trailingBytes, name);
  return r;
}

}  // namespace

FileResult ReadSequenceBytes(std::string bytes, const std::string& name, Document& document,
                             std::string& sequence, size_t record, ReadReport* report) {
  if (!IsGzip(bytes)) return ReadPlainBytes(std::move(bytes), name, document, sequence, record, report, false, 0);
  GunzipReport gz;
  platform::Result<std::string> plain = Gunzip(bytes, name, &gz);
  if (!plain) return FileResult::Failure(plain.message());
  std::string().swap(bytes);
  return ReadPlainBytes(std::move(plain).value(), name, document, sequence, record, report, true, gz.trailingBytes);
}

FileResult ReadSequenceFile(const std::string& path, Document& document, std::string& sequence,
                            size_t record, ReadReport* report) {
  std::string message;
  MappedFile map;
  switch (map.Open(path, message)) {
    case MappedFile::Opened::Failed:
      return FileResult::Failure(std::move(message));
    case MappedFile::Opened::NotMapped: {
      std::string bytes;
      if (!platform::ReadWholeFile(path, bytes, &message)) return FileResult::Failure(std::move(message));
      return ReadSequenceBytes(std::move(bytes), path, document, sequence, record, report);
    }
    case MappedFile::Opened::Mapped:
      break;
  }
  const std::string_view bytes = map.View();
  // A trace is known by its magic before any text layout is tried.
  if (RecogniseTrace(bytes) != TraceKind::None) {
    struct Copy {
      std::string_view from;
      std::string to;
    } copy{bytes, {}};
    if (!RunGuardedAgainstTruncation([](void* c) {
          auto* job = static_cast<Copy*>(c);
          job->to.assign(job->from);
        }, &copy))
      return FileResult::Failure("Cannot read \"" + path + "\": it was cut short while it was read.");
    std::string whole = std::move(copy.to);
    return ReadSequenceBytes(std::move(whole), path, document, sequence, record, report);
  }
  // A compressed file is inflated straight from the mapping.
  if (IsGzip(bytes)) {
    std::string plain;
    struct Inflate {
      std::string_view bytes;
      const std::string* path;
      platform::Result<std::string> result = platform::Result<std::string>::Failure("");
      GunzipReport report;
    } inflate{bytes, &path, platform::Result<std::string>::Failure(""), {}};
    if (!RunGuardedAgainstTruncation([](void* c) {
          auto* job = static_cast<Inflate*>(c);
          job->result = Gunzip(job->bytes, *job->path, &job->report);
        }, &inflate))
      return FileResult::Failure("Cannot read \"" + path + "\": it was cut short while it was read.");
    if (!inflate.result) return FileResult::Failure(inflate.result.message());
    plain = std::move(inflate.result).value();
    // The compressed pages leave memory before the letters are parsed.
    map.Release(bytes.size());
    return ReadPlainBytes(std::move(plain), path, document, sequence, record, report, true, inflate.report.trailingBytes);
  }
  ReadJob job;
  job.bytes = bytes;
  job.map = &map;
  job.name = &path;
  job.record = record;
  if (!RunGuardedAgainstTruncation([](void* c) { RunRead(*static_cast<ReadJob*>(c)); }, &job))
    return FileResult::Failure("Cannot read \"" + path + "\": it was cut short while it was read.");
  return FinishRead(job, document, sequence, report, false);
}

FileResult ReadSequenceFile(const std::string& path, Document& document, std::string& sequence) {
  return ReadSequenceFile(path, document, sequence, 0, nullptr);
}

FileResult ReadEachRecord(std::string bytes, const std::string& name, const EachRecord& each) {
  if (IsGzip(bytes)) {
    platform::Result<std::string> plain = Gunzip(bytes, name);
    if (!plain) return FileResult::Failure(plain.message());
    bytes = std::move(plain).value();
  }
  // The first record read as usual: the same refusals, and every record's summary.
  ReadJob job;
  job.bytes = bytes;
  job.name = &name;
  RunRead(job);
  if (!job.failure.empty()) return FileResult::Failure(std::move(job.failure));
  const std::vector<size_t>& starts = job.starts;
  for (size_t i = 0; i < starts.size(); ++i) {
    Document document;
    std::string sequence;
    if (i == 0) {
      document.seqHeader = std::move(job.chosenHeader);
      sequence = std::move(job.chosen);
    } else {
      const size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
      sequence.assign(std::string_view(bytes).substr(starts[i], end - starts[i]));
      SeqFormat format;
      ParseSequenceInPlace(sequence, format, document.seqHeader);
    }
    document.seqFormat = job.records[i].format;
    document.topology = ReadTopology(document.seqHeader);
    document.record = i;
    document.recordsPath = name;
    if (!each(job.records[i], document, sequence)) break;
  }
  return FileResult::Success();
}

}  // namespace helixor
