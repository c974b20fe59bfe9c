#include "helixor/analysis/ui/presentation_print.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <zlib.h>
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

namespace {

// What the pages are drawn on: a painter on any paged device, or the PDF written directly.
// Positions are in the device's units from the top left of the printable area, baselines for text.
class PageSurface {
 public:
  virtual ~PageSurface() = default;
  virtual bool NewPage() = 0;  // each page after the first
  virtual void HeaderText(double x, double y, const QString& text) = 0;
  virtual void Line(double y, const std::string& bytes) = 0;
  virtual void Rule(double y, double right) = 0;
  virtual bool End() = 0;
};

class PainterSurface final : public PageSurface {
 public:
  PainterSurface(QPagedPaintDevice& device, QPainter& painter) : device_(device), painter_(painter) {}
  bool NewPage() override { return device_.newPage(); }
  void HeaderText(double x, double y, const QString& text) override { painter_.drawText(QPointF(x, y), text); }
  void Line(double y, const std::string& bytes) override {
    painter_.drawText(QPointF(0, y), platform::DecodeForDisplay(bytes));
  }
  void Rule(double y, double right) override { painter_.drawLine(QPointF(0, y), QPointF(right, y)); }
  bool End() override { return painter_.end(); }

 private:
  QPagedPaintDevice& device_;
  QPainter& painter_;
};

// The measures the pages are laid out by, as the device gives them.
struct PageGeometry {
  double points = 0;      // the type size asked for
  double ascent = 0, step = 0, right = 0, bottom = 0;  // device units
  double toDevice = 1;    // device units per point
};

// The block heights and the type that fits them: the first pass over the ".doc".
struct FirstPass {
  std::vector<int64_t> heights;
  qsizetype columns = 1;
  bool plainText = true;  // every byte a printable ASCII letter
  std::string message;
};

FirstPass ReadHeights(const PresentationSource& source) {
  FirstPass pass;
  PresentationBlockReader reader;
  if (platform::Outcome opened = reader.Open(source.tmpPath, source.docPath, source.width, source.outputNum); !opened) {
    pass.message = opened.message;
    return pass;
  }
  PresentationBlock block;
  while (reader.Next(block)) {
    pass.heights.push_back(static_cast<int64_t>(block.lines.size()));
    for (const std::string& line : block.lines) {
      bool ascii = true;
      for (const char c : line) ascii &= c >= 0x20 && c < 0x7f;
      // Printable ASCII decodes to as many characters as it has bytes.
      pass.columns = std::max(pass.columns, ascii ? static_cast<qsizetype>(line.size())
                                                  : platform::DecodeForDisplay(line).size());
      pass.plainText &= ascii;
    }
  }
  if (!reader.Message().empty()) pass.message = reader.Message();
  return pass;
}

using SurfaceMaker = std::function<std::unique_ptr<PageSurface>(const PageGeometry&, std::string& message)>;

PrintedPages Lay(QPagedPaintDevice& device, const PresentationSource& source, const PageStyle& style,
                 const PageProgress& progress, PageRange range, const FirstPass& pass, const SurfaceMaker& makeSurface) {
  const std::vector<int64_t>& heights = pass.heights;
  const QRectF paper = device.pageLayout().paintRect(QPageLayout::Point);
  const double dpi = device.logicalDpiY();
  const double toDevice = dpi / 72.0;  // points to device units
  PrintedPages out;
  // The widest line as the device sets it: the device rounds the type to its own pixels,
  // so the size is measured again until the line fits.
  const QString widest(pass.columns, QChar('0'));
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

  const QFont font = TextFont(points);
  const QFontMetricsF metrics(font, &device);
  PageGeometry geometry;
  geometry.points = points;
  geometry.ascent = metrics.ascent();
  geometry.step = lineHeight * toDevice;
  geometry.right = paper.width() * toDevice;
  geometry.bottom = paper.height() * toDevice;
  geometry.toDevice = toDevice;
  std::string startMessage = "Cannot start printing";
  const std::unique_ptr<PageSurface> surface = makeSurface(geometry, startMessage);
  if (!surface) return Failed(startMessage);
  const double ascent = geometry.ascent;
  const double step = geometry.step;
  const double right = geometry.right;
  const QString title = platform::DecodeForDisplay(source.title);

  auto header = [&](int64_t page) {
    const QString number = QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
    const double numberWidth = metrics.horizontalAdvance(number);
    const QString name = metrics.elidedText(title, Qt::ElideMiddle, std::max(0.0, right - numberWidth - 2 * metrics.averageCharWidth()));
    surface->HeaderText(0, ascent, name);
    surface->HeaderText(right - numberWidth, ascent, number);
    surface->Rule(step * 1.5, right);
  };
  auto stop = [&](std::string message) {
    surface->End();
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
    if (open >= 0 && !surface->NewPage()) return false;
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
      surface->Line(y, block.lines[k]);
    }
    if (current > lastPage) break;
  }
  if (current <= lastPage && (!reader.Message().empty() || index != heights.size()))
    return stop(reader.Message().empty() ? PresentationChangedMessage : reader.Message());
  if (!surface->End()) return Failed("Cannot finish printing");
  if (progress) progress(lastPage - firstPage + 1, lastPage - firstPage + 1);
  out.printed = true;
  out.pages = pages;
  return out;
}

}  // namespace

