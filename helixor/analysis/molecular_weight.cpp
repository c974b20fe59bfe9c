#include "helixor/analysis/molecular_weight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "helixor/core/sequence_tables.h"
#include "platform/text_rules.h"

namespace helixor {
namespace {

constexpr int64_t kWater = 1802;
// Taking off the 5' phosphate of an oligonucleotide removes HPO3 (the oxygen that bridged
// it stays as the 5' OH), not phosphoric acid.
constexpr int64_t kFivePrimePhosphate = 7998;

int64_t Cents(double daltons) { return std::llround(daltons * 100.0); }

// Nucleotide letters the shared table has no weight for: it is addressed through the
// amino-acid alphabet, where V holds 0.00 and U and B have no place. V (A/C/G) and B (C/G/T)
// carry the mean of their bases as the other ambiguity letters do; U is dUMP.
std::optional<int64_t> NucleotideCents(char upper) {
  switch (upper) {
    case 'U':
      return 30818;
    case 'B':
      return Cents((NucleotideWeight(AminoAcidIndex('C')) + NucleotideWeight(AminoAcidIndex('G')) +
                    NucleotideWeight(AminoAcidIndex('T'))) / 3.0);
    case 'V':
      return Cents((NucleotideWeight(AminoAcidIndex('A')) + NucleotideWeight(AminoAcidIndex('C')) +
                    NucleotideWeight(AminoAcidIndex('G'))) / 3.0);
    default:
      return std::nullopt;
  }
}

}  // namespace

MolecularWeight CalculateMolecularWeight(std::string_view sequence, MoleculeKind kind) {
  std::array<int64_t, 21> residueCents{};
  for (int k = 0; k <= 20; ++k)
    residueCents[k] = Cents(kind == MoleculeKind::Protein ? AminoAcidWeight(k) : NucleotideWeight(k)) - kWater;
  std::array<uint8_t, 256> indexOf{};
  for (int c = 0; c < 256; ++c) indexOf[c] = static_cast<uint8_t>(AminoAcidIndex(platform::UpperAscii(static_cast<char>(c))));

  std::array<int64_t, 256> byteCents{};
  for (int c = 0; c < 256; ++c) {
    const char upper = platform::UpperAscii(static_cast<char>(c));
    const std::optional<int64_t> own = kind == MoleculeKind::Protein ? std::nullopt : NucleotideCents(upper);
    byteCents[c] = own ? *own - kWater : residueCents[indexOf[c]];
  }

  std::array<int64_t, 256> byteCounts{};
  for (const char c : sequence) ++byteCounts[static_cast<unsigned char>(c)];
  MolecularWeight result;
  result.residues = static_cast<int64_t>(sequence.size());
  for (int c = 0; c < 256; ++c) {
    result.counts[indexOf[c]] += byteCounts[c];
    result.centiDaltons += byteCounts[c] * byteCents[c];
  }
  result.centiDaltons += kWater;
  if (kind == MoleculeKind::DephosphorylatedOligo) result.centiDaltons -= kFivePrimePhosphate;
  return result;
}

std::optional<MolecularWeight> CalculateMolecularWeight(std::string_view text, Selection selection,
                                                       MoleculeKind kind) {
  if (text.empty()) return std::nullopt;
  std::string_view part = text;
  const Selection s = ClampSelection(selection, text.size());
  if (s.length > 0) part = part.substr(s.start, s.length);
  return CalculateMolecularWeight(part, kind);
}

std::string FormatWeight(const MolecularWeight& weight) {
  const int64_t cents = weight.centiDaltons;
  const uint64_t magnitude = cents < 0 ? static_cast<uint64_t>(-cents) : static_cast<uint64_t>(cents);
  std::string out = cents < 0 ? "-" : "";
  out += std::to_string(magnitude / 100);
  const unsigned fraction = static_cast<unsigned>(magnitude % 100);
  if (fraction != 0) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02u", fraction);
    std::string decimals = digits;
    if (decimals.back() == '0') decimals.pop_back();
    out += "." + decimals;
  }
  return out;
}

std::string FormatPercent(const MolecularWeight& weight, int index) {
  if (weight.residues == 0 || index < 0 || index > 20) return "0";
  const double percent =
      static_cast<double>(weight.counts[index]) * 100.0 / static_cast<double>(weight.residues);
  // 15 significant digits: as many as a double carries without showing its binary tail.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", percent);
  return buffer;
}

}  // namespace helixor
