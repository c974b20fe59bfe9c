#pragma once
// The commands that paint (map, present --pdf) reach Qt's painting through a module loaded
// when one of them runs, so every other command starts without Qt's GUI libraries (they
// cost a few milliseconds and megabytes per run, felt in scripts that call us per file).
#include <cstdint>
#include <string>

namespace helixor {
struct MapData;
}

namespace helixor_cli {

// Raised whenever a call or a type below changes, so a module of another build is refused.
inline constexpr int kPaintCallsVersion = 1;

struct PresentationPdfRequest {
  std::string tmpPath, docPath;
  int64_t width = 0;   // "output line=" as a number
  int outputNum = 0;   // "output num="
  std::string title;   // the file name in the page header, as bytes
  std::string out;     // the PDF's path; "-" for standard output
};

struct PaintResult {
  bool ok = false;
  std::string message;  // why nothing was written
  std::string warning;  // written, with something to tell
};

struct PaintCalls {
  int version;
  PaintResult (*map)(const helixor::MapData& map, int width, const std::string& out);
  PaintResult (*presentationPdf)(const PresentationPdfRequest& request);
};

// The module's calls, or null with the reason in `error`.
const PaintCalls* LoadPaintCalls(std::string& error);

}  // namespace helixor_cli

extern "C" const helixor_cli::PaintCalls* helixor_cli_paint_calls();
