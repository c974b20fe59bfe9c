// The list commands: the object list, the offer search, the cheapest-offer list and the
// pre-installed list, over the same operations as the main window.
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "commands.h"
#include "companion.h"
#include "cutbase/database/list_building.h"
#include "platform/file_lookup.h"
#include "platform/text_rules.h"

namespace cutbase_cli {
namespace {

constexpr const char* kProgram = "cutbase-cli";

int Fail(const std::string& message) { return companion::Fail(kProgram, InEnglish(message)); }

// The maker table as the window reads it at startup; here from the data folder.
cutbase::MakerTable Makers() {
  cutbase::StartupSettings s = cutbase::ReadStartupSettings("");
  if (s.fileFound && !s.message.empty()) std::fprintf(stderr, "%s: %s", kProgram, s.message.c_str());
  return s.makers;
}

// The list options of one command, bound to its parser so that they can be applied in the
// order they were given.
class ListOptions {
 public:
  explicit ListOptions(CLI::App& command) : options_(AllListOptions()) {
    for (const ListOption& o : options_) {
      // The usage reads "--name VALUE   what it does": the part after the gap is the help.
      const size_t gap = o.usage.find("  ");
      std::string help = gap == std::string::npos ? o.usage : std::string(platform::TrimLeft(std::string_view(o.usage).substr(gap), " "));
      CLI::Option* bound = o.valueCount == 0 ? command.add_flag(o.name) : command.add_option(o.name);
      bound->description(help);
      if (o.valueCount > 0) bound->expected(o.valueCount)->type_name(o.usage.substr(o.name.size() + 1, gap - o.name.size() - 1));
      bound->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("List options, applied in the order given");
      bound_.push_back(bound);
    }
    command_ = &command;
  }

  // Applies the options given, in order. Returns 0, or 1 when an option failed; `print` is
  // set to false when an option writes the list instead.
  int Apply(cutbase::ResultGrid& grid, bool& print) const {
    print = true;
    std::map<const CLI::Option*, size_t> used;
    for (const CLI::Option* given : command_->parse_order()) {
      for (size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i] != given) continue;
        const ListOption& option = options_[i];
        const size_t n = static_cast<size_t>(option.valueCount);
        const size_t k = used[given]++;
        Args values;
        if (n > 0) {
          const auto& all = given->results();
          values.assign(all.begin() + static_cast<long>(k * n), all.begin() + static_cast<long>((k + 1) * n));
        }
        if (const platform::Outcome applied = option.apply(grid, values); !applied) return Fail(applied.message);
        if (option.suppressesPrinting) print = false;
      }
    }
    return 0;
  }

 private:
  std::vector<ListOption> options_;
  std::vector<CLI::Option*> bound_;
  CLI::App* command_ = nullptr;
};

int Finish(cutbase::ResultGrid& grid, const ListOptions& options) {
  bool print = true;
  if (int rc = options.Apply(grid, print)) return rc;
  if (print) PrintRows(grid);
  return 0;
}

}  // namespace

void PrintRows(const cutbase::ResultGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < cutbase::kGridColumns; ++c) {
      if (c) out += '\t';
      out += grid.Cell(r, c);
    }
    out += '\n';
  }
  companion::Print(out);
}

// The buffer table; one that cannot be read is told, and no buffer is shown.
std::string BufferTable() {
  std::string message;
  std::string table = cutbase::ReadBufferTable("", &message);
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return table;
}

void AddListCommands(CLI::App& app, CommandTable& table) {
  {
    struct MakeList {
      bool separate = false;
      std::unique_ptr<ListOptions> list;
    };
    auto o = std::make_shared<MakeList>();
    CLI::App* sub = app.add_subcommand("make-list", "Build the cheapest-offer list and print its rows");
    sub->add_flag("--no-isoschizomers", o->separate, "one row per enzyme instead of per recognition site");
    o->list = std::make_unique<ListOptions>(*sub);
    table.push_back({sub, [o]() {
                       cutbase::ResultGrid grid;
                       if (auto made = cutbase::MakeNewListFromFile(grid, !o->separate, Makers()); !made)
                         return Fail(made.message());
                       cutbase::FillBufferColumn(grid, BufferTable());
                       return Finish(grid, *o->list);
                     }});
  }
  {
    struct Search {
      std::string name, site;
      bool separate = false;
      std::unique_ptr<ListOptions> list;
    };
    auto o = std::make_shared<Search>();
    CLI::App* sub = app.add_subcommand("search", "Print every offer of one enzyme (--name) or one site (--site)");
    CLI::Option* name = sub->add_option("--name", o->name, "the enzyme");
    CLI::Option* site = sub->add_option("--site", o->site, "the recognition site");
    name->excludes(site);
    sub->add_flag("--no-isoschizomers", o->separate, "only the enzyme itself, not its isoschizomers");
    o->list = std::make_unique<ListOptions>(*sub);
    table.push_back({sub, [o, name, site]() {
                       if (name->count() + site->count() != 1) {
                         std::fprintf(stderr, "%s: search needs --name NAME or --site SITE\n", kProgram);
                         return companion::kBadUsage;
                       }
                       cutbase::SearchRequest request;
                       request.mode = name->count() ? cutbase::SearchMode::ByName : cutbase::SearchMode::BySite;
                       request.object = name->count() ? o->name : o->site;
                       request.equateIsoschizomers = !o->separate;
                       cutbase::ResultGrid grid;
                       if (auto searched = cutbase::SearchOffers(grid, request, Makers(), cutbase::ScanFile());
                           !searched)
                         return Fail(searched.message);
                       cutbase::FillBufferColumn(grid, BufferTable());
                       return Finish(grid, *o->list);
                     }});
  }
  {
    auto list = std::make_shared<std::unique_ptr<ListOptions>>();
    CLI::App* sub = app.add_subcommand("preinstalled", "Print the pre-installed list Cutbase.dat");
    *list = std::make_unique<ListOptions>(*sub);
    table.push_back({sub, [list]() {
                       cutbase::ResultGrid grid;
                       if (auto loaded = cutbase::LoadPreinstalledList(grid); !loaded) return Fail(loaded.message);
                       return Finish(grid, **list);
                     }});
  }
  {
    auto by = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand("objects", "Print the enzyme names or the recognition sites, one per line");
    sub->add_option("--by", *by, "name or site")->required()->check(CLI::IsMember({"name", "site"}));
    table.push_back({sub, [by]() {
                       auto list = cutbase::FillObjectList(
                           *by == "site" ? cutbase::SearchMode::BySite : cutbase::SearchMode::ByName, cutbase::ScanFile());
                       if (!list) return Fail(list.message());
                       std::string out;
                       for (const auto& e : list->entries) out += e + '\n';
                       companion::Print(out);
                       return 0;
                     }});
  }
}

}  // namespace cutbase_cli
