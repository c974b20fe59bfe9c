#include "helixor/analysis/ui/gel_view.h"

#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QFile>
#include <QSvgGenerator>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/atomic_file.h"
#include "platform/ui/text_codec.h"

namespace helixor {

namespace {

const QColor kGel(28, 31, 38);
const QColor kWell(6, 6, 8);
const QColor kLit(255, 236, 246);

QColor BandColour(double brightness) {
  auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * brightness)); };
  return QColor(mix(kGel.red(), kLit.red()), mix(kGel.green(), kLit.green()), mix(kGel.blue(), kLit.blue()));
}

// The ladder's sizes beside the gel, from the top down, each only where it leaves room for
// the one above it.
void PaintLadderLabels(QPainter& p, const GelLayout& g, const GelLane& lane, bool leftSide) {
  const QFontMetricsF m(p.font());
  double lastY = -1e9;
  for (const GelBand& b : lane.bands) {
    if (b.offGel || b.y - lastY < m.height()) continue;
    lastY = b.y;
    const QRectF box = leftSide ? QRectF(0, b.y - m.height() / 2, g.gelLeft - 6, m.height())
                                : QRectF(g.gelRight + 6, b.y - m.height() / 2, g.width - g.gelRight - 6, m.height());
    p.drawText(box, (leftSide ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, QString::number(b.length));
  }
}

}  // namespace

QString BandText(const GelLane& lane, const GelBand& band) {
  QString text = platform::DecodeForDisplay(lane.title) + QStringLiteral(": %1 bp").arg(band.length);
  if (band.circle) text += QStringLiteral(", uncut circle");
  if (band.fragments > 1) text += QStringLiteral(" (%1 fragments)").arg(band.fragments);
  if (band.amount > 0) text += QStringLiteral(", %1 per molecule digested").arg(band.amount, 0, 'g', 3);
  return text;
}

void PaintGel(QPainter& p, const GelLayout& g) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(QRectF(0, 0, g.width, g.height), Qt::white);
  p.fillRect(QRectF(g.gelLeft, g.gelTop, g.gelRight - g.gelLeft, g.gelBottom - g.gelTop), kGel);
  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(Qt::black);
  const double thickness = std::clamp((g.runBottom - g.runTop) / 90.0, 2.0, 5.0);
  for (size_t i = 0; i < g.lanes.size(); ++i) {
    const GelLane& lane = g.lanes[i];
    const double pad = 4;
    p.setPen(Qt::black);
    p.drawText(QRectF(lane.left - pad, 0, lane.right - lane.left + 2 * pad, g.gelTop - 2),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, platform::DecodeForDisplay(lane.title));
    p.fillRect(QRectF(lane.left, g.gelTop + 2, lane.right - lane.left, g.wellY - g.gelTop - 2), kWell);
    for (const GelBand& b : lane.bands) {
      if (b.offGel) continue;
      p.fillRect(QRectF(lane.left, b.y - thickness / 2, lane.right - lane.left, thickness), BandColour(b.brightness));
    }
    if (lane.ladder) {
      p.setPen(Qt::black);
      // The first lane's sizes stand left of the gel, any other ladder's right of it.
      PaintLadderLabels(p, g, lane, i == 0);
    }
  }
  p.restore();
}

GelView::GelView(QWidget* parent) : QWidget(parent) {
  setObjectName("Gel");
  setMouseTracking(true);
}

void GelView::SetLanes(std::vector<GelLaneInput> lanes) {
  lanes_ = std::move(lanes);
  laidOut_ = false;
  update();
}

const GelLayout& GelView::Layout() const {
  if (!laidOut_ || layout_.width != width() || layout_.height != height()) {
    layout_ = LayOutGel(lanes_, width(), height());
    laidOut_ = true;
  }
  return layout_;
}

void GelView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintGel(p, Layout());
}

bool GelView::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const GelLayout& layout = Layout();
    const GelLane* lane = nullptr;
    if (const GelBand* band = BandAt(layout, help->pos().x(), help->pos().y(), 4, &lane)) {
      QToolTip::showText(help->globalPos(), BandText(*lane, *band), this);
    } else {
      QToolTip::hideText();
      e->ignore();
    }
    return true;
  }
  return QWidget::event(e);
}

namespace {

// Through the programs' own writer: a temporary file renamed over the target, where a link
// stays a link (a save must never replace what a link points to, a device least of all).
bool WriteBytes(const QString& path, const QByteArray& bytes, QString& error) {
  const platform::WriteResult written =
      platform::WriteFileAtomically(QFile::encodeName(path).toStdString(), std::string_view(bytes.data(), bytes.size()));
  if (!written) error = platform::DecodeForDisplay(written.message);
  return written.ok;
}

// The saved picture: the title over the gel, which takes the rest of the height.
void PaintSaved(QPainter& p, const GelView& view, int width, int height) {
  const int top = view.Title().isEmpty() ? 0 : std::min(GelView::kTitleHeight, height / 2);
  if (top > 0) {
    p.fillRect(QRect(0, 0, width, top), Qt::white);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(6, 0, width - 12, top), Qt::AlignLeft | Qt::AlignVCenter, view.Title());
  }
  p.save();
  p.translate(0, top);
  PaintGel(p, view.Layout(width, height - top));
  p.restore();
}

}  // namespace

bool GelView::SavePng(const QString& path, int width, int height, QString& error) const {
  QImage image(width, height, QImage::Format_RGB32);
  {
    QPainter p(&image);
    PaintSaved(p, *this, width, height);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    error = QStringLiteral("The image could not be made.");
    return false;
  }
  return WriteBytes(path, bytes, error);
}

bool GelView::SaveSvg(const QString& path, int width, int height, QString& error) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setTitle(title_.isEmpty() ? QStringLiteral("Agarose gel") : title_);
    QPainter p;
    if (!p.begin(&svg)) {
      error = QStringLiteral("The drawing could not be made.");
      return false;
    }
    PaintSaved(p, *this, width, height);
    p.end();
  }
  return WriteBytes(path, bytes, error);
}

}  // namespace helixor
