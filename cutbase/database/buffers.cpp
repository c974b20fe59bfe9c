#include "cutbase/database/buffers.h"

namespace cutbase {

const std::array<BufferComposition, 6>& BufferCompositions() {
  static const std::array<BufferComposition, 6> table = {{
      {"L", {"10 mM Tris-HCl(pH7.5)", "10 mM MgCl2", "1 mM DTT", "0.01 % BSA"}},
      {"M", {"10 mM Tris-HCl(pH7.5)", "50 mM NaCl", "10 mM MgCl2", "1 mM DTT", "0.01 % BSA"}},
      {"H", {"50 mM Tris-HCl(pH7.5)", "100 mM NaCl", "10 mM MgCl2", "1 mM DTT", "0.01 % BSA"}},
      {"A", {"33 mM Tris-acetate(pH7.9)", "66 mM K-acetate", "10 mM Mg-acetate", "0.5 mM DTT",
             "0.01 % BSA"}},
      {"K", {"20 mM Tris-HCl(pH8.5)", "100 mM KCl", "10 mM MgCl2", "1 mM DTT", "0.01 % BSA"}},
      {"B", {"10 mM Tris-HCl(pH8.5)", "100 mM NaCl", "5 mM MgCl2", "1 mM 2-mercaptoethanol",
             "0.01 % BSA"}},
  }};
  return table;
}

std::optional<std::string> BufferCompositionText(int index) {
  const auto& table = BufferCompositions();
  if (index < 0 || index >= static_cast<int>(table.size())) return std::nullopt;
  std::string text;
  for (std::string_view c : table[index].components) {
    if (!text.empty()) text += '\r';
    text += c;
  }
  return text;
}

}  // namespace cutbase
