#include "helixor/core/sequence_kernels.h"

#include <array>
#include <cstring>

#include "helixor/core/sequence_tables.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HX_X86 1
#define HX_AVX2 __attribute__((target("avx2,popcnt")))
#endif

namespace helixor::kernels {
namespace {

#ifdef HX_X86
// 16 entries of a table from `first` on, in both halves of a 32-byte register.
template <size_t N>
HX_AVX2 __m256i Slice(const std::array<unsigned char, N>& t, size_t first) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + first)));
}

// Looks up a 64-entry table (four slices) by each byte of idx (idx < 64). Bits 4 and 5
// pick the slice; shifted up to bit 7 they drive the byte blends.
HX_AVX2 __m256i Lookup64(__m256i idx, __m256i t0, __m256i t1, __m256i t2, __m256i t3) {
  __m256i lo = _mm256_and_si256(idx, _mm256_set1_epi8(0x0F));
  __m256i bit4 = _mm256_slli_epi16(idx, 3);
  __m256i bit5 = _mm256_slli_epi16(idx, 2);
  __m256i a = _mm256_blendv_epi8(_mm256_shuffle_epi8(t0, lo), _mm256_shuffle_epi8(t1, lo), bit4);
  __m256i b = _mm256_blendv_epi8(_mm256_shuffle_epi8(t2, lo), _mm256_shuffle_epi8(t3, lo), bit4);
  return _mm256_blendv_epi8(a, b, bit5);
}

// The complement of 32 bytes: bytes 0x40..0x7F through the table by their low six bits,
// the rest by two compares (below 0x40 only " " and "-" complement to themselves).
struct ComplementVector {
  __m256i t0, t1, t2, t3;
  HX_AVX2 ComplementVector()
      : t0(Slice(kComplement, 0x40)), t1(Slice(kComplement, 0x50)), t2(Slice(kComplement, 0x60)),
        t3(Slice(kComplement, 0x70)) {}
  HX_AVX2 __m256i operator()(__m256i v) const {
    __m256i letters = Lookup64(_mm256_and_si256(v, _mm256_set1_epi8(0x3F)), t0, t1, t2, t3);
    __m256i high = _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xC0))), _mm256_set1_epi8(0x40));
    if (_mm256_movemask_epi8(high) == -1) return letters;  // the usual case: letters only
    __m256i same = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                                   _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-')));
    __m256i other = _mm256_blendv_epi8(_mm256_set1_epi8('N'), v, same);
    return _mm256_blendv_epi8(other, letters, high);
  }
};

HX_AVX2 __m256i Reverse32(__m256i v) {
  const __m256i rev = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                       15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev), 0x4E);
}

// Codon digits of 32 bytes (0..3), or 0x40 for a byte that is no base in either case.
HX_AVX2 __m256i Digits(__m256i v) {
  __m256i u = _mm256_and_si256(v, _mm256_set1_epi8(char(0xDF)));
  __m256i valid = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(u, _mm256_set1_epi8('A')), _mm256_cmpeq_epi8(u, _mm256_set1_epi8('C'))),
      _mm256_or_si256(_mm256_cmpeq_epi8(u, _mm256_set1_epi8('G')), _mm256_cmpeq_epi8(u, _mm256_set1_epi8('T'))));
  // By the low nibble: A=1 -> 0, C=3 -> 1, G=7 -> 2, T=4 -> 3.
  const __m256i table = _mm256_setr_epi8(0, 0, 0, 1, 3, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 1, 3, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0);
  __m256i digit = _mm256_shuffle_epi8(table, _mm256_and_si256(u, _mm256_set1_epi8(0x0F)));
  return _mm256_blendv_epi8(_mm256_set1_epi8(0x40), digit, valid);
}

// Shuffle masks that pick byte 3j + k (j = 0..15) of 48 bytes held in three 16-byte
// registers; both halves of a 32-byte register work on their own 48 bytes.
struct CodonGather {
  alignas(32) signed char m[3][3][32];  // [k][register]
  CodonGather() {
    for (int k = 0; k < 3; ++k)
      for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 32; ++j) {
          int src = 3 * (j % 16) + k - 16 * r;
          m[k][r][j] = static_cast<signed char>(src >= 0 && src < 16 ? src : -128);
        }
  }
};

