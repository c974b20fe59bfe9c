// The cut counts of every enzyme of a list, as the Digest window makes them when it opens,
// against F5 on the same list and sequence in the same run.
//
// The list is the one-row-per-enzyme list that cutbase makes from the shipped catalogue
// (data/Cutbase.INI, every offer, isoschizomers kept apart), in the pre-installed layout that
// both F5 and the window read. The sequences are random: a 10 kbp plasmid and a 5 Mbp genome,
// each taken as circular.
//
// Counters: count_ms (CountCuts), f5_search_ms (the search and its result lines, nothing
// written), f5_ms (F5 as the window runs it: the ".res" file written and renamed), and
// count_per_f5 = count_ms / f5_ms; f5_rapid_ms is F5 in its default rapid mode (a pattern
// site that occurs is not placed), which does less than the counts must. BM_DigestWindowOpens is the window built on the plasmid:
// list read, counted and shown. BM_DigestWindowTicksTheFrequentCutter ticks the enzyme
// that cuts the genome most often.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_building.h"
#include "cutbase/results/list_files.h"
#include "helixor/analysis/digest.h"
#include "helixor/analysis/restriction_sites.h"
#include "helixor/analysis/site_search_workflow.h"
#include "helixor/analysis/ui/digest_window.h"
#include "helixor/core/edit_model.h"
#include "peak_memory.h"
#include "random_sequence.h"
#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Sequence(size_t n, uint64_t seed) { return bench::RandomSequence(n, seed); }

struct Fixture {
  fs::path dir;
  std::string listPath;
  std::string listBytes;
  helixor::EnzymeList list;
  std::string message;
};

// The list through cutbase's own list making, written as the pre-installed list.
const Fixture& TheFixture() {
  static const Fixture f = [] {
    Fixture fx;
    fx.dir = fs::temp_directory_path() / ("bench_digest_" + std::to_string(::getpid()));
    fs::create_directories(fx.dir);
    const std::string catalogue = HX_SOURCE_DIR "/data/";
    const cutbase::StartupSettings startup = cutbase::ReadStartupSettings(catalogue);
    cutbase::ResultGrid grid;
    auto made = cutbase::MakeNewListFromFile(grid, false, startup.makers, catalogue + cutbase::kEnzymeListFileName);
    if (!made) {
      fx.message = made.message();
      return fx;
    }
    fx.listBytes = cutbase::PreinstalledListText(grid);
    fx.listPath = (fx.dir / "Cutbase.dat").string();
    if (!platform::WriteFileAtomically(fx.listPath, fx.listBytes)) fx.message = "cannot write " + fx.listPath;
    fx.list = helixor::ParseEnzymeList(fx.listBytes);
    return fx;
  }();
  return f;
}

void BM_CutCountsAgainstF5(benchmark::State& state) {
  const Fixture& f = TheFixture();
  if (!f.message.empty()) return state.SkipWithError(f.message.c_str());
  const std::string text = Sequence(static_cast<size_t>(state.range(0)), 20261220);
  helixor::Document document;
  document.topology = helixor::Topology::Circular;
  document.resPath = (f.dir / "seq.res").string();
  helixor::Settings settings;
  settings.resenzFile = f.listPath;
  settings.resenzMode = false;  // every position, as the counts need
  settings.openEditor = false;
  helixor::ResultHooks hooks;
  helixor::Settings rapid = settings;
  rapid.resenzMode = true;
  double count = 0, search = 0, f5 = 0, f5Rapid = 0;
  size_t cuts = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const std::vector<helixor::EnzymeCuts> counted = helixor::CountCuts(text, f.list, true);
    auto t1 = Clock::now();
    size_t made = 0;
    helixor::SearchSites(text, f.listBytes, false, {}, [&](std::string_view line) {
      made += line.size();
      return true;
    }, true);
    auto t2 = Clock::now();
    const helixor::SiteSearchOutcome out = helixor::SearchRestrictionSites(text, document, f.dir.string(), settings, hooks);
    auto t3 = Clock::now();
    if (!out.completed) return state.SkipWithError(out.message.c_str());
    const helixor::SiteSearchOutcome outRapid = helixor::SearchRestrictionSites(text, document, f.dir.string(), rapid, hooks);
    auto t4 = Clock::now();
    if (!outRapid.completed) return state.SkipWithError(outRapid.message.c_str());
    f5Rapid += Ms(t4 - t3);
    cuts = 0;
    for (const helixor::EnzymeCuts& c : counted) cuts += c.positions.size();
    benchmark::DoNotOptimize(made);
    count += Ms(t1 - t0);
    search += Ms(t2 - t1);
    f5 += Ms(t3 - t2);
    state.SetIterationTime((t1 - t0).count() * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["enzymes"] = static_cast<double>(f.list.enzymes.size());
  state.counters["cuts"] = static_cast<double>(cuts);
  state.counters["count_ms"] = count / n;
  state.counters["f5_search_ms"] = search / n;
  state.counters["f5_ms"] = f5 / n;
  state.counters["f5_rapid_ms"] = f5Rapid / n;
  state.counters["count_per_f5"] = count / f5;
}
BENCHMARK(BM_CutCountsAgainstF5)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CutCountsAgainstF5)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The window on the plasmid, from nothing to the filled list.
void BM_DigestWindowOpens(benchmark::State& state) {
  const Fixture& f = TheFixture();
  if (!f.message.empty()) return state.SkipWithError(f.message.c_str());
  helixor::Settings settings;
  settings.resenzFile = f.listPath;
  helixor::OpenSequence open(settings, "");
  helixor::EditModel& model = open.model();
  model.ToggleView();
  model.LoadText(Sequence(10000, 7));
  open.document().topology = helixor::Topology::Circular;
  size_t rows = 0;
  for (auto _ : state) {
    helixor::DigestWindow window(open);
    rows = static_cast<size_t>(window.Enzymes().rowCount());
  }
  if (rows != f.list.enzymes.size()) return state.SkipWithError("the window lists another number of enzymes");
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DigestWindowOpens)->Unit(benchmark::kMillisecond)->Iterations(20);

// The genome in the window with its most frequent cutter ticked: the digest of millions of
// fragments (listed in part, all on the gel), with the peak of memory above the window's.
void BM_DigestWindowTicksTheFrequentCutter(benchmark::State& state) {
  const Fixture& f = TheFixture();
  if (!f.message.empty()) return state.SkipWithError(f.message.c_str());
  helixor::Settings settings;
  settings.resenzFile = f.listPath;
  helixor::OpenSequence open(settings, "");
  helixor::EditModel& model = open.model();
  model.ToggleView();
  model.LoadText(Sequence(5000000, 7));
  open.document().topology = helixor::Topology::Circular;
  helixor::DigestWindow window(open);
  size_t most = 0;
  std::string name;
  for (const helixor::EnzymeCuts& c : window.Counts())
    if (c.positions.size() > most) {
      most = c.positions.size();
      name = c.enzyme->name;
    }
  double peak = 0;
  const double before = bench::ResidentMb();
  for (auto _ : state) {
    bench::PeakSampler sampler;
    window.SetChosen({name});
    peak = std::max(peak, sampler.Stop() - before);
    state.PauseTiming();
    window.SetChosen({});
    state.ResumeTiming();
  }
  state.counters["cuts"] = static_cast<double>(most);
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_DigestWindowTicksTheFrequentCutter)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!TheFixture().dir.empty()) fs::remove_all(TheFixture().dir, ec);
  return 0;
}
