#include "platform/ui/text_codec.h"

#include <QStringDecoder>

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

}  // namespace platform
