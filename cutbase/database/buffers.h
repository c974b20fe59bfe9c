#pragma once
// What each reaction buffer of the price and property dialog's buffer list contains.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cutbase {

struct BufferComposition {
  std::string_view buffer;
  std::vector<std::string_view> components;
};

// Indexed by the position of the buffer in the buffer list ("L" to "B"; "All" has none).
const std::array<BufferComposition, 6>& BufferCompositions();

// The components of buffer `index`, one per line, lines separated by CR; nothing for an
// index outside 0 to 5.
std::optional<std::string> BufferCompositionText(int index);

}  // namespace cutbase
