#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

double PixelsPerTwip() {
  double dpi = 96.0;
  if (auto* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
  if (dpi <= 0) dpi = 96.0;
  return dpi / 1440.0;
}

int Twips(int twips) { return static_cast<int>(std::lround(twips * PixelsPerTwip())); }

int ToTwips(int pixels) { return static_cast<int>(std::lround(pixels / PixelsPerTwip())); }

QRect TwipRect(int left, int top, int width, int height) {
  return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(TwipRect(left, top, width, height));
}

void CentreOnScreen(QWidget* w) {
  auto* s = QGuiApplication::primaryScreen();
  if (!s) return;
  QRect avail = s->availableGeometry();
  QSize size = w->frameSize().isValid() ? w->frameSize() : w->size();
  w->move(avail.x() + (avail.width() - size.width()) / 2, avail.y() + (avail.height() - size.height()) / 2);
}

}  // namespace platform