// Shuffle masks that pack the bytes of an 8-byte group whose bits are set in a mask.
struct PackTable {
  alignas(16) unsigned char idx[256][16];
  PackTable() {
    for (int m = 0; m < 256; ++m) {
      int k = 0;
      for (int b = 0; b < 8; ++b)
        if (m & (1 << b)) idx[m][k++] = static_cast<unsigned char>(b);
      for (; k < 16; ++k) idx[m][k] = 0x80;
    }
  }
};
const PackTable kPack;
const CodonGather kGather;

// Packs the bytes of the low 8 of `group` selected by `mask` to out with one 8-byte store.
HX_AVX2 void Pack8(__m128i group, unsigned mask, char*& out) {
  __m128i packed = _mm_shuffle_epi8(group, _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.idx[mask])));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  out += _mm_popcnt_u32(mask);
}
#endif

bool DetectVector() {
#ifdef HX_X86
  __builtin_cpu_init();  // this runs among the static initialisers, perhaps before libgcc's
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

const bool kVector = DetectVector();

}  // namespace

bool VectorKernelsAvailable() { return kVector; }

void ReverseComplementPlain(char* lo, char* hi) {
  while (lo < hi) {
    --hi;
    char a = static_cast<char>(kComplement[Byte(*lo)]);
    char b = static_cast<char>(kComplement[Byte(*hi)]);
    *lo++ = b;
    *hi = a;
  }
}

char AmbiguousCodonLetter(const char* codon, const char* code) {
  const unsigned sets[3] = {kBaseSet[Byte(codon[0])], kBaseSet[Byte(codon[1])], kBaseSet[Byte(codon[2])]};
  char letter = 0;
  for (int a = 0; a < 4; ++a) {
    if (!(sets[0] >> a & 1)) continue;
    for (int b = 0; b < 4; ++b) {
      if (!(sets[1] >> b & 1)) continue;
      for (int c = 0; c < 4; ++c) {
        if (!(sets[2] >> c & 1)) continue;
        const char here = code[CodonIndex(a, b, c)];
        if (letter != 0 && here != letter) return '?';
        letter = here;
      }
    }
  }
  return letter == 0 ? '?' : letter;
}

void TranslateCodonsPlain(const char* in, size_t codons, char* out, const char* code) {
  for (size_t j = 0; j < codons; ++j, in += 3) {
    unsigned char a = kCodonDigit[Byte(in[0])];
    unsigned char b = kCodonDigit[Byte(in[1])];
    unsigned char c = kCodonDigit[Byte(in[2])];
    // The codon is read before its letter is stored, so out may trail in.
    out[j] = ((a | b | c) & kBad) ? AmbiguousCodonLetter(in, code) : code[CodonIndex(a, b, c)];
  }
}

namespace {

bool LineEnd(char c) { return c == '\n' || c == '\r'; }

// The plain loop from i to stop, carrying the previous input byte (the packed output may
// already have overwritten it). Returns true when it met the entry's "//".
bool KeepRange(const char* in, size_t& i, size_t stop, size_t avail, char*& out, char& prev, bool untilEntryEnd) {
  for (; i < stop; ++i) {
    char c = in[i];
    if (untilEntryEnd && c == '/' && LineEnd(prev) && i + 1 < avail && in[i + 1] == '/') return true;
    *out = c;  // stored always, counted only when kept
    out += kSequenceByte[Byte(c)];
    prev = c;
  }
  return false;
}

}  // namespace

KeepResult KeepSequenceBytesPlain(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd,
                                  char& prev) {
  char* const start = out;
  size_t i = 0;
  bool ended = KeepRange(in, i, n, avail, out, prev, untilEntryEnd);
  return {static_cast<size_t>(out - start), i, ended};
}

#ifdef HX_X86
HX_AVX2 void ReverseComplementVector(char* lo, char* hi) {
  const ComplementVector comp;
  // 32 bytes from each end per step; the middle is left to the plain loop.
  while (hi - lo >= 64) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi - 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo), Reverse32(comp(b)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(hi - 32), Reverse32(comp(a)));
    lo += 32;
    hi -= 32;
  }
  ReverseComplementPlain(lo, hi);
}