PrintedPages PrintPresentation(QPagedPaintDevice& device, const PresentationSource& source, const PageStyle& style,
                               const PageProgress& progress, PageRange range) {
  const FirstPass pass = ReadHeights(source);
  if (!pass.message.empty()) return Failed(pass.message);
  QPainter painter;
  return Lay(device, source, style, progress, range, pass,
             [&](const PageGeometry& geometry, std::string&) -> std::unique_ptr<PageSurface> {
               if (!painter.begin(&device)) return nullptr;
               painter.setFont(TextFont(geometry.points));
               painter.setClipRect(QRectF(0, 0, geometry.right, geometry.bottom));
               return std::make_unique<PainterSurface>(device, painter);
             });
}

namespace {

QPageLayout A4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                     QPageLayout::Millimeter);
}

bool PlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// The pages written straight into a PDF in the standard Courier, which a reader always has,
// so no font is embedded: far faster than a painter, whose engine embeds the font and
// compresses at a level that cannot be set. Only for pages of printable ASCII, which
// Courier's encoding holds; anything else goes through the painter.
class PdfSurface final : public PageSurface {
 public:
  PdfSurface(QIODevice& out, const PageGeometry& geometry, const QPageLayout& layout, double dpi, double typePixels,
             double advance, std::string_view title)
      : out_(out), scale_(72.0 / dpi) {
    const QRect paint = layout.paintRectPixels(static_cast<int>(std::lround(dpi)));
    const QRect full = layout.fullRectPoints();
    pageWidth_ = full.width();
    pageHeight_ = full.height();
    left_ = paint.left() * scale_;
    top_ = pageHeight_ - paint.top() * scale_;
    typeSize_ = typePixels * scale_;
    // Courier's letters are 0.6 of the type size apart; the spacing makes up the device's rounding.
    spacing_ = advance * scale_ - 0.6 * typeSize_;
    clip_.clear();
    Number(clip_, left_);
    Number(clip_, top_ - geometry.bottom * scale_);
    Number(clip_, geometry.right * scale_);
    Number(clip_, geometry.bottom * scale_);
    clip_ += "re W n\n";

    offsets_.assign(kFirstPage, 0);
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    Begin(1);
    Put("<<\n/Title (");
    PutString(title);
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    Put(")\n/Creator (helixor)\n/Producer (helixor)\n/CreationDate (D:" + date.toStdString() + "Z)\n>>\nendobj\n");
    Begin(2);
    Put("<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n");
    Begin(4);
    Put("<<\n/Type /Font\n/Subtype /Type1\n/BaseFont /Courier\n/Encoding /WinAnsiEncoding\n>>\nendobj\n");
    StartPage();
  }

