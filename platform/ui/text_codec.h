#pragma once
// Files are bytes; text shown in a window is decoded as UTF-8, or as Shift_JIS when the
// bytes are not valid UTF-8. Text typed by the user goes back as UTF-8.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString DecodeForDisplay(std::string_view bytes);
std::string EncodeFromDisplay(const QString& text);

}  // namespace platform
