#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/analysis/presentation.h"
#include "helixor/analysis/site_search_workflow.h"
#include "paint_calls.h"
#include "helixor/files/settings.h"

// The site search and the presentation file over the same operations as F5 and Ctrl+P:
// settings from "Helixor.dat" in the working directory, the enzyme list found from the
// program's folder, result files next to FILE. No viewer is started.
namespace helixor_cli {

namespace {

helixor::ResultHooks Hooks() {
  helixor::ResultHooks hooks;
  hooks.showMessage = [](const std::string& message) { std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); };
  return hooks;
}

}  // namespace

void AddSiteCommands(CLI::App& app, CommandTable& table) {
  {
    struct Sites {
      FileOptions file;
      TopologyOptions topology;
    };
    auto o = std::make_shared<Sites>();
    CLI::App* sub = app.add_subcommand(
        "sites", "Search the restriction sites of the enzyme list; write the .res file next to FILE "
                 "(stdin.res in the working folder for standard input) and print its name");
    AddFileOptions(*sub, o->file, false);
    AddTopologyOptions(*sub, o->topology);
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       if (int rc = LoadFile(o->file, file)) return rc;
                       ApplyTopology(o->topology, file.document);
                       LoadSettings(file.settings);
                       const helixor::SiteSearchOutcome outcome = helixor::SearchRestrictionSites(file.open, Hooks());
                       if (!outcome.completed) return 1;
                       companion::Print(Shown(file.document.resPath) + "\n");
                       return 0;
                     }});
  }
  {
    struct Present {
      FileOptions file;
      std::string pdf;
    };
    auto o = std::make_shared<Present>();
    CLI::App* sub = app.add_subcommand(
        "present", "Write the presentation file (.doc) next to FILE and print its name");
    AddFileOptions(*sub, o->file, true);
    sub->add_option("--pdf", o->pdf, "also lay the presentation out on A4 pages in this PDF file (\"-\" for standard output)")
        ->type_name("OUT.pdf");
    table.push_back({sub, [o]() {
                       LoadedFile file;
                       if (int rc = LoadFile(o->file, file)) return rc;
                       LoadSettings(file.settings);
                       const helixor::Settings& settings = file.settings;
                       if (file.Text().empty())
                         return companion::Fail(kProgram, file.document.currentPath +
                                                              " holds no sequence; nothing was written");
                       const helixor::PresentationOutcome outcome =
                           helixor::MakePresentation(file.Text(), file.selection, file.document, settings, Hooks());
                       if (!outcome.written) return 1;
                       // With "--pdf -" standard output carries the PDF alone.
                       const bool pdfOut = o->pdf == "-";
                       if (!pdfOut) companion::Print(Shown(file.document.docPath) + "\n");
                       if (o->pdf.empty()) return 0;
                       std::string why;
                       const PaintCalls* paint = LoadPaintCalls(why);
                       if (!paint) return companion::Fail(kProgram, why);
                       PresentationPdfRequest request;
                       request.tmpPath = file.document.tmpPath;
                       request.docPath = file.document.docPath;
                       request.width = helixor::WholeNumberValue(settings.outputLine);
                       request.outputNum = settings.outputNum;
                       request.title = std::filesystem::path(file.document.currentPath).filename().string();
                       request.out = o->pdf;
                       const PaintResult pages = paint->presentationPdf(request);
                       if (!pages.ok) return companion::Fail(kProgram, pages.message);
                       if (!pages.warning.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, pages.warning.c_str());
                       if (!pdfOut) companion::Print(Shown(o->pdf) + "\n");
                       return 0;
                     }});
  }
}

}  // namespace helixor_cli
