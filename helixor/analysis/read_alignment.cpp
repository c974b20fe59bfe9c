#include "helixor/analysis/read_alignment.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "helixor/core/sequence_tables.h"

extern "C" {
#include <parasail.h>
}

namespace helixor {
namespace {

constexpr size_t kNone = std::string::npos;
constexpr int kSeed = 15;          // letters of a seed word
constexpr size_t kWholeSearch = 100000;  // a sequence this short is searched whole when no seed fits
constexpr int kGapOpen = 5, kGapExtend = 2;

// IUPAC letters as sets of A, C, G, T.
uint8_t BaseMask(char c) {
  switch (c) {
    case 'A': return 1;
    case 'C': return 2;
    case 'G': return 4;
    case 'T': return 8;
    case 'R': return 1 | 4;
    case 'Y': return 2 | 8;
    case 'S': return 2 | 4;
    case 'W': return 1 | 8;
    case 'K': return 4 | 8;
    case 'M': return 1 | 2;
    case 'B': return 2 | 4 | 8;
    case 'D': return 1 | 4 | 8;
    case 'H': return 1 | 2 | 8;
    case 'V': return 1 | 2 | 4;
    case 'N': return 15;
    default: return 0;
  }
}

constexpr const char* kAlphabet = "ACGTRYSWKMBDHVN";

// +2 for the same base, 0 where an ambiguity letter allows both, -3 otherwise.
struct Matrix {
  parasail_matrix_t* m = nullptr;
  Matrix() {
    m = parasail_matrix_create(kAlphabet, 2, -3);
    const int n = static_cast<int>(std::char_traits<char>::length(kAlphabet));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        if (i == j && i < 4) continue;
        const bool overlap = (BaseMask(kAlphabet[i]) & BaseMask(kAlphabet[j])) != 0;
        parasail_matrix_set_value(m, i, j, overlap ? 0 : -3);
      }
  }
  ~Matrix() { parasail_matrix_free(m); }
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;
};

const parasail_matrix_t* DnaMatrix() {
  static const Matrix matrix;
  return matrix.m;
}

struct ResultFree {
  void operator()(parasail_result_t* r) const { parasail_result_free(r); }
};
struct CigarFree {
  void operator()(parasail_cigar_t* c) const { parasail_cigar_free(c); }
};
using ResultPtr = std::unique_ptr<parasail_result_t, ResultFree>;
using CigarPtr = std::unique_ptr<parasail_cigar_t, CigarFree>;

// Upper case, U as T, anything that is no IUPAC letter as N.
const std::array<char, 256> kNormal = [] {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) {
    char c = static_cast<char>(i);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'U') c = 'T';
    t[static_cast<size_t>(i)] = BaseMask(c) == 0 ? 'N' : c;
  }
  return t;
}();

char Normal(char c) { return kNormal[static_cast<unsigned char>(c)]; }

std::string Normalised(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Normal(c);
  return out;
}

char Complement(char c) {
  std::string one(1, c);
  ReverseComplement(one);
  return one[0];
}

std::string ReverseComplemented(std::string text) {
  ReverseComplement(text);
  return text;
}

// A, C, G, T (either case, U as T) as 0 to 3; -1 for any other letter.
const std::array<int8_t, 256> kCode2 = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (const char* p = "AaCcGgTtUu"; *p; ++p) {
    const char c = Normal(*p);
    t[static_cast<unsigned char>(*p)] = static_cast<int8_t>(c == 'A' ? 0 : c == 'C' ? 1 : c == 'G' ? 2 : 3);
  }
  return t;
}();

int Code2(char c) { return kCode2[static_cast<unsigned char>(c)]; }

// Seed words of every read, forward; a sequence word or its reverse complement found
// among them votes for a read, an orientation and a diagonal.
class SeedIndex {
 public:
  struct Posting {
    uint32_t read;
    uint32_t offset;  // of the word in the trimmed read
  };

