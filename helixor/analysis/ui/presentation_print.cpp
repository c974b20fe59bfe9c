#include "helixor/analysis/ui/presentation_print.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <vector>

#include "helixor/analysis/presentation_pages.h"
#include "platform/ui/text_codec.h"

namespace helixor {
namespace {

QFont TextFont(double points) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(points);
  return font;
}

PrintedPages Failed(std::string message) {
  PrintedPages out;
  out.message = std::move(message);
  return out;
}

}  // namespace

PrintedPages PrintPresentation(QPagedPaintDevice& device, const PresentationSource& source, const PageStyle& style,
                               const PageProgress& progress, PageRange range) {
  // First pass: the block heights and the widest line, for the font size and the page count.
  std::vector<int64_t> heights;
  qsizetype columns = 1;
  {
    PresentationBlockReader reader;
    if (platform::Outcome opened = reader.Open(source.tmpPath, source.docPath, source.width, source.outputNum); !opened)
      return Failed(opened.message);
    PresentationBlock block;
    while (reader.Next(block)) {
      heights.push_back(static_cast<int64_t>(block.lines.size()));
      for (const std::string& line : block.lines)
        columns = std::max(columns, platform::DecodeForDisplay(line).size());
    }
    if (!reader.Message().empty()) return Failed(reader.Message());
  }

  const QRectF paper = device.pageLayout().paintRect(QPageLayout::Point);
  const double dpi = device.logicalDpiY();
  const double toDevice = dpi / 72.0;  // points to device units
  PrintedPages out;
  // The widest line as the device sets it: the device rounds the type to its own pixels,
  // so the size is measured again until the line fits.
  const QString widest(columns, QChar('0'));
  auto lineWidth = [&](double size) { return QFontMetricsF(TextFont(size), &device).horizontalAdvance(widest) / toDevice; };
  double points = style.points;
  for (int tries = 0; tries < 8; ++tries) {
    const double width = lineWidth(points);
    if (width <= paper.width() || points <= style.minimumPoints) break;
    points = std::max(style.minimumPoints, points * paper.width() / width * (tries == 0 ? 1.0 : 0.995));
  }
  if (lineWidth(points) > paper.width()) out.warning = LinesCutMessage;
  out.points = points;
  const double lineHeight = style.leading * points;
  const int64_t perPage = static_cast<int64_t>(std::floor(paper.height() / lineHeight + 1e-9)) - style.headerLines;
  if (perPage < 1) return Failed("The page is too small for the presentation");

  PagePlan plan(perPage);
  for (int64_t h : heights) plan.Add(h);
  const int64_t pages = plan.Pages();
  // 0-based, inclusive.
  const int64_t firstPage = std::max<int64_t>(range.first, 1) - 1;
  const int64_t lastPage = range.last < 1 ? pages - 1 : std::min(range.last, pages) - 1;
  if (firstPage > lastPage)
    return Failed("The presentation has " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
                  "; the pages chosen are not among them");

  QPainter painter;
  if (!painter.begin(&device)) return Failed("Cannot start printing");
  const QFont font = TextFont(points);
  painter.setFont(font);
  const QFontMetricsF metrics(font, &device);
  const double ascent = metrics.ascent();
  const double step = lineHeight * toDevice;
  const double right = paper.width() * toDevice;
  painter.setClipRect(QRectF(0, 0, right, paper.height() * toDevice));
  const QString title = platform::DecodeForDisplay(source.title);

  auto header = [&](int64_t page) {
    const QString number = QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
    const double numberWidth = metrics.horizontalAdvance(number);
    const QString name = metrics.elidedText(title, Qt::ElideMiddle, std::max(0.0, right - numberWidth - 2 * metrics.averageCharWidth()));
    painter.drawText(QPointF(0, ascent), name);
    painter.drawText(QPointF(right - numberWidth, ascent), number);
    const double rule = step * 1.5;
    painter.drawLine(QPointF(0, rule), QPointF(right, rule));
  };
  auto stop = [&](std::string message) {
    painter.end();
    return Failed(std::move(message));
  };

  PagePlan placing(perPage);
  int64_t current = 0;   // the page the lines now go to
  int64_t open = -1;     // the page open on the device
  auto turnTo = [&](int64_t page) {
    for (; current < page; ++current)
      if (current >= firstPage && current <= lastPage && progress && !progress(current - firstPage + 1, lastPage - firstPage + 1))
        return false;
    return true;
  };
  // The device starts on its first page; each further printed page is a new one.
  auto openPage = [&] {
    if (open == current) return true;
    if (open >= 0 && !device.newPage()) return false;
    open = current;
    header(current);
    return true;
  };
  PresentationBlockReader reader;
  if (platform::Outcome opened = reader.Open(source.tmpPath, source.docPath, source.width, source.outputNum); !opened)
    return stop(opened.message);
  PresentationBlock block;
  size_t index = 0;
  while (reader.Next(block)) {
    // Changed under us since the first pass: the page numbers would be wrong.
    if (index >= heights.size() || heights[index++] != static_cast<int64_t>(block.lines.size()))
      return stop(PresentationChangedMessage);
    const LinePlace first = placing.Add(static_cast<int64_t>(block.lines.size()));
    for (size_t k = 0; k < block.lines.size(); ++k) {
      const LinePlace at = placing.At(first, static_cast<int64_t>(k));
      if (!turnTo(at.page)) return stop("Printing was cancelled");
      if (current > lastPage) break;
      if (current < firstPage) continue;
      if (!openPage()) return stop("Cannot start a new page");
      const double y = static_cast<double>(style.headerLines + at.line) * step + ascent;
      painter.drawText(QPointF(0, y), platform::DecodeForDisplay(block.lines[k]));
    }
    if (current > lastPage) break;
  }
  if (current <= lastPage && (!reader.Message().empty() || index != heights.size()))
    return stop(reader.Message().empty() ? PresentationChangedMessage : reader.Message());
  if (!painter.end()) return Failed("Cannot finish printing");
  if (progress) progress(lastPage - firstPage + 1, lastPage - firstPage + 1);
  out.printed = true;
  out.pages = pages;
  return out;
}

