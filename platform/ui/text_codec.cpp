#include "platform/ui/text_codec.h"

#include <QStringDecoder>
#include <algorithm>

namespace platform {

QString DecodeForDisplay(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return s;
  QStringDecoder sjis("Shift_JIS");
  if (sjis.isValid()) {
    QString t = sjis.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!sjis.hasError()) return t;
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string EncodeFromDisplay(const QString& text) { return text.toUtf8().toStdString(); }

QString WithoutControls(const QString& text) {
  const auto control = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f); };
  if (std::none_of(text.begin(), text.end(), control)) return text;
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    if (!control(c)) {
      out += c;
      continue;
    }
    const QByteArray utf8 = QString(c).toUtf8();
    for (char byte : utf8) out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
  }
  return out;
}

QString DecodeForList(std::string_view bytes) { return WithoutControls(DecodeForDisplay(bytes)); }

}  // namespace platform
