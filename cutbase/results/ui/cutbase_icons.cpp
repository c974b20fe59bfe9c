#include "cutbase/results/ui/cutbase_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace cutbase {
namespace {

// The 16-colour palette.
const QColor kBlack(0, 0, 0), kMaroon(128, 0, 0), kGreen(0, 128, 0), kOlive(128, 128, 0),
    kNavy(0, 0, 128), kPurple(128, 0, 128), kTeal(0, 128, 128), kSilver(192, 192, 192),
    kGray(128, 128, 128), kRed(255, 0, 0), kLime(0, 255, 0), kYellow(255, 255, 0),
    kBlue(0, 0, 255), kFuchsia(255, 0, 255), kAqua(0, 255, 255), kWhite(255, 255, 255);

QPixmap Blank() {
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  return p;
}

void Sheet(QPainter& g, int x, int y, int w, int h) {
  g.setPen(kBlack);
  g.setBrush(kWhite);
  g.drawRect(x, y, w, h);
}

void Lines(QPainter& g, int x, int y, int w, int n, const QColor& c = kNavy) {
  g.setPen(QPen(c, 2));
  for (int i = 0; i < n; ++i) g.drawLine(x, y + i * 5, x + w, y + i * 5);
}

void Cross(QPainter& g, int x, int y, int s, const QColor& c = kRed) {
  g.setPen(QPen(c, 3));
  g.drawLine(x, y, x + s, y + s);
  g.drawLine(x + s, y, x, y + s);
}

void Letter(QPainter& g, const QRect& r, const QString& text, const QColor& c, int size, bool bold = true) {
  QFont f("Times New Roman");
  f.setPixelSize(size);
  f.setBold(bold);
  g.setFont(f);
  g.setPen(c);
  g.drawText(r, Qt::AlignCenter, text);
}

void Floppy(QPainter& g) {
  g.setPen(kBlack);
  g.setBrush(kNavy);
  g.drawRect(4, 4, 24, 24);
  g.setBrush(kSilver);
  g.drawRect(9, 4, 14, 9);
  g.setBrush(kWhite);
  g.drawRect(8, 17, 16, 11);
  g.fillRect(18, 6, 3, 5, kNavy);
}

void Folder(QPainter& g) {
  g.setPen(kBlack);
  g.setBrush(kOlive);
  g.drawRect(3, 9, 26, 18);
  g.setBrush(kYellow);
  QPainterPath lid;
  lid.moveTo(3, 27);
  lid.lineTo(8, 14);
  lid.lineTo(31, 14);
  lid.lineTo(27, 27);
  lid.closeSubpath();
  g.drawPath(lid);
}

void Circle(QPainter& g, const QColor& fill) {
  g.setPen(QPen(kBlack, 1));
  g.setBrush(fill);
  g.drawEllipse(3, 3, 26, 26);
}

// A double strand with a cut through it.
void Strands(QPainter& g) {
  g.setPen(QPen(kBlue, 3));
  g.drawLine(2, 11, 30, 11);
  g.setPen(QPen(kRed, 3));
  g.drawLine(2, 21, 30, 21);
  g.setPen(QPen(kGray, 1));
  for (int x = 5; x < 30; x += 4) g.drawLine(x, 12, x, 20);
}

void Scissors(QPainter& g) {
  g.setPen(QPen(kBlack, 2));
  g.drawLine(8, 4, 22, 24);
  g.drawLine(22, 4, 8, 24);
  g.setBrush(kRed);
  g.drawEllipse(3, 23, 7, 7);
  g.drawEllipse(20, 23, 7, 7);
}

}  // namespace

QPixmap ToolbarPicture(int index) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // Save
      Floppy(g);
      break;
    case 1:  // Reload
      Folder(g);
      g.setPen(QPen(kGreen, 3));
      g.drawArc(10, 2, 14, 14, 30 * 16, 270 * 16);
      break;
    case 2:  // delete
      Sheet(g, 5, 3, 22, 26);
      Lines(g, 8, 8, 16, 4);
      Cross(g, 12, 12, 16);
      break;
    case 3:  // delete excepted lines
      Sheet(g, 5, 3, 22, 26);
      Lines(g, 8, 8, 16, 4);
      Letter(g, QRect(10, 10, 22, 22), "x", kRed, 22);
      break;
    case 4:  // copy to clipboard
      Sheet(g, 3, 3, 17, 20);
      Lines(g, 6, 8, 11, 3, kGray);
      Sheet(g, 12, 9, 17, 20);
      Lines(g, 15, 14, 11, 3);
      break;
    case 5:  // sizes
      g.fillRect(3, 7, 26, 6, kTeal);
      g.fillRect(3, 19, 14, 6, kTeal);
      g.setPen(kBlack);
      for (int x = 3; x <= 29; x += 4) g.drawLine(x, 27, x, 30);
      break;
    case 6:  // prices and properties
      Circle(g, kYellow);
      Letter(g, QRect(3, 3, 26, 26), QString(QChar(0x00A5)), kMaroon, 22);
      break;
    case 7:  // cutting sites
      Strands(g);
      Scissors(g);
      break;
    case 8:  // all: clear every exception
      Sheet(g, 5, 3, 22, 26);
      g.setPen(QPen(kGreen, 2));
      for (int y = 9; y < 27; y += 6) g.drawLine(9, y, 12, y + 3), g.drawLine(12, y + 3, 22, y - 3);
      break;
    case 9:  // except all
      Sheet(g, 5, 3, 22, 26);
      for (int y = 7; y < 27; y += 6) Cross(g, 12, y, 4);
      break;
    case 10:  // add: clear the exception of the selection
      Circle(g, kLime);
      g.setPen(QPen(kBlack, 4));
      g.drawLine(16, 8, 16, 24);
      g.drawLine(8, 16, 24, 16);
      break;
    case 11:  // except the selection
      Circle(g, kFuchsia);
      g.setPen(QPen(kBlack, 4));
      g.drawLine(8, 16, 24, 16);
      break;
    case 12:  // information
      Circle(g, kAqua);
      Letter(g, QRect(3, 3, 26, 26), "i", kNavy, 22);
      break;
    default:  // about
      Circle(g, kSilver);
      Letter(g, QRect(3, 3, 26, 26), "?", kPurple, 22);
      break;
  }
  return p;
}

QPixmap MainButtonPicture(int index) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // load the pre-installed list
      Folder(g);
      Lines(g, 10, 18, 14, 2, kNavy);
      break;
    case 1:  // make a new list
      Sheet(g, 5, 3, 22, 26);
      Lines(g, 8, 9, 16, 4, kGreen);
      g.setPen(kBlack);
      g.setBrush(kYellow);
      g.drawEllipse(17, 17, 12, 12);
      Letter(g, QRect(17, 17, 12, 12), QString(QChar(0x00A5)), kMaroon, 10);
      break;
    default:  // about
      Strands(g);
      Circle(g, kSilver);
      Letter(g, QRect(3, 3, 26, 26), "?", kPurple, 22);
      break;
  }
  return p;
}

QPixmap AboutPicture() {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  Strands(g);
  Scissors(g);
  return p;
}

QIcon WindowIcon() { return QIcon(AboutPicture()); }

}  // namespace cutbase
