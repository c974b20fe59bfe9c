#pragma once
// The designs name the old desktop's fonts. Where a family is missing here, a metrically
// close free one stands in.
namespace platform {

// "ＭＳ 明朝" -> IPAMincho (or Noto CJK), "Courier New" -> Liberation Mono,
// "Times New Roman" -> Liberation Serif. Call once, after the application object exists.
void RegisterFontSubstitutes();

}  // namespace platform
