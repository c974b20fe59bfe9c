#include "helixor/core/sequence_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "helixor/core/sequence_tables.h"

namespace helixor::kernels {
namespace {

// Text over every byte value, with runs of bases so that whole vector blocks are valid.
std::string RandomText(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) {
    unsigned r = rng();
    c = (r & 3) ? "ACGTacgt"[(r >> 2) & 7] : static_cast<char>((r >> 8) & 0xFF);
  }
  return s;
}

std::string ReferenceReverseComplement(const std::string& s) {
  std::string out;
  for (char c : s) {
    size_t p = ComplementFrom.find(c);
    out.insert(out.begin(), p == std::string_view::npos ? 'N' : ComplementTo[p]);
  }
  return out;
}

// The bases of a nucleotide letter (IUPAC), upper case; empty for anything else.
std::string Bases(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string_view letters = "ACGTRYSWKMBDHVN";
  const char* const bases[] = {"A",  "C",  "G",  "T",   "AG",  "CT",  "CG",  "AT",
                               "GT", "AC", "CGT", "AGT", "ACT", "ACG", "ACGT"};
  const size_t at = letters.find(c);
  return at == std::string_view::npos || c == '\0' ? std::string() : bases[at];
}

// Codon by codon: the one letter all the plain codons of an ambiguous codon share, else '?'.
std::string ReferenceTranslate(const std::string& s) {
  std::string out;
  for (size_t i = 0; i + 3 <= s.size(); i += 3) {
    std::string letters;
    for (char a : Bases(s[i]))
      for (char b : Bases(s[i + 1]))
        for (char c : Bases(s[i + 2]))
          letters += GeneticCode[static_cast<size_t>(16 * BaseOrder.find(a) + 4 * BaseOrder.find(b) + BaseOrder.find(c))];
    const bool one = !letters.empty() && letters.find_first_not_of(letters[0]) == std::string::npos;
    out += one ? letters[0] : '?';
  }
  return out;
}

std::string ReferenceKeep(const std::string& s) {
  std::string out;
  for (char c : s)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-') out += c;
  return out;
}

class Kernels : public ::testing::TestWithParam<bool> {
 protected:
  bool vector() const { return GetParam(); }
  KeepResult Keep(const char* in, size_t n, char* out, bool untilEntryEnd) const {
    char prev = '\n';
    return Slice(in, n, n, out, untilEntryEnd, prev);
  }
  KeepResult Slice(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd, char& prev) const {
    return vector() ? KeepSequenceBytesVector(in, n, avail, out, untilEntryEnd, prev)
                    : KeepSequenceBytesPlain(in, n, avail, out, untilEntryEnd, prev);
  }
  void SetUp() override {
    if (vector() && !VectorKernelsAvailable()) GTEST_SKIP() << "no vector unit here";
  }
};

TEST_P(Kernels, ReverseComplementAtEveryLength) {
  for (size_t n = 0; n < 200; ++n) {
    std::string s = RandomText(n, static_cast<unsigned>(n));
    std::string got = s;
    vector() ? ReverseComplementVector(got.data(), got.data() + n) : ReverseComplementPlain(got.data(), got.data() + n);
    ASSERT_EQ(got, ReferenceReverseComplement(s)) << "length " << n;
  }
}

TEST_P(Kernels, ReverseComplementOfEveryByteInsideABlock) {
  std::string s(256, '\0');
  for (int b = 0; b < 256; ++b) s[static_cast<size_t>(b)] = static_cast<char>(b);
  std::string got = s;
  vector() ? ReverseComplementVector(got.data(), got.data() + 256) : ReverseComplementPlain(got.data(), got.data() + 256);
  EXPECT_EQ(got, ReferenceReverseComplement(s));
}

TEST_P(Kernels, TranslateInPlaceAtEveryLength) {
  for (size_t codons = 0; codons < 70; ++codons) {
    std::string s = RandomText(codons * 3, static_cast<unsigned>(codons + 1000));
    std::string got = s;
    vector() ? TranslateCodonsVector(got.data(), codons, got.data()) : TranslateCodonsPlain(got.data(), codons, got.data());
    ASSERT_EQ(got.substr(0, codons), ReferenceTranslate(s)) << codons << " codons";
  }
}

TEST_P(Kernels, TranslateEveryCodonOfEveryByteTriple) {
  // Each byte value in each codon place, beside valid bases.
  std::string s;
  for (int b = 0; b < 256; ++b)
    for (int place = 0; place < 3; ++place) {
      std::string codon = "GCa";
      codon[static_cast<size_t>(place)] = static_cast<char>(b);
      s += codon;
    }
  std::string got(s.size() / 3, '\0');
  vector() ? TranslateCodonsVector(s.data(), got.size(), got.data()) : TranslateCodonsPlain(s.data(), got.size(), got.data());
  EXPECT_EQ(got, ReferenceTranslate(s));
}

TEST_P(Kernels, KeepSequenceBytesInPlaceAtEveryLength) {
  for (size_t n = 0; n < 200; ++n) {
    std::string s = RandomText(n, static_cast<unsigned>(n + 5000));
    for (size_t i = 0; i < n; i += 7) s[i] = "- \r\n09*+"[i % 8];
    for (char& c : s)
      if (c == '/') c = '+';
    std::string got = s;
    KeepResult r = Keep(got.data(), n, got.data(), true);
    ASSERT_EQ(r.used, n) << "no \"//\" in the text";
    ASSERT_FALSE(r.ended);
    ASSERT_EQ(got.substr(0, r.kept), ReferenceKeep(s)) << "length " << n;
  }
}

// "//" ends the entry only at the start of a line; every other "/" is dropped.
TEST_P(Kernels, KeepStopsAtTheEntryEndAtEveryOffset) {
  for (size_t at = 0; at < 70; ++at) {
    for (const char* before : {"\r\n", "\n", "\r", ""}) {
      std::string s = RandomText(at, static_cast<unsigned>(at));
      for (char& c : s)
        if (c == '/' || c == '\r' || c == '\n') c = 'a';
      // A "/" and a "//" inside a line first, which must not end anything.
      std::string text = "ac/gt x//y" + s + before + "//\r\nLOCUS next\r\nacgt" + std::string(40, 'g');
      const size_t stop = text.find("//", 10);
      const bool atLineStart = *before != '\0';
      std::string got = text;
      KeepResult r = Keep(got.data(), got.size(), got.data(), true);
      ASSERT_EQ(r.ended, atLineStart);
      if (atLineStart) {
        ASSERT_EQ(r.used, stop) << at << " " << int(before[0]);
        ASSERT_EQ(got.substr(0, r.kept), ReferenceKeep(text.substr(0, stop)));
      } else {
        ASSERT_EQ(r.used, text.size()) << at;
        ASSERT_EQ(got.substr(0, r.kept), ReferenceKeep(text));
      }
      std::string whole = text;
      ASSERT_EQ(Keep(whole.data(), whole.size(), whole.data(), false).used, text.size());
    }
  }
  std::string first = "//ac";
  EXPECT_EQ(Keep(first.data(), first.size(), first.data(), true).used, 0u) << "the start is a line start";
}

// Slices with the previous byte carried and the next byte in view give what one call gives,
// also when a slice ends between the line break and the "//" or inside the "//".
TEST_P(Kernels, KeepInSlicesMatchesOneCall) {
  std::string text = RandomText(300, 9);
  for (char& c : text)
    if (c == '/') c = 'x';
  text += "\r\n//\r\nacgt";
  const size_t stop = text.find("//");
  std::string want = ReferenceKeep(text.substr(0, stop));
  for (size_t slice : {1u, 2u, 5u, 31u, 32u, 33u, 64u, 100u}) {
    std::string got(text.size(), '\0');
    size_t kept = 0, pos = 0;
    char prev = '\n';
    bool ended = false;
    while (pos < text.size() && !ended) {
      size_t len = std::min(slice, text.size() - pos);
      KeepResult r = Slice(text.data() + pos, len, text.size() - pos, got.data() + kept, true, prev);
      kept += r.kept;
      ended = r.ended;
      if (ended) {
        ASSERT_EQ(pos + r.used, stop) << "slice " << slice;
      }
      pos += len;
    }
    EXPECT_TRUE(ended) << "slice " << slice;
    EXPECT_EQ(got.substr(0, kept), want) << "slice " << slice;
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndVector, Kernels, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Vector" : "Plain"; });

}  // namespace
}  // namespace helixor::kernels
