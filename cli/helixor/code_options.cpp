#include "code_options.h"

#include <charconv>

namespace helixor_cli {

void AddCodeOptions(CLI::App& command, CodeOptions& options) {
  command.add_option("--code", options.code, "the genetic code, by NCBI's table number (default 1)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            int id = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, id);
            if (error != std::errc() || stop != end) id = 0;
            return helixor::FindGeneticCode(id) ? std::string() : "no genetic code " + text + " (tables 1-6, 9-16, 21-33)";
          },
          "N"));
  command.add_flag("--alt-starts", options.alternativeStarts,
                   "start at the table's other start codons too (a start codon reads as M)");
}

}  // namespace helixor_cli
