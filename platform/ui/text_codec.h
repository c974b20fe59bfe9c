#pragma once
// Files are bytes; text shown in a window is decoded as UTF-8, or as Shift_JIS when the
// bytes are not valid UTF-8. Text typed by the user goes back as UTF-8.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString DecodeForDisplay(std::string_view bytes);
std::string EncodeFromDisplay(const QString& text);

// Decoded as above, with each control character shown as "\x1b" (a C1 control as the two
// bytes of its UTF-8 form, "\xc2\x9b"), as the companions print it: for names in lists and
// titles, never for text the user edits.
QString DecodeForList(std::string_view bytes);
QString WithoutControls(const QString& text);

}  // namespace platform