HX_AVX2 void TranslateCodonsVector(const char* in, size_t codons, char* out, const char* letters64) {
  std::array<unsigned char, 64> code{};
  for (size_t i = 0; i < 64; ++i) code[i] = Byte(letters64[i]);
  const __m256i t0 = Slice(code, 0), t1 = Slice(code, 16), t2 = Slice(code, 32), t3 = Slice(code, 48);
  const __m256i three = _mm256_set1_epi8(3), badBit = _mm256_set1_epi8(0x40);
  __m256i gather[3][3];
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r) gather[k][r] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kGather.m[k][r]));
  size_t j = 0;
  // 96 input bytes, 48 per half, give 32 letters. All are loaded before the letters are
  // stored, and the letters land below the next input, so out may trail in.
  for (; j + 32 <= codons; j += 32, in += 96, out += 32) {
    __m256i d[3];
    for (int r = 0; r < 3; ++r) {
      __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * r));
      __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48 + 16 * r));
      d[r] = Digits(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1));
    }
    __m256i base[3];
    for (int k = 0; k < 3; ++k)
      base[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(d[0], gather[k][0]),
                                                _mm256_shuffle_epi8(d[1], gather[k][1])),
                                _mm256_shuffle_epi8(d[2], gather[k][2]));
    __m256i bad = _mm256_and_si256(_mm256_or_si256(_mm256_or_si256(base[0], base[1]), base[2]), badBit);
    __m256i idx = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(base[0], three), 4),
                                                  _mm256_slli_epi16(_mm256_and_si256(base[1], three), 2)),
                                  _mm256_and_si256(base[2], three));
    __m256i isBad = _mm256_cmpeq_epi8(bad, badBit);
    if (_mm256_movemask_epi8(isBad) != 0) {
      // Ambiguity letters or other characters: the plain loop reads them codon by codon.
      TranslateCodonsPlain(in, 32, out, letters64);
      continue;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Lookup64(idx, t0, t1, t2, t3));
  }
  TranslateCodonsPlain(in, codons - j, out, letters64);
}

HX_AVX2 KeepResult KeepSequenceBytesVector(const char* in, size_t n, size_t avail, char* out,
                                           bool untilEntryEnd, char& prev) {
  char* const start = out;
  size_t i = 0;
  const __m256i a = _mm256_set1_epi8('a'), span = _mm256_set1_epi8(25), slash = _mm256_set1_epi8('/');
  const __m256i lowerBit = _mm256_set1_epi8(0x20), hyphen = _mm256_set1_epi8('-');
  while (i + 32 <= n) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    if (untilEntryEnd && _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, slash))) {
      // A "/" in this block: the plain loop decides whether the entry ends here.
      if (KeepRange(in, i, i + 32, avail, out, prev, true)) return {static_cast<size_t>(out - start), i, true};
      continue;
    }
    prev = in[i + 31];  // read before the stores below may overwrite it
    i += 32;
    // Letters: lower-cased minus 'a' is 0..25; plus the hyphen.
    __m256i t = _mm256_sub_epi8(_mm256_or_si256(v, lowerBit), a);
    __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(t, span), t), _mm256_cmpeq_epi8(v, hyphen));
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(keep));
    if (mask == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
      out += 32;
      continue;
    }
    // 8-byte stores: each stays inside the 32 input bytes already loaded, since out <= in.
    __m128i low = _mm256_castsi256_si128(v), high = _mm256_extracti128_si256(v, 1);
    Pack8(low, mask & 0xFF, out);
    Pack8(_mm_srli_si128(low, 8), (mask >> 8) & 0xFF, out);
    Pack8(high, (mask >> 16) & 0xFF, out);
    Pack8(_mm_srli_si128(high, 8), mask >> 24, out);
  }
  bool ended = KeepRange(in, i, n, avail, out, prev, untilEntryEnd);
  return {static_cast<size_t>(out - start), i, ended};
}
#else
void ReverseComplementVector(char* lo, char* hi) { ReverseComplementPlain(lo, hi); }
void TranslateCodonsVector(const char* in, size_t codons, char* out, const char* code) {
  TranslateCodonsPlain(in, codons, out, code);
}
KeepResult KeepSequenceBytesVector(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd,
                                   char& prev) {
  return KeepSequenceBytesPlain(in, n, avail, out, untilEntryEnd, prev);
}
#endif

void ReverseComplement(char* lo, char* hi) {
  kVector ? ReverseComplementVector(lo, hi) : ReverseComplementPlain(lo, hi);
}

void TranslateCodons(const char* in, size_t codons, char* out, const char* code) {
  kVector ? TranslateCodonsVector(in, codons, out, code) : TranslateCodonsPlain(in, codons, out, code);
}

KeepResult KeepSequenceBytes(const char* in, size_t n, size_t avail, char* out, bool untilEntryEnd, char& prev) {
  return kVector ? KeepSequenceBytesVector(in, n, avail, out, untilEntryEnd, prev)
                 : KeepSequenceBytesPlain(in, n, avail, out, untilEntryEnd, prev);
}

}  // namespace helixor::kernels
