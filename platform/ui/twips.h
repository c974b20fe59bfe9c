#pragma once
// Window geometry is designed in twips (1/1440 inch): 15 twips per pixel at 96 dpi, scaled
// by the screen's logical dpi. Every window uses these helpers.
#include <QRect>
#include <QWidget>

namespace platform {

double PixelsPerTwip();
int Twips(int twips);  // twips to pixels
int ToTwips(int pixels);  // pixels to twips
QRect TwipRect(int left, int top, int width, int height);
void PlaceTwips(QWidget* w, int left, int top, int width, int height);
void CentreOnScreen(QWidget* w);

}  // namespace platform
