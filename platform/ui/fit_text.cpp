#include "platform/ui/fit_text.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <cmath>

namespace platform {

QFont FittingFont(QFont font, double points, const QString& text, int width, double minimum) {
  for (double p = points; p > minimum - 0.01; p -= 0.25) {
    font.setPointSizeF(p);
    if (std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= width) return font;
  }
  font.setPointSizeF(minimum);
  return font;
}

int LineEditTextWidth(const QLineEdit* edit) {
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
  const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
  const QMargins m = edit->textMargins();
  // QLineEdit keeps two pixels on each side of its text besides the frame.
  return r.width() - m.left() - m.right() - 4;
}

int ComboTextWidth(const QComboBox* combo) {
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  opt.editable = combo->isEditable();
  opt.frame = combo->hasFrame();
  const QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
  return r.width() - 4;
}

}  // namespace platform