  void Add(uint32_t read, std::string_view letters) {
    Walk(letters, [&](size_t end, uint64_t word, uint64_t) {
      entries_.push_back({word, {read, static_cast<uint32_t>(end + 1 - kSeed)}});
    });
  }

  void Finish() {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.word < b.word; });
    for (size_t i = 0; i < entries_.size();) {
      size_t j = i;
      while (j < entries_.size() && entries_[j].word == entries_[i].word) ++j;
      // A word found in many reads says little about any of them.
      if (j - i <= 1024) {
        ranges_.emplace(entries_[i].word, std::make_pair(i, j));
        const uint64_t h = Hash(entries_[i].word);
        filter_[h >> 6 & (kFilterWords - 1)] |= uint64_t{1} << (h & 63);
      }
      i = j;
    }
  }

  template <typename Visit>
  void Find(uint64_t word, Visit&& visit) const {
    // Most words of a long sequence are in no read: a bit says so before the table is asked.
    const uint64_t h = Hash(word);
    if (!(filter_[h >> 6 & (kFilterWords - 1)] >> (h & 63) & 1)) return;
    auto it = ranges_.find(word);
    if (it == ranges_.end()) return;
    for (size_t i = it->second.first; i < it->second.second; ++i) visit(entries_[i].posting);
  }

  bool Empty() const { return ranges_.empty(); }

  // Calls visit(lastIndex, word, reverseComplementWord) at each run of kSeed plain bases.
  template <typename Visit>
  static void Walk(std::string_view letters, Visit&& visit) {
    const uint64_t mask = (uint64_t{1} << (2 * kSeed)) - 1;
    uint64_t word = 0, rc = 0;
    int run = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
      const int c = Code2(letters[i]);
      if (c < 0) {
        run = 0;
        continue;
      }
      word = ((word << 2) | static_cast<uint64_t>(c)) & mask;
      rc = (rc >> 2) | (static_cast<uint64_t>(3 - c) << (2 * (kSeed - 1)));
      if (++run >= kSeed) visit(i, word, rc);
    }
  }

 private:
  struct Entry {
    uint64_t word;
    Posting posting;
  };
  static constexpr size_t kFilterWords = size_t{1} << 18;
  static uint64_t Hash(uint64_t word) { return (word * 0x9E3779B97F4A7C15ull) >> 40; }
  std::vector<Entry> entries_;
  std::vector<uint64_t> filter_ = std::vector<uint64_t>(kFilterWords, 0);
  std::unordered_map<uint64_t, std::pair<size_t, size_t>> ranges_;
};

// Where a read's seeds say it lies: the sequence position its first trimmed base faces.
struct Placement {
  bool reverse = false;
  long long diagonal = 0;
  size_t votes = 0;
};

struct Hits {
  std::vector<long long> forward, reverse;
};

// The diagonal most seeds agree on, within a band of 16.
Placement BestPlacement(std::vector<long long>& diagonals, bool reverse) {
  Placement best;
  best.reverse = reverse;
  std::sort(diagonals.begin(), diagonals.end());
  size_t lo = 0;
  for (size_t hi = 0; hi < diagonals.size(); ++hi) {
    while (diagonals[hi] - diagonals[lo] > 16) ++lo;
    if (hi - lo + 1 > best.votes) {
      best.votes = hi - lo + 1;
      best.diagonal = diagonals[lo + (hi - lo) / 2];
    }
  }
  return best;
}

// A stretch of the sequence, read on across the origin of a circular one, and where it began.
struct Window {
  std::string letters;
  long long start = 0;  // sequence position of letters[0] (may be negative before wrapping)
};

