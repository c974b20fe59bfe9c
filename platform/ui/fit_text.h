#pragma once
// Texts in boxes of a designed size: today's faces are not the old ones to the pixel, so a
// text that no longer fits is set a little smaller rather than cut.
#include <QFont>
#include <QString>

class QComboBox;
class QLineEdit;

namespace platform {

// `font` at the largest size of at most `points`, in quarter points and not below
// `minimum`, at which `text` is no wider than `width` pixels.
QFont FittingFont(QFont font, double points, const QString& text, int width, double minimum = 7.0);

// The pixels a line edit has for its text (its frame and margins taken off).
int LineEditTextWidth(const QLineEdit* edit);

// The pixels the edit field of an editable combo box has for its text.
int ComboTextWidth(const QComboBox* combo);

}  // namespace platform
