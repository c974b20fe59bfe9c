// The painting module of helixor-cli: loaded by the commands that draw, never linked.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "cli/helixor/paint_calls.h"
#include "helixor/analysis/map_layout.h"
#include "helixor/analysis/ui/map_painter.h"
#include "helixor/analysis/ui/presentation_print.h"
#include "platform/ui/fonts.h"

namespace helixor_cli {
namespace {

// Text is measured and drawn through Qt, which wants an application object; on the
// offscreen platform unless told otherwise, so no display is needed.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "helixor-cli";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process, as the application object must outlive every painter.
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
  platform::RegisterFontSubstitutes();
}

PaintResult Map(const helixor::MapData& map, int width, const std::string& out) {
  EnsureGuiApplication();
  const helixor::MapLayout layout = helixor::LayoutMap(map, helixor::MapFontMeasures(helixor::MapTextFont()), width);
  PaintResult result;
  if (platform::Outcome written = helixor::ExportMap(map, layout, out); !written) {
    result.message = written.message;
    return result;
  }
  result.ok = true;
  return result;
}

PaintResult PresentationPdf(const PresentationPdfRequest& request) {
  EnsureGuiApplication();
  helixor::PresentationSource source;
  source.tmpPath = request.tmpPath;
  source.docPath = request.docPath;
  source.width = request.width;
  source.outputNum = request.outputNum;
  source.title = request.title;
  helixor::PrintedPages pages;
  if (request.out == "-") {
    QFile stream;
    if (!stream.open(stdout, QIODevice::WriteOnly)) {
      PaintResult failed;
      failed.message = "Cannot write the standard output";
      return failed;
    }
    pages = helixor::WritePresentationPdf(stream, source);
  } else {
    pages = helixor::WritePresentationPdf(request.out, source);
  }
  PaintResult result;
  result.ok = pages.printed;
  result.message = pages.message;
  result.warning = pages.warning;
  return result;
}

const PaintCalls kCalls{kPaintCallsVersion, &Map, &PresentationPdf};

}  // namespace
}  // namespace helixor_cli

extern "C" __attribute__((visibility("default"))) const helixor_cli::PaintCalls* helixor_cli_paint_calls() {
  return &helixor_cli::kCalls;
}
