/*
 * Checks AlignReads, which places sequencing reads on a linear or circular sequence and lists
 * where they differ. The tests cut reads out of a pseudo-random sequence, plant known changes,
 * sometimes turn the read to the other strand, and expect exactly those changes back. Positions
 * count from 0 on the forward strand, and the letters are given on that strand even for a reverse
 * read. Quality trimming, refusals, the feature and protein effect noted for a difference, and the
 * summary over several reads are covered as well.
 */
#include "helixor/analysis/read_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "helixor/core/sequence_tables.h"

namespace helixor {
namespace {

// A fixed seed gives the same bases on every platform, because the unsigned 32-bit arithmetic
// wraps in a defined way. The tests rely on this where a planted indel must not have an equal
// neighbour.
std::string RandomBases(size_t n, uint32_t seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Takes two of the upper bits: in a generator of this kind the lowest bits repeat after very
    // few steps.
    s += "ACGT"[(seed >> 24) & 3];
  }
  return s;
}

std::string Rc(std::string s) {
  ReverseComplement(s);
  return s;
}

// Gives every call the same quality. The last field says that the read has qualities; reads
// without them are built by hand with false and an empty list.
ReadInput Read(const std::string& name, const std::string& calls, uint8_t quality = 40) {
  return ReadInput{name, calls, std::vector<uint8_t>(calls.size(), quality), true};
}

std::vector<ReadAlignment> AlignOne(const std::string& seq, Topology topology, const ReadInput& read,
                                    const std::vector<Feature>& features = {}) {
  return AlignReads(seq, topology, features, StandardGeneticCode(), {read});
}

using Found = std::tuple<size_t, DifferenceKind, char, char>;
// Reduces each difference to place, kind and letters, so that whole lists can be compared. The
// call index, quality, feature and effect are checked in separate tests.
std::vector<Found> Differences(const ReadAlignment& a) {
  std::vector<Found> out;
  for (const ReadDifference& d : a.differences) out.emplace_back(d.position, d.kind, d.reference, d.read);
  return out;
}

// Where an indel is planted no neighbour repeats it, so that its place is not a matter of choice.
const std::string kSeq = RandomBases(3000, 7);

TEST(ReadAlignment, DifferencesAtBothEndsAcrossTheOriginAndOnAReverseRead) {
  const size_t n = kSeq.size();
  auto segment = [](size_t from, size_t len) { return kSeq.substr(from, len); };
  auto change = [](std::string s, size_t at, char to) {
    s[at] = to;
    return s;
  };
  // Returns a letter that differs from the one given, so a planted change is a mismatch whatever
  // base stands there.
  auto other = [](char c) { return c == 'A' ? 'C' : 'A'; };
  // The last 200 bases followed by the first 300, so index 200 is position 0. The changes at 198
  // and 201 therefore belong to n - 2 and 1, and the alignment starts at n - 200.
  const std::string across = kSeq.substr(n - 200) + kSeq.substr(0, 300);
  // A deletion is reported at the missing base, an insertion at the base before it, one entry for
  // each added letter: GGG put in front of 1006 gives three entries at 1005. Changes a few bases
  // from either end must be found too, so the alignment may not simply stop short of them.
  const struct {
    const char* what;
    Topology topology;
    std::string calls;
    bool reverse;
    size_t start;
    std::vector<Found> differences;
  } cases[] = {
      {"exact", Topology::Linear, segment(1000, 500), false, 1000, {}},
      {"mismatch near the start", Topology::Linear, change(segment(1000, 500), 4, other(kSeq[1004])), false, 1000,
       {{1004, DifferenceKind::Mismatch, kSeq[1004], other(kSeq[1004])}}},
      {"mismatch near the end", Topology::Linear, change(segment(1000, 500), 495, other(kSeq[1495])), false, 1000,
       {{1495, DifferenceKind::Mismatch, kSeq[1495], other(kSeq[1495])}}},
      {"deletion near the start", Topology::Linear, segment(1000, 6) + segment(1007, 493), false, 1000,
       {{1006, DifferenceKind::Deletion, kSeq[1006], '-'}}},
      {"deletion near the end", Topology::Linear, segment(1000, 496) + segment(1497, 5), false, 1000,
       {{1496, DifferenceKind::Deletion, kSeq[1496], '-'}}},
      {"insertion near the start", Topology::Linear, segment(1000, 6) + "GGG" + segment(1006, 494), false, 1000,
       {{1005, DifferenceKind::Insertion, '-', 'G'},
        {1005, DifferenceKind::Insertion, '-', 'G'},
        {1005, DifferenceKind::Insertion, '-', 'G'}}},
      {"insertion near the end", Topology::Linear, segment(1000, 494) + "G" + segment(1494, 6), false, 1000,
       {{1493, DifferenceKind::Insertion, '-', 'G'}}},
      {"the first and last bases of a linear sequence", Topology::Linear,
       change(change(kSeq.substr(0, 400), 2, other(kSeq[2])), 397, other(kSeq[397])), false, 0,
       {{2, DifferenceKind::Mismatch, kSeq[2], other(kSeq[2])},
        {397, DifferenceKind::Mismatch, kSeq[397], other(kSeq[397])}}},
      {"across the origin", Topology::Circular,
       change(change(across, 198, other(across[198])), 201, other(across[201])), false, n - 200,
       {{n - 2, DifferenceKind::Mismatch, kSeq[n - 2], other(kSeq[n - 2])},
        {1, DifferenceKind::Mismatch, kSeq[1], other(kSeq[1])}}},
      {"reverse read", Topology::Linear, Rc(change(segment(2000, 600), 300, other(kSeq[2300]))), true, 2000,
       {{2300, DifferenceKind::Mismatch, kSeq[2300], other(kSeq[2300])}}},
      {"reverse read across the origin", Topology::Circular, Rc(across), true, n - 200, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ReadAlignment> r = AlignOne(kSeq, c.topology, Read("r", c.calls));
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(r[0].aligned) << r[0].why;
    EXPECT_EQ(r[0].reverse, c.reverse);
    // For a reverse read too, this is the forward position of its leftmost base, not of its first
    // call.
    EXPECT_EQ(r[0].start, c.start);
    EXPECT_EQ(Differences(r[0]), c.differences);
  }
}

TEST(ReadAlignment, AnIndelInARunIsPlacedAtTheRunsStartOnEitherStrand) {
  // A read from each strand over one change must agree on where it is.
  std::string seq = kSeq;
  // The C and G close the run on both sides, so its first A is certain to be at 1501.
  seq.replace(1500, 6, "CAAAAG");  // a run of four A at 1501..1504
  std::string deleted = seq, inserted = seq;
  // Removes the third A, but any of the four would give the same text. The deletion is expected at
  // 1501, the run's first base, and the insertion after 1500, just before the run.
  deleted.erase(1503, 1);
  inserted.insert(1502, "A");
  const struct {
    const char* what;
    std::string changed;
    Found expected;
  } cases[] = {
      {"deletion", deleted, {1501, DifferenceKind::Deletion, 'A', '-'}},
      {"insertion", inserted, {1500, DifferenceKind::Insertion, '-', 'A'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string part = c.changed.substr(1100, 800);
    std::vector<ReadAlignment> r =
        AlignReads(seq, Topology::Linear, {}, StandardGeneticCode(), {Read("f", part), Read("r", Rc(part))});
    ASSERT_TRUE(r[0].aligned && r[1].aligned);
    EXPECT_FALSE(r[0].reverse);
    EXPECT_TRUE(r[1].reverse);
    EXPECT_EQ(Differences(r[0]), std::vector<Found>{c.expected});
    EXPECT_EQ(Differences(r[1]), std::vector<Found>{c.expected});
  }
}

TEST(ReadAlignment, AReverseReadNamesTheCallThatShowsEachDifference) {
  std::string forward = kSeq.substr(500, 300);
  forward[100] = forward[100] == 'A' ? 'C' : 'A';
  ReadInput read = Read("rev", Rc(forward));
  // Makes the quality depend on the index: call 199 has 20 + 19 = 39, while call 100, the index
  // not turned round, has 30. Using the wrong end would be noticed.
  for (size_t i = 0; i < read.qualities.size(); ++i) read.qualities[i] = static_cast<uint8_t>(20 + i % 30);
  std::vector<ReadAlignment> r = AlignOne(kSeq, Topology::Linear, read);
  ASSERT_TRUE(r[0].aligned) << r[0].why;
  ASSERT_EQ(r[0].differences.size(), 1u);
  const ReadDifference& d = r[0].differences[0];
  EXPECT_EQ(d.position, 600u);
  EXPECT_EQ(d.call, 199u);  // 300 calls; position 100 of the forward strand is call 199
  EXPECT_EQ(d.quality, read.qualities[199]);
  // The difference gives the base on the forward strand, so the call itself is its complement.
  EXPECT_EQ(read.calls[199], Rc(std::string(1, d.read))[0]);
}

TEST(ReadAlignment, AReadThatDoesNotFitIsSaidNotToMatch) {
  // The half unrelated read has 200 matching bases and is refused all the same: a good stretch is
  // not enough when the rest does not fit. The reason is given in words, of which only a part is
  // compared.
  const struct {
    const char* what;
    ReadInput read;
    const char* says;
  } cases[] = {
      {"unrelated", Read("x", RandomBases(600, 99)), "match"},
      {"half unrelated", Read("h", kSeq.substr(100, 200) + RandomBases(400, 5)), "does not match"},
      {"too short after trimming", Read("q", kSeq.substr(100, 300), 3), "good enough"},
      {"no calls", ReadInput{"e", "", {}, false}, "no base calls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ReadAlignment> r = AlignOne(kSeq, Topology::Circular, c.read);
    EXPECT_FALSE(r[0].aligned);
    EXPECT_TRUE(r[0].differences.empty());
    EXPECT_NE(r[0].why.find(c.says), std::string::npos) << r[0].why;
  }
}

TEST(ReadAlignment, MottTrimKeepsTheBestScoringStretch) {
  const std::vector<uint8_t> good(30, 40);
  std::vector<uint8_t> ends = {5, 5, 5};
  ends.insert(ends.end(), good.begin(), good.end());
  ends.insert(ends.end(), {4, 4, 2, 2});
  std::vector<uint8_t> dip = good;
  dip.insert(dip.end(), {2, 2});  // one bad pair inside good runs is kept
  dip.insert(dip.end(), good.begin(), good.end());
  // Each call scores 0.05 less its error probability, 10^(-q/10), and the stretch with the highest
  // sum is kept as a half-open range. Quality 40 adds about 0.05 and quality 2 costs about 0.58,
  // so a pair costs 1.16, less than the 1.5 gained from thirty good calls beyond it. Quality 8
  // costs 0.11 each time, so nothing is kept.
  const struct {
    std::vector<uint8_t> q;
    std::pair<size_t, size_t> kept;
  } cases[] = {
      {good, {0, 30}},
      {ends, {3, 33}},
      {dip, {0, 62}},
      {std::vector<uint8_t>(50, 8), {0, 0}},
      {{}, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(MottTrim(c.q, 0.05), c.kept);

  // Trimmed calls are left out of the alignment: the bad end's wrong calls are not differences.
  std::string calls = kSeq.substr(1200, 400);
  ReadInput read = Read("t", calls);
  // These twenty calls are wrong as well as poor, so they would appear as mismatches if the trim
  // did not remove them. The trim end of 380 is the first call left out.
  for (size_t i = 380; i < 400; ++i) {
    read.calls[i] = 'A' == calls[i] ? 'C' : 'A';
    read.qualities[i] = 3;
  }
  std::vector<ReadAlignment> r = AlignOne(kSeq, Topology::Linear, read);
  ASSERT_TRUE(r[0].aligned) << r[0].why;
  EXPECT_EQ(r[0].trimEnd, 380u);
  EXPECT_TRUE(r[0].differences.empty());
}

TEST(ReadAlignment, APlantedSetOfDifferencesIsFoundExactlyWithItsFeatureAndEffect) {
  // A circular plasmid with a CDS on each strand; reads cover it from both sides.
  std::string seq = RandomBases(4000, 11);
  // A forward CDS 101..400 (ATG ... stop-free), a reverse one 2001..2300.
  std::string cds = "ATG";
  // 3 + 98 * 3 + 3 = 300 bases, exactly the length replaced in the sequence. Codon k begins at
  // offset 3 * (k - 1).
  for (int i = 0; i < 98; ++i) cds += "GCT";  // Ala codons
  cds += "TAA";
  seq.replace(100, 300, cds);
  seq.replace(2000, 300, Rc(cds));
  Feature fwd;
  fwd.key = "CDS";
  fwd.ranges = {{100, 400, Strand::Forward}};
  fwd.qualifiers = {{"gene", "alaF"}};
  Feature rev;
  rev.key = "CDS";
  rev.ranges = {{2000, 2300, Strand::Reverse}};
  rev.qualifiers = {{"gene", "alaR"}};
  Feature misc;
  misc.key = "misc_feature";
  // Two ranges, since the feature passes the origin; the changes at 3995 and 10 fall into one
  // each.
  misc.ranges = {{3900, 4000, Strand::Forward}, {0, 50, Strand::Forward}};
  misc.qualifiers = {{"note", "ori"}};
  const std::vector<Feature> features = {fwd, rev, misc};

  // The indels lie where no neighbour repeats them, so their place is not a matter of choice.
  ASSERT_NE(seq[2999], seq[3000]);
  ASSERT_NE(seq[3000], seq[3001]);
  ASSERT_NE(seq[3500], 'A');
  ASSERT_NE(seq[3501], 'A');
  // The reverse CDS puts AGC, the complement strand of GCT, at 2099 to 2101, so its middle letter
  // is a G and changing it to A turns the codon into GTT.
  ASSERT_EQ(seq[2100], 'G');
  std::string mutated = seq;
  // Planted, in sequence order (0-based positions):
  mutated[110] = 'T';  // codon 4 GCT -> GTT: A4V
  mutated[117] = 'C';  // codon 6 GCT -> GCC: silent
  mutated[2100] = 'A';  // reverse CDS: offset 199, the middle of codon 67
  // The substitutions up to here use positions of the original sequence and must come before this
  // line, which shifts everything behind it by one. The insertion below shifts the rest back, so
  // the length is again 4000 and the index from the end names the same base in both.
  mutated.erase(3000, 1);  // deletion of seq[3000]
  mutated.insert(3500, "A");  // after the deletion: before seq[3501]
  mutated[mutated.size() - 5] = mutated[mutated.size() - 5] == 'G' ? 'C' : 'G';  // seq[3995], in the ori
  mutated[10] = mutated[10] == 'G' ? 'C' : 'G';                                   // seq[10], in the ori
  const size_t n = seq.size(), m = mutated.size();
  std::vector<ReadInput> reads = {
      Read("F1", mutated.substr(0, 900)),
      Read("R1", Rc(mutated.substr(1700, 900))),
      Read("F2", mutated.substr(2500, 1200)),
      Read("R2", Rc(mutated.substr(m - 400) + mutated.substr(0, 300))),  // across the origin
  };
  std::vector<ReadAlignment> result = AlignReads(seq, Topology::Circular, features, StandardGeneticCode(), reads);
  ASSERT_EQ(result.size(), 4u);
  std::vector<Found> all;
  std::vector<std::tuple<size_t, std::string, std::string>> notes;
  for (const ReadAlignment& a : result) {
    ASSERT_TRUE(a.aligned) << a.name << ": " << a.why;
    for (const ReadDifference& d : a.differences) {
      all.emplace_back(d.position, d.kind, d.reference, d.read);
      notes.emplace_back(d.position, d.feature, d.effect);
    }
  }
  // Sorted because the differences arrive read by read, while the reads overlap and one of them
  // passes the origin.
  std::sort(all.begin(), all.end());
  std::sort(notes.begin(), notes.end());
  const char revBase = mutated[2100];
  // A change seen by two reads is listed twice: differences are counted for each read and are not
  // merged. The same holds for the total in the summary.
  const std::vector<Found> planted = {
      {10, DifferenceKind::Mismatch, seq[10], mutated[10]},
      {10, DifferenceKind::Mismatch, seq[10], mutated[10]},  // F1 and R2 both cover 0..299
      {110, DifferenceKind::Mismatch, seq[110], 'T'},
      {110, DifferenceKind::Mismatch, seq[110], 'T'},
      {117, DifferenceKind::Mismatch, seq[117], 'C'},
      {117, DifferenceKind::Mismatch, seq[117], 'C'},
      {2100, DifferenceKind::Mismatch, seq[2100], revBase},
      {3000, DifferenceKind::Deletion, seq[3000], '-'},
      {3500, DifferenceKind::Insertion, '-', 'A'},
      {n - 5, DifferenceKind::Mismatch, seq[n - 5], mutated[m - 5]},
  };
  EXPECT_EQ(all, planted);
  // Gives the feature and effect of the first note at a place. Both are empty outside every
  // feature, and the effect is also empty in a feature that is not a CDS.
  auto noteAt = [&notes](size_t p) {
    for (const auto& t : notes)
      if (std::get<0>(t) == p) return std::get<1>(t) + " / " + std::get<2>(t);
    return std::string("none");
  };
  EXPECT_EQ(noteAt(110), "CDS alaF / A4V");
  EXPECT_EQ(noteAt(117), "CDS alaF / silent");
  EXPECT_EQ(noteAt(10), "misc_feature ori / ");
  EXPECT_EQ(noteAt(n - 5), "misc_feature ori / ");
  EXPECT_EQ(noteAt(3000), " / ");
  // On the reverse CDS, offset 199 is the second base of codon 67 (GCT read on its strand):
  // the read's base complemented makes that codon's second letter.
  const std::string codon67 = Rc(seq.substr(2099, 3));
  std::string changed = codon67;
  changed[1] = Rc(std::string(1, revBase))[0];
  EXPECT_EQ(codon67, "GCT");
  EXPECT_EQ(changed, "GTT");
  EXPECT_EQ(noteAt(2100), "CDS alaR / A67V");

  AlignmentSummary s = Summarize(result, n);
  EXPECT_EQ(s.reads, 4u);
  EXPECT_EQ(s.aligned, 4u);
  EXPECT_EQ(s.differences, planted.size());
  EXPECT_EQ(s.lowQualityBases, 0u);

  // Low-quality bases are those the trace calls so; a read without qualities has none.
  ReadInput noisy = reads[0];
  // Ten calls of quality 15 inside the read count as low, while those of 40 do not; the read
  // without qualities must count none and still align.
  for (size_t i = 100; i < 110; ++i) noisy.qualities[i] = 15;
  ReadInput bare{"bare", reads[0].calls, {}, false};
  std::vector<ReadAlignment> two = AlignReads(seq, Topology::Circular, features, StandardGeneticCode(), {noisy, bare});
  EXPECT_EQ(two[0].lowQualityBases, 10u);
  EXPECT_EQ(two[1].lowQualityBases, 0u);
  EXPECT_TRUE(two[1].aligned);
  // F1 0..899, R1 1700..2599, F2 2500..3700, R2 3600..299 (across the origin).
  EXPECT_EQ(s.covered, 900u + 900 + 1100 + 300);
}

}  // namespace
}  // namespace helixor
