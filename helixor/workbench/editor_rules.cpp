#include "helixor/workbench/editor_rules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace helixor {

std::string UndoCaption(const EditModel& model) { return model.UndoToggle() ? "Repeat" : "Undo"; }

std::string SizeCaption(const EditModel& model) { return "Size=" + std::to_string(model.Size()); }

std::string ShowTextCaption(const EditModel& model) {
  static constexpr std::string_view kNames = "SequenceText    ";
  return "Show " + std::string(kNames.substr(model.SequenceShown() ? 8 : 0, 8));
}

NameLabelResult NameLabelClick(const std::string& title, const std::string& currentPath,
                               const std::string& nameBoxText) {
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  if (title.find(sep) == std::string::npos) return {currentPath, true};
  return {nameBoxText, false};
}

int ReadFontSizeBox(std::string_view text) {
  const int64_t n = LeadingNumber(text);
  // Sizes beyond any screen are refused like non-numbers rather than overflowing the layout.
  return (n > 0 && n <= 1000) ? static_cast<int>(n) : 0;
}

EditorLayout LayoutEditor(const EditorLayoutInput& in) {
  EditorLayout out;
  if (in.fontSize <= 0) return out;
  out.charWidth = 10 * (in.fontSize + 3);
  if (in.minimized) {
    out.minimized = true;
    return out;
  }
  // Large sizes of today's fonts run wider than 10 * (size + 3) twips a letter.
  const int cw = std::max(out.charWidth, static_cast<int>(std::ceil(in.letterWidth)));
  // The designed strip overlaps the box a little; the box moves down by what the ruler grows.
  const int boxTop = in.boxTop + std::max(0, in.rulerHeight - kDesignRulerHeight);
  if (in.windowHeight - 600 - boxTop - cw < 100) return out;
  const double fit = static_cast<double>(in.windowWidth - 260 - in.boxLeft) / cw / 10.0;
  const int blocks = static_cast<int>(std::floor(fit));
  if (blocks < 1) return out;  // not one block fits: keep the old layout
  out.charWidth = cw;
  out.blocks = blocks;
  out.boxTop = boxTop;
  const int textLeft = cw / 2;
  // A row, and the caret after its last letter, inside the scroll bar.
  const double letters = static_cast<double>(10 * blocks + 1) * in.letterWidth;
  const int rowNeeds = textLeft + static_cast<int>(std::ceil(letters)) + in.chromeWidth;
  out.boxWidth = std::max(cw * (10 * blocks + 2), rowNeeds);
  out.boxHeight = in.windowHeight - 600 - boxTop - cw;
  out.rulerLeft = in.boxLeft + textLeft;
  out.rulerWidth = std::max(out.boxWidth - in.boxLeft,
                            static_cast<int>(std::ceil(10.0 * blocks * in.letterWidth)));
  out.rulerCaption.reserve(static_cast<size_t>(blocks) * 10);
  for (int i = 0; i < blocks; ++i) out.rulerCaption += "---------!";
  out.applied = true;
  return out;
}

}  // namespace helixor
