#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "helixor/files/features.h"

namespace helixor_cli {

void AddFeatureCommands(CLI::App& app, CommandTable& table) {
  auto options = std::make_shared<FileOptions>();
  CLI::App* sub = app.add_subcommand(
      "features", "List the features of FILE: key, start, end, strand, name, TAB-separated, one per line");
  AddFileOptions(*sub, *options, false);
  table.push_back({sub, [options]() {
                     LoadedFile file;
                     if (int rc = LoadFile(*options, file)) return rc;
                     const auto features = file.open.Features();
                     std::string out;
                     for (const auto& f : features) {
                       // 1-based first and last base; a site between bases shows the bases on either side.
                       if (!f.readable) {
                         out += f.key + "\t?\t?\t.\t" + f.Name() + "\n";
                         std::fprintf(stderr, "%s: unreadable location of %s: %s\n", kProgram, f.key.c_str(),
                                      f.location.c_str());
                         continue;
                       }
                       const bool site = f.Start() == f.End();
                       out += f.key + "\t" + std::to_string(site ? f.Start() : f.Start() + 1) + "\t" +
                              std::to_string(site ? f.End() + 1 : f.End()) + "\t" +
                              helixor::StrandText(f.FeatureStrand()) + "\t" + f.Name() + "\n";
                     }
                     companion::Print(out);
                     return 0;
                   }});
}

}  // namespace helixor_cli