Window TakeWindow(std::string_view sequence, bool circular, long long from, long long to) {
  const long long n = static_cast<long long>(sequence.size());
  Window w;
  if (circular) {
    if (to - from > n) to = from + n;
    w.start = ((from % n) + n) % n;
    for (long long p = from; p < to; ++p) w.letters += sequence[static_cast<size_t>(((p % n) + n) % n)];
  } else {
    from = std::max<long long>(0, from);
    to = std::min(n, to);
    w.start = from;
    if (to > from) w.letters = sequence.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  }
  for (char& c : w.letters) c = Normal(c);
  return w;
}

size_t Wrap(long long p, size_t n, bool circular) {
  if (!circular) return static_cast<size_t>(p);
  const long long m = static_cast<long long>(n);
  return static_cast<size_t>(((p % m) + m) % m);
}

struct LocalHit {
  int score = 0;
  int queryBegin = 0, queryEnd = 0;  // inclusive
  int refBegin = 0, refEnd = 0;
};

// The score and last cells of the best local alignment of `read` in `ref` (affine gaps),
// without a traceback.
bool LocalEnd(const std::string& read, const std::string& ref, int& score, int& queryEnd, int& refEnd) {
  if (read.empty() || ref.empty()) return false;
  const int rl = static_cast<int>(read.size()), fl = static_cast<int>(ref.size());
  ResultPtr r(parasail_sw_striped_16(read.data(), rl, ref.data(), fl, kGapOpen, kGapExtend, DnaMatrix()));
  if (r && parasail_result_is_saturated(r.get()))
    r.reset(parasail_sw_striped_32(read.data(), rl, ref.data(), fl, kGapOpen, kGapExtend, DnaMatrix()));
  if (!r) return false;
  score = parasail_result_get_score(r.get());
  queryEnd = parasail_result_get_end_query(r.get());
  refEnd = parasail_result_get_end_ref(r.get());
  return score > 0;
}

// The local alignment of `read` in `ref`, with its span: its end from one pass, its start
// from a second over both sequences reversed up to that end (no traceback is kept).
bool Local(const std::string& read, const std::string& ref, LocalHit& hit) {
  if (!LocalEnd(read, ref, hit.score, hit.queryEnd, hit.refEnd)) return false;
  const std::string q(read.rend() - hit.queryEnd - 1, read.rend());
  const std::string f(ref.rend() - hit.refEnd - 1, ref.rend());
  int score = 0, qe = 0, fe = 0;
  if (!LocalEnd(q, f, score, qe, fe)) return false;
  hit.queryBegin = hit.queryEnd - qe;
  hit.refBegin = hit.refEnd - fe;
  return true;
}

// Where the best local alignment of either orientation of `read` ends in the whole sequence,
// without a traceback: for reads no seed placed on a short sequence.
bool SearchWhole(const std::string& read, const std::string& extended, Placement& place, int& bestScore) {
  bestScore = 0;
  for (bool reverse : {false, true}) {
    const std::string q = reverse ? ReverseComplemented(read) : read;
    ResultPtr r(parasail_sw_striped_32(q.data(), static_cast<int>(q.size()), extended.data(),
                                       static_cast<int>(extended.size()), kGapOpen, kGapExtend, DnaMatrix()));
    if (!r) continue;
    const int score = parasail_result_get_score(r.get());
    if (score > bestScore) {
      bestScore = score;
      place.reverse = reverse;
      place.diagonal = static_cast<long long>(parasail_result_get_end_ref(r.get())) -
                       static_cast<long long>(parasail_result_get_end_query(r.get()));
      place.votes = 1;
    }
  }
  return bestScore > 0;
}

// Position of sequence base `p` inside a CDS, counted along its reading direction, or npos.
size_t OffsetInFeature(const Feature& f, size_t p) {
  size_t offset = 0;
  for (const FeatureRange& r : f.ranges) {
    if (r.between) continue;
    if (p >= r.start && p < r.end)
      return offset + (r.strand == Strand::Reverse ? r.end - 1 - p : p - r.start);
    offset += r.end - r.start;
  }
  return kNone;
}