namespace {

QPageLayout A4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                     QPageLayout::Millimeter);
}

PrintedPages WritePdf(QIODevice& out, const PresentationSource& source, const QPageLayout& layout,
                      const PageStyle& style, const PageProgress& progress, PageRange range) {
  QPdfWriter writer(&out);
  writer.setPageLayout(layout);
  writer.setTitle(platform::DecodeForDisplay(source.title));
  writer.setCreator(QStringLiteral("helixor"));
  return PrintPresentation(writer, source, style, progress, range);
}

}  // namespace

PrintedPages WritePresentationPdf(QIODevice& out, const PresentationSource& source, const PageStyle& style) {
  return WritePdf(out, source, A4Layout(), style, {}, {});
}

PrintedPages WritePresentationPdf(const std::string& pdfPath, const PresentationSource& source, const PageStyle& style) {
  return WritePresentationPdf(pdfPath, source, A4Layout(), style);
}

PrintedPages WritePresentationPdf(const std::string& pdfPath, const PresentationSource& source,
                                  const QPageLayout& layout, const PageStyle& style, const PageProgress& progress,
                                  PageRange range) {
  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(pdfPath)));
  if (!file.open(QIODevice::WriteOnly))
    return Failed("Cannot write \"" + pdfPath + "\": " + file.errorString().toStdString());
  const PrintedPages out = WritePdf(file, source, layout, style, progress, range);
  if (!out.printed) {
    file.cancelWriting();
    return out;
  }
  if (!file.commit()) return Failed("Cannot write \"" + pdfPath + "\": " + file.errorString().toStdString());
  return out;
}

}  // namespace helixor
