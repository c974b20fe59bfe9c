// Cloning plans for a 5 kbp vector and a 2 kbp insert, against reading the two files in the
// same run.
//
// The lists: the 217-enzyme sample list (data/Cutbase.dat) and the one-row-per-offer list
// that cutbase makes from the shipped catalogue (data/Cutbase.INI, isoschizomers kept apart).
// The vector and the insert are random (fixed seeds), written as FASTA files; the insert's
// kept part is its middle 1.8 kbp, the vector may open anywhere.
//
// Counters: read_ms (both files read as the companion reads them), plan_ms (methylation
// marks, every enzyme's cuts in both molecules, the plans ranked), plan_per_read, enzymes,
// plans.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_building.h"
#include "cutbase/results/list_files.h"
#include "helixor/analysis/cloning_plan.h"
#include "helixor/files/sequence_file.h"
#include "platform/atomic_file.h"
#include "random_sequence.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Fixture {
  fs::path dir;
  std::string vectorPath, insertPath;
  helixor::EnzymeList sample, catalogue;
  helixor::MethylationTable methylation;
  helixor::BufferTable buffers;
  std::string message;
};

const Fixture& TheFixture() {
  static const Fixture f = [] {
    Fixture fx;
    fx.dir = fs::temp_directory_path() / ("bench_plan_" + std::to_string(::getpid()));
    fs::create_directories(fx.dir);
    fx.vectorPath = (fx.dir / "vector.fa").string();
    fx.insertPath = (fx.dir / "insert.fa").string();
    if (!platform::WriteFileAtomically(fx.vectorPath, ">vector\n" + bench::RandomSequence(5000, 20270102) + "\n") ||
        !platform::WriteFileAtomically(fx.insertPath, ">insert\n" + bench::RandomSequence(2000, 20270103) + "\n")) {
      fx.message = "cannot write the sequences";
      return fx;
    }
    const std::string data = HX_SOURCE_DIR "/data/";
    std::string bytes;
    if (!platform::ReadWholeFile(data + "Cutbase.dat", bytes)) {
      fx.message = "cannot read data/Cutbase.dat";
      return fx;
    }
    fx.sample = helixor::ParseEnzymeList(bytes);
    const cutbase::StartupSettings startup = cutbase::ReadStartupSettings(data);
    cutbase::ResultGrid grid;
    auto made = cutbase::MakeNewListFromFile(grid, false, startup.makers, data + cutbase::kEnzymeListFileName);
    if (!made) {
      fx.message = made.message();
      return fx;
    }
    fx.catalogue = helixor::ParseEnzymeList(cutbase::PreinstalledListText(grid));
    fx.methylation = helixor::ReadMethylationFile(data + "Methylation.dat").table;
    if (platform::ReadWholeFile(data + "Cut_buf.dat", bytes)) fx.buffers = helixor::ParseBufferTable(bytes);
    return fx;
  }();
  return f;
}

void BM_PlanAgainstReading(benchmark::State& state) {
  const Fixture& f = TheFixture();
  if (!f.message.empty()) return state.SkipWithError(f.message.c_str());
  const helixor::EnzymeList& list = state.range(0) == 0 ? f.sample : f.catalogue;
  double read = 0, plan = 0;
  size_t plans = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    helixor::Document vd, id;
    std::string vector, insert;
    const helixor::FileResult vr = helixor::ReadSequenceFile(f.vectorPath, vd, vector);
    const helixor::FileResult ir = helixor::ReadSequenceFile(f.insertPath, id, insert);
    auto t1 = Clock::now();
    if (!vr || !ir || vector.size() != 5000 || insert.size() != 2000) return state.SkipWithError("reading failed");
    helixor::PlanRequest request;
    request.vector = vector;
    request.insert = insert;
    request.keep = helixor::Span{100, 1900};
    request.enzymes = &list;
    request.methylation = &f.methylation;
    request.buffers = &f.buffers;
    const helixor::PlanResult result = helixor::PlanCloning(request);
    auto t2 = Clock::now();
    plans = result.plans.size();
    read += Ms(t1 - t0);
    plan += Ms(t2 - t1);
    state.SetIterationTime((t2 - t1).count() * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["enzymes"] = static_cast<double>(list.enzymes.size());
  state.counters["plans"] = static_cast<double>(plans);
  state.counters["read_ms"] = read / n;
  state.counters["plan_ms"] = plan / n;
  state.counters["plan_per_read"] = plan / read;
}
BENCHMARK(BM_PlanAgainstReading)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