bool Covers(const Feature& f, size_t p) {
  for (const FeatureRange& r : f.ranges)
    if (!r.between && p >= r.start && p < r.end) return true;
  return false;
}

Strand StrandAt(const Feature& f, size_t p) {
  for (const FeatureRange& r : f.ranges)
    if (!r.between && p >= r.start && p < r.end) return r.strand;
  return Strand::Forward;
}

char Amino(const GeneticCodeTable& table, std::string_view codon) {
  const int a = Code2(codon[0]), b = Code2(codon[1]), c = Code2(codon[2]);
  if (a < 0 || b < 0 || c < 0) return 'X';
  return table.amino[static_cast<size_t>(CodonIndex(a, b, c))];
}

// What a difference does to the protein of a CDS.
std::string CdsEffect(const Feature& cds, const ReadDifference& d, std::string_view sequence,
                      const GeneticCodeTable& fallback) {
  if (d.kind != DifferenceKind::Mismatch) return "frameshift";
  const size_t offset = OffsetInFeature(cds, d.position);
  if (offset == kNone) return {};
  size_t frame = 0;
  if (const std::string* start = cds.Qualifier("codon_start"); start && !start->empty() && (*start)[0] >= '1' &&
                                                                 (*start)[0] <= '3')
    frame = static_cast<size_t>((*start)[0] - '1');
  const GeneticCodeTable* table = &fallback;
  if (const std::string* t = cds.Qualifier("transl_table"))
    if (const GeneticCodeTable* found = FindGeneticCode(std::atoi(t->c_str()))) table = found;
  if (offset < frame) return "before the first codon";
  const std::string coding = Normalised(FeatureSequence(cds, sequence));
  const size_t codonStart = frame + (offset - frame) / 3 * 3;
  if (codonStart + 3 > coding.size()) return "in an incomplete codon";
  const std::string before = coding.substr(codonStart, 3);
  std::string after = before;
  const char base = StrandAt(cds, d.position) == Strand::Reverse ? Complement(d.read) : d.read;
  after[offset - codonStart] = base;
  const char was = Amino(*table, before), now = Amino(*table, after);
  const size_t codonNumber = (offset - frame) / 3 + 1;
  if (was == now) return "silent";
  if (now == '*') return std::string(1, was) + std::to_string(codonNumber) + "* (stop gained)";
  if (was == '*') return "*" + std::to_string(codonNumber) + std::string(1, now) + " (stop lost)";
  return std::string(1, was) + std::to_string(codonNumber) + std::string(1, now);
}

void Annotate(ReadDifference& d, std::string_view sequence, const std::vector<Feature>& features,
              const GeneticCodeTable& code) {
  for (const Feature& f : features) {
    if (!f.readable || f.key == "source" || !Covers(f, d.position)) continue;
    if (!d.feature.empty()) d.feature += "; ";
    d.feature += f.key;
    if (std::string name = f.Name(); !name.empty()) d.feature += " " + name;
    if (f.key == "CDS" && !f.order && d.effect.empty()) d.effect = CdsEffect(f, d, sequence, code);
  }
}

class Aligner {
 public:
  Aligner(std::string_view sequence, Topology topology, const std::vector<Feature>& features,
          const GeneticCodeTable& code, const AlignmentSettings& settings)
      : sequence_(sequence),
        original_(sequence),
        circular_(topology == Topology::Circular && !sequence.empty()),
        features_(features),
        code_(code),
        settings_(settings) {}

