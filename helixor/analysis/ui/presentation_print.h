#pragma once
// The presentation on paper or in a PDF: the ".doc" blocks laid out on pages in a
// monospaced font, each page headed by the file name and its page number.
#include <QPagedPaintDevice>
#include <cstdint>
#include <functional>
#include <string>

namespace helixor {

inline constexpr const char* LinesCutMessage =
    "Some lines of the presentation are wider than the page and are cut at its right edge";

struct PresentationSource {
  std::string tmpPath, docPath;
  int64_t width = 0;   // "output line=" as a number
  int outputNum = 0;   // "output num="
  std::string title;   // the file name in the page header, as bytes
};

struct PageStyle {
  double points = 9;         // the font size, made smaller where the widest line needs it
  double minimumPoints = 4;  // the smallest size; wider lines are cut at the right edge
  double leading = 1.2;      // baseline to baseline, as a multiple of the font size
  int headerLines = 2;       // the header and a blank line, in text lines
};

struct PrintedPages {
  bool printed = false;
  int64_t pages = 0;
  double points = 0;      // the font size used
  std::string message;    // why nothing was printed
  std::string warning;    // printed, with lines cut
};

// Told after each page (done, of all); returning false stops the printing.
using PageProgress = std::function<bool(int64_t done, int64_t pages)>;

// The pages to print, 1-based and inclusive, as a print dialog gives them; 0 for the end.
struct PageRange {
  int64_t first = 1;
  int64_t last = 0;
};

// Lays the presentation out on the device's pages within its margins: QPdfWriter or
// QPrinter, whatever the page size. The page numbers count every page, printed or not.
PrintedPages PrintPresentation(QPagedPaintDevice& device, const PresentationSource& source, const PageStyle& style = {},
                               const PageProgress& progress = {}, PageRange range = {});

// A PDF of A4 pages with 15 mm margins; an existing file is replaced only by a whole one.
// Pages of printable ASCII are written directly in the standard Courier, in the places the
// painter would put them; any other letter sends them through the painter and its font.
PrintedPages WritePresentationPdf(const std::string& pdfPath, const PresentationSource& source,
                                  const PageStyle& style = {});
// The same on pages of the given layout, as a print dialog's "print to file" sets them.
PrintedPages WritePresentationPdf(const std::string& pdfPath, const PresentationSource& source,
                                  const QPageLayout& layout, const PageStyle& style = {},
                                  const PageProgress& progress = {}, PageRange range = {});
// The same PDF written to an open device (standard output).
PrintedPages WritePresentationPdf(QIODevice& out, const PresentationSource& source, const PageStyle& style = {});

}  // namespace helixor
