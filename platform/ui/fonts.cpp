#include "platform/ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void RegisterFontSubstitutes() {
  QFont::insertSubstitutions("ＭＳ 明朝", {"IPAMincho", "IPA明朝", "Noto Serif CJK JP", "Noto Sans CJK JP"});
  QFont::insertSubstitutions("Courier New", {"Liberation Mono", "DejaVu Sans Mono"});
  QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "DejaVu Serif"});
}

}  // namespace platform
