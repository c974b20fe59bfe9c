// "Print presentation...": the presentation made as Ctrl+P makes it, laid out on the pages
// of the printer the user picks in the desktop's print dialog ("Print to File (PDF)" too).
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <filesystem>

#include "helixor/analysis/presentation.h"
#include "helixor/analysis/ui/presentation_print.h"
#include "helixor/workbench/ui/main_window.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"

namespace helixor {

bool MainWindow::PrintPresentationCommand() {
  if (!MakePresentationCommand()) return false;
  PresentationSource source;
  source.tmpPath = document_.tmpPath;
  source.docPath = document_.docPath;
  source.width = WholeNumberValue(settings_.outputLine);
  source.outputNum = settings_.outputNum;
  source.title = std::filesystem::path(document_.currentPath).filename().string();

  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(platform::DecodeForDisplay(source.title));
  const bool chosen = choosePrinter_ ? choosePrinter_(printer) : [&] {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print presentation"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
  }();
  if (!chosen) return false;

  PrintedPages pages;
  bool cancelled = false;
  {
    platform::BusyCursor busy;
    // A genome's presentation runs to thousands of pages: shown as it goes, and stoppable.
    QProgressDialog progress(QStringLiteral("Printing the presentation..."), QStringLiteral("Cancel"), 0, 1, this);
    progress.setWindowTitle(QStringLiteral("Helixor"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    PageRange range;
    if (printer.printRange() == QPrinter::PageRange) {
      range.first = printer.fromPage();
      range.last = printer.toPage();
    }
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const PageProgress told = [&](int64_t done, int64_t all) {
      progress.setMaximum(static_cast<int>(std::min<int64_t>(all, INT32_MAX)));
      progress.setValue(static_cast<int>(std::min<int64_t>(done, INT32_MAX)));
      if (!progress.wasCanceled()) return true;
      if (!toFile) printer.abort();
      cancelled = true;
      return false;
    };
    // To a file, the file is replaced only by a whole one: a failed or cancelled run
    // keeps what was there.
    if (toFile)
      pages = WritePresentationPdf(QFile::encodeName(printer.outputFileName()).toStdString(), source,
                                   printer.pageLayout(), PageStyle{}, told, range);
    else
      pages = PrintPresentation(printer, source, PageStyle{}, told, range);
  }
  if (cancelled) return false;
  if (!pages.printed) {
    Warn(platform::DecodeForDisplay(pages.message));
    return false;
  }
  if (!pages.warning.empty()) Warn(platform::DecodeForDisplay(pages.warning));
  FocusSequenceBox();
  return true;
}

}  // namespace helixor