  std::vector<ReadAlignment> Run(const std::vector<ReadInput>& reads) {
    std::vector<ReadAlignment> out(reads.size());
    std::vector<std::string> trimmed(reads.size());
    SeedIndex index;
    for (size_t i = 0; i < reads.size(); ++i) {
      ReadAlignment& a = out[i];
      const ReadInput& in = reads[i];
      a.name = in.name;
      const std::string calls = Normalised(in.calls);
      std::tie(a.trimStart, a.trimEnd) =
          in.hasQualities && in.qualities.size() == calls.size() ? MottTrim(in.qualities, settings_.trimLimit)
                                                                 : std::make_pair(size_t{0}, calls.size());
      trimmed[i] = calls.substr(a.trimStart, a.trimEnd - a.trimStart);
      if (trimmed[i].size() < settings_.minimumLength) {
        a.why = calls.empty() ? "it holds no base calls"
                              : "only " + std::to_string(trimmed[i].size()) + " of its " +
                                    std::to_string(calls.size()) + " calls are good enough to place";
        continue;
      }
      index.Add(static_cast<uint32_t>(i), trimmed[i]);
    }
    index.Finish();
    std::vector<Hits> hits(reads.size());
    if (!index.Empty()) Scan(index, trimmed, hits);
    // Each read is placed on its own; several at once where there are cores for them.
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next.fetch_add(1)) < reads.size();)
        if (out[i].why.empty()) Place(reads[i], trimmed[i], hits[i], out[i]);
    };
    const size_t threads = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8,
                                             reads.size() / 8 + 1});
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return out;
  }

 private:
  void Scan(const SeedIndex& index, const std::vector<std::string>& trimmed, std::vector<Hits>& hits) {
    // A circular sequence is read on past its end by one word, so words across the origin count.
    const size_t n = sequence_.size();
    const size_t total = circular_ ? n + std::min<size_t>(n, kSeed - 1) : n;
    std::string tail;
    if (circular_) tail = std::string(sequence_.substr(n - std::min<size_t>(n, kSeed - 1))) +
                          std::string(sequence_.substr(0, std::min<size_t>(n, kSeed - 1)));
    // A long sequence is scanned in pieces side by side, each with hits of its own.
    constexpr size_t kPiece = 1 << 20;
    const size_t pieces = std::max<size_t>(1, std::min<size_t>(8, n / kPiece));
    std::vector<std::vector<Hits>> found(pieces, std::vector<Hits>(hits.size()));
    constexpr size_t kMaxHits = 20000;
    auto scanPiece = [&](size_t piece) {
      std::vector<Hits>& mine = found[piece];
      const size_t from = n * piece / pieces, to = n * (piece + 1) / pieces;
      // The words that end in [from + kSeed - 1, to + kSeed - 1) start in [from, to).
      const size_t viewEnd = std::min(n, to + kSeed - 1);
      auto visit = [&](long long start, uint64_t word, uint64_t rc) {
        index.Find(word, [&](const SeedIndex::Posting& p) {
          std::vector<long long>& v = mine[p.read].forward;
          if (v.size() < kMaxHits) v.push_back(start - p.offset);
        });
        if (rc != word) {
          index.Find(rc, [&](const SeedIndex::Posting& p) {
            // In the reverse complement of the trimmed read the word begins at len - kSeed - offset.
            const long long readStart =
                static_cast<long long>(trimmed[p.read].size()) - kSeed - static_cast<long long>(p.offset);
            std::vector<long long>& v = mine[p.read].reverse;
            if (v.size() < kMaxHits) v.push_back(start - readStart);
          });
        }
      };
      SeedIndex::Walk(sequence_.substr(from, viewEnd - from), [&](size_t end, uint64_t word, uint64_t rc) {
        visit(static_cast<long long>(from + end + 1 - kSeed), word, rc);
      });
      // The words across the origin, once, by the last piece.
      if (circular_ && piece + 1 == pieces && total > n) {
        const long long tailStart = static_cast<long long>(n - std::min<size_t>(n, kSeed - 1));
        SeedIndex::Walk(tail, [&](size_t end, uint64_t word, uint64_t rc) {
          const long long start = tailStart + static_cast<long long>(end + 1 - kSeed);
          if (start + kSeed > static_cast<long long>(n)) visit(start, word, rc);
        });
      }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < pieces; ++t) pool.emplace_back(scanPiece, t);
    scanPiece(0);
    for (std::thread& t : pool) t.join();
    for (const std::vector<Hits>& piece : found)
      for (size_t r = 0; r < hits.size(); ++r) {
        for (long long d : piece[r].forward)
          if (hits[r].forward.size() < kMaxHits) hits[r].forward.push_back(d);
        for (long long d : piece[r].reverse)
          if (hits[r].reverse.size() < kMaxHits) hits[r].reverse.push_back(d);
      }
  }

  void Place(const ReadInput& in, const std::string& read, Hits& hits, ReadAlignment& a) {
    std::vector<Placement> candidates;
    if (!hits.forward.empty()) candidates.push_back(BestPlacement(hits.forward, false));
    if (!hits.reverse.empty()) candidates.push_back(BestPlacement(hits.reverse, true));
    std::sort(candidates.begin(), candidates.end(),
              [](const Placement& x, const Placement& y) { return x.votes > y.votes; });
    // The other orientation is tried only when its seeds are nearly as many.
    if (candidates.size() == 2 && candidates[1].votes * 4 < candidates[0].votes) candidates.pop_back();
    if (candidates.empty() && sequence_.size() <= kWholeSearch) {
      std::string extended = Normalised(sequence_);
      if (circular_) extended += Normalised(sequence_.substr(0, std::min(sequence_.size(), read.size())));
      Placement p;
      int score = 0;
      if (SearchWhole(read, extended, p, score)) candidates.push_back(p);
    }
    struct Best {
      bool found = false;
      bool reverse = false;
      LocalHit hit;
      Window window;
    } best;
    const long long margin = 40 + static_cast<long long>(read.size()) / 10;
    const std::string reversed = ReverseComplemented(read);
    for (const Placement& p : candidates) {
      const std::string& q = p.reverse ? reversed : read;
      Window w = TakeWindow(sequence_, circular_, p.diagonal - margin,
                            p.diagonal + static_cast<long long>(q.size()) + margin);
      LocalHit hit;
      if (Local(q, w.letters, hit) && (!best.found || hit.score > best.hit.score)) {
        best = {true, p.reverse, hit, std::move(w)};
      }
    }
    if (!best.found) {
      a.why = "it matches nowhere on the sequence";
      return;
    }
    const LocalHit& hit = best.hit;
    const double cover = static_cast<double>(hit.queryEnd - hit.queryBegin + 1) / static_cast<double>(read.size());
    a.score = hit.score;
    if (cover < settings_.minimumCover) {
      char text[160];
      std::snprintf(text, sizeof text, "it does not match: its best local match covers %d of its %zu good bases",
                    hit.queryEnd - hit.queryBegin + 1, read.size());
      a.why = text;
      return;
    }
    // The read is then laid end to end (its trimmed ends included, free ends on the sequence)
    // so that a difference near either end is listed, not cut off by the local alignment.
    const std::string& q = best.reverse ? reversed : read;
    const long long localStart = best.window.start + hit.refBegin;
    const long long from = localStart - hit.queryBegin - 20;
    const long long after = static_cast<long long>(q.size()) - 1 - hit.queryEnd;  // calls past the local end
    const long long to = best.window.start + hit.refEnd + 1 + after + 20;
    // TakeWindow keeps a circular window's start in [0, n); the local start is unwrapped here.
    Window w = TakeWindow(sequence_, circular_, from, to);
    Lay(in, q, w, best.reverse, a);
  }

  void Lay(const ReadInput& in, const std::string& q, const Window& w, bool reverse, ReadAlignment& a) {
    const int ql = static_cast<int>(q.size()), wl = static_cast<int>(w.letters.size());
    ResultPtr r(parasail_sg_dx_trace_striped_16(q.data(), ql, w.letters.data(), wl, kGapOpen, kGapExtend, DnaMatrix()));
    if (r && parasail_result_is_saturated(r.get()))
      r.reset(parasail_sg_dx_trace_striped_32(q.data(), ql, w.letters.data(), wl, kGapOpen, kGapExtend, DnaMatrix()));
    CigarPtr cigar(r ? parasail_result_get_cigar(r.get(), q.data(), ql, w.letters.data(), wl, DnaMatrix()) : nullptr);
    if (!cigar) {
      a.why = "it could not be aligned";
      return;
    }
    // Expand the operations into columns of (window offset, read offset).
    struct Col {
      int ref, read;
    };
    std::vector<Col> cols;
    int qi = cigar->beg_query, ri = cigar->beg_ref;
    for (int k = 0; k < cigar->len; ++k) {
      const char op = parasail_cigar_decode_op(cigar->seq[k]);
      const uint32_t len = parasail_cigar_decode_len(cigar->seq[k]);
      for (uint32_t j = 0; j < len; ++j) {
        switch (op) {
          case '=': case 'X': case 'M': cols.push_back({ri++, qi++}); break;
          case 'I': cols.push_back({-1, qi++}); break;
          case 'D': cols.push_back({ri++, -1}); break;
          default: break;
        }
      }
    }
    // Read bases that face no sequence at either end run off a linear sequence: not differences.
    size_t first = 0, last = cols.size();
    while (first < last && (cols[first].ref < 0 || cols[first].read < 0)) ++first;
    while (last > first && (cols[last - 1].ref < 0 || cols[last - 1].read < 0)) --last;
    if (first == last) {
      a.why = "it could not be aligned";
      return;
    }
    const size_t n = sequence_.size();
    auto callOf = [&](int readOffset) -> size_t {
      const size_t o = static_cast<size_t>(readOffset);
      return reverse ? a.trimStart + (q.size() - 1 - o) : a.trimStart + o;
    };
    auto qualityOf = [&](size_t call) -> int {
      return in.hasQualities && call < in.qualities.size() ? in.qualities[call] : 0;
    };
    size_t matches = 0, total = 0;
    int lastRef = -1;
    for (size_t k = first; k < last; ++k) {
      const Col c = cols[k];
      AlignedColumn column;
      if (c.ref >= 0) column.position = Wrap(w.start + c.ref, n, circular_);
      if (c.read >= 0) column.call = callOf(c.read);
      a.columns.push_back(column);
      ++total;
      // A read without qualities has no low-quality bases: it has no word on them at all.
      if (c.read >= 0 && in.hasQualities && qualityOf(column.call) < settings_.lowQuality) ++a.lowQualityBases;
      if (c.ref >= 0 && c.read >= 0) {
        lastRef = c.ref;
        const char s = Normal(sequence_[column.position]), b = q[static_cast<size_t>(c.read)];
        if (s == b) {
          ++matches;
          continue;
        }
        ReadDifference d;
        d.kind = DifferenceKind::Mismatch;
        d.position = column.position;
        d.reference = original_[column.position];
        d.read = b;
        d.call = column.call;
        d.quality = qualityOf(d.call);
        a.differences.push_back(std::move(d));
      } else if (c.ref < 0) {
        ReadDifference d;
        d.kind = DifferenceKind::Insertion;
        d.position = Wrap(w.start + lastRef, n, circular_);
        d.reference = '-';
        d.read = q[static_cast<size_t>(c.read)];
        d.call = column.call;
        d.quality = qualityOf(d.call);
        a.differences.push_back(std::move(d));
      } else {
        lastRef = c.ref;
        ReadDifference d;
        d.kind = DifferenceKind::Deletion;
        d.position = column.position;
        d.reference = original_[column.position];
        d.read = '-';
        // The calls either side of the gap vouch for it.
        int lo = 1000;
        size_t call = kNone;
        for (size_t back = k; back-- > first;)
          if (cols[back].read >= 0) {
            call = callOf(cols[back].read);
            lo = std::min(lo, qualityOf(call));
            break;
          }
        for (size_t ahead = k + 1; ahead < last; ++ahead)
          if (cols[ahead].read >= 0) {
            const size_t next = callOf(cols[ahead].read);
            lo = std::min(lo, qualityOf(next));
            if (call == kNone) call = next;
            break;
          }
        d.call = call;
        d.quality = lo == 1000 ? 0 : lo;
        a.differences.push_back(std::move(d));
      }
    }
    a.identity = total ? static_cast<double>(matches) / static_cast<double>(total) : 0;
    if (a.identity < settings_.minimumIdentity) {
      char text[160];
      std::snprintf(text, sizeof text, "it does not match: only %.0f%% of its aligned bases agree with the sequence",
                    100 * a.identity);
      a.why = text;
      a.columns.clear();
      a.differences.clear();
      a.lowQualityBases = 0;
      return;
    }
    a.aligned = true;
    a.reverse = reverse;
    size_t span = 0;
    bool started = false;
    for (const AlignedColumn& c : a.columns)
      if (c.position != kNone) {
        if (!started) a.start = c.position;
        started = true;
        ++span;
      }
    a.length = span;
    for (ReadDifference& d : a.differences) Annotate(d, original_, features_, code_);
    // A reverse read's calls run against the sequence; the list is in sequence order.
  }

  std::string_view sequence_;  // read through Normal() wherever letters are compared
  std::string_view original_;
  const bool circular_;
  const std::vector<Feature>& features_;
  const GeneticCodeTable& code_;
  const AlignmentSettings& settings_;
};

}  // namespace