  bool NewPage() override {
    FinishPage();
    StartPage();
    return ok_;
  }
  void HeaderText(double x, double y, const QString& text) override {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // The elided title's ellipsis is the one letter past ASCII that can reach here.
    for (const QChar c : text) bytes += c == QChar(0x2026) ? '\x85' : c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
    Text(x, y, bytes);
  }
  void Line(double y, const std::string& bytes) override { Text(0, y, bytes); }
  void Rule(double y, double right) override {
    // As the painter draws it: a line 0.1 device units thick, from just before the left edge.
    Number(rules_, left_ - 0.05 * scale_);
    Number(rules_, top_ - (y + 0.05) * scale_);
    Number(rules_, (right + 0.1) * scale_);
    Number(rules_, 0.1 * scale_);
    rules_ += "re f\n";
  }
  bool End() override {
    if (ended_) return ok_;
    ended_ = true;
    FinishPage();
    offsets_[3] = written_ + buffer_.size();
    Put("3 0 obj\n<<\n/Type /Pages\n/Kids [");
    for (size_t k = kFirstPage; k < offsets_.size(); k += 2) Put(std::to_string(k) + " 0 R ");
    Put("]\n/Count " + std::to_string((offsets_.size() - kFirstPage) / 2) + "\n>>\nendobj\n");
    const uint64_t xref = written_ + buffer_.size();
    Put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char entry[32];
    for (size_t k = 1; k < offsets_.size(); ++k) {
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[k]));
      Put(entry);
    }
    Put("trailer\n<<\n/Size " + std::to_string(offsets_.size()) + "\n/Root 2 0 R\n/Info 1 0 R\n>>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
    Flush();
    return ok_;
  }

 private:
  static constexpr size_t kFirstPage = 5;  // 1 info, 2 catalog, 3 page tree, 4 font

  static void Number(std::string& to, double value) {
    char digits[40];
    const auto done = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    to.append(digits, done.ptr);
    to += ' ';
  }
  void Text(double x, double y, std::string_view bytes) {
    page_ += "1 0 0 1 ";
    Number(page_, left_ + x * scale_);
    Number(page_, top_ - y * scale_);
    page_ += "Tm (";
    EscapeInto(page_, bytes);
    page_ += ") Tj\n";
  }
  static void EscapeInto(std::string& to, std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '(' || c == ')' || c == '\\') to += '\\';
      to += c;
    }
  }
  void PutString(std::string_view bytes) {
    std::string escaped;
    EscapeInto(escaped, bytes);
    Put(escaped);
  }
  void StartPage() {
    page_ = "q\n" + clip_ + "BT\n/F1 ";
    Number(page_, typeSize_);
    page_ += "Tf\n";
    Number(page_, spacing_);
    page_ += "Tc\n";
    rules_.clear();
  }
  void FinishPage() {
    page_ += "ET\n";
    page_ += rules_;
    page_ += "Q\n";
    uLongf size = compressBound(static_cast<uLong>(page_.size()));
    packed_.resize(size);
    // The lowest level: these pages are mostly letters, and the time goes to compression.
    if (compress2(reinterpret_cast<Bytef*>(packed_.data()), &size, reinterpret_cast<const Bytef*>(page_.data()),
                  static_cast<uLong>(page_.size()), Z_BEST_SPEED) != Z_OK) {
      ok_ = false;
      return;
    }
    const size_t pageObject = offsets_.size();
    Begin(pageObject);
    Put("<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 " + std::to_string(pageWidth_) + " " +
        std::to_string(pageHeight_) + "]\n/Resources << /Font << /F1 4 0 R >> >>\n/Contents " +
        std::to_string(pageObject + 1) + " 0 R\n>>\nendobj\n");
    Begin(pageObject + 1);
    Put("<<\n/Length " + std::to_string(size) + "\n/Filter /FlateDecode\n>>\nstream\n");
    Put(std::string_view(packed_.data(), size));
    Put("\nendstream\nendobj\n");
  }
  void Begin(size_t object) {
    if (offsets_.size() <= object) offsets_.resize(object + 1, 0);
    offsets_[object] = written_ + buffer_.size();
    Put(std::to_string(object) + " 0 obj\n");
  }
  void Put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= (1u << 20)) Flush();
  }
  void Flush() {
    if (buffer_.empty()) return;
    if (ok_ && out_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) != static_cast<qint64>(buffer_.size()))
      ok_ = false;
    written_ += buffer_.size();
    buffer_.clear();
  }

  QIODevice& out_;
  double scale_;  // points per device unit
  int pageWidth_ = 0, pageHeight_ = 0;
  double left_ = 0, top_ = 0, typeSize_ = 0, spacing_ = 0;
  std::string clip_, page_, rules_, buffer_, packed_;
  std::vector<uint64_t> offsets_;  // of each object, by its number
  uint64_t written_ = 0;
  bool ok_ = true, ended_ = false;
};

PrintedPages WritePdf(QIODevice& out, const PresentationSource& source, const QPageLayout& layout,
                      const PageStyle& style, const PageProgress& progress, PageRange range) {
  const FirstPass pass = ReadHeights(source);
  if (!pass.message.empty()) return Failed(pass.message);
  if (!pass.plainText || !PlainAscii(source.title)) {
    QPdfWriter writer(&out);
    writer.setPageLayout(layout);
    writer.setTitle(platform::DecodeForDisplay(source.title));
    writer.setCreator(QStringLiteral("helixor"));
    QPainter painter;
    return Lay(writer, source, style, progress, range, pass,
               [&](const PageGeometry& geometry, std::string&) -> std::unique_ptr<PageSurface> {
                 if (!painter.begin(&writer)) return nullptr;
                 painter.setFont(TextFont(geometry.points));
                 painter.setClipRect(QRectF(0, 0, geometry.right, geometry.bottom));
                 return std::make_unique<PainterSurface>(writer, painter);
               });
  }
  // Measured on the painter's device, so the type, lines and margins come out where it puts them.
  QBuffer unused;
  QPdfWriter measure(&unused);
  measure.setPageLayout(layout);
  const double dpi = measure.logicalDpiY();
  return Lay(measure, source, style, progress, range, pass,
             [&](const PageGeometry& geometry, std::string&) -> std::unique_ptr<PageSurface> {
               const QFont font(TextFont(geometry.points), &measure);
               const double pixels = QFontInfo(font).pixelSize();
               const double advance = QFontMetricsF(TextFont(geometry.points), &measure).horizontalAdvance(QChar('0'));
               return std::make_unique<PdfSurface>(out, geometry, layout, dpi, pixels, advance, source.title);
             });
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
