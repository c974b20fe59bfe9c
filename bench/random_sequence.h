#pragma once
// The benches' sequences: evenly mixed bases from a fixed seed, so runs compare.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace bench {

inline std::string RandomSequence(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string s(n, 'A');
  for (size_t i = 0; i < n; i += 32) {
    uint64_t bits = rng();
    for (size_t k = i; k < n && k < i + 32; ++k, bits >>= 2) s[k] = "ACGT"[bits & 3];
  }
  return s;
}

}  // namespace bench