std::pair<size_t, size_t> MottTrim(const std::vector<uint8_t>& qualities, double limit) {
  double sum = 0, best = 0;
  size_t start = 0, bestStart = 0, bestEnd = 0;
  for (size_t i = 0; i < qualities.size(); ++i) {
    sum += limit - std::pow(10.0, -qualities[i] / 10.0);
    if (sum <= 0) {
      sum = 0;
      start = i + 1;
    } else if (sum > best) {
      best = sum;
      bestStart = start;
      bestEnd = i + 1;
    }
  }
  return {bestStart, bestEnd};
}

std::vector<ReadAlignment> AlignReads(std::string_view sequence, Topology topology,
                                      const std::vector<Feature>& features, const GeneticCodeTable& code,
                                      const std::vector<ReadInput>& reads, const AlignmentSettings& settings) {
  if (reads.empty()) return {};
  if (sequence.empty()) {
    std::vector<ReadAlignment> out(reads.size());
    for (size_t i = 0; i < reads.size(); ++i) {
      out[i].name = reads[i].name;
      out[i].why = "the sequence is empty";
    }
    return out;
  }
  return Aligner(sequence, topology, features, code, settings).Run(reads);
}

AlignmentSummary Summarize(const std::vector<ReadAlignment>& alignments, size_t sequenceLength) {
  AlignmentSummary s;
  s.reads = alignments.size();
  std::vector<bool> covered(sequenceLength, false);
  for (const ReadAlignment& a : alignments) {
    if (!a.aligned) continue;
    ++s.aligned;
    s.differences += a.differences.size();
    s.lowQualityBases += a.lowQualityBases;
    for (const AlignedColumn& c : a.columns)
      if (c.position < sequenceLength) covered[c.position] = true;
  }
  s.covered = static_cast<size_t>(std::count(covered.begin(), covered.end(), true));
  return s;
}

const char* DifferenceKindName(DifferenceKind kind) {
  switch (kind) {
    case DifferenceKind::Mismatch:
      return "mismatch";
    case DifferenceKind::Insertion:
      return "insertion";
    case DifferenceKind::Deletion:
      return "deletion";
  }
  return "";
}

}  // namespace helixor
