// The presentation's pages: reading the ".doc" back in its blocks and laying it out as PDF
// pages, each beside making the presentation itself (the ".tmp" and ".doc") in the same run.
// The input is a random sequence with its complement, six frames and forty enzymes' rows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "helixor/analysis/presentation.h"
#include "helixor/analysis/presentation_pages.h"
#include "helixor/analysis/ui/presentation_print.h"
#include "platform/atomic_file.h"
#include "platform/ui/fonts.h"

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_PresentationPages(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "bench_presentation_pages";
  fs::create_directories(dir);
  std::mt19937 random(20261220);
  std::string text(n, 'A');
  for (char& c : text) c = "ACGT"[random() % 4];
  // Forty enzymes, a hit every two thousand bases each on average.
  std::string res;
  for (int e = 0; e < 40; ++e) {
    res += "Enz" + std::to_string(e) + "\tGGATCC\t[1]";
    for (size_t k = 0; k < n / 2000; ++k) res += "\t " + std::to_string(1 + random() % n);
    res += "\r\n";
  }
  helixor::Document document;
  document.resPath = (dir / "g.res").string();
  document.tmpPath = (dir / "g.tmp").string();
  document.docPath = (dir / "g.doc").string();
  if (!platform::WriteFileAtomically(document.resPath, res)) return state.SkipWithError("cannot write the .res");
  helixor::Settings settings;
  settings.outputComp = true;
  settings.outputOrfOn = true;
  settings.outputOrf = 0;
  settings.outputRes = true;
  settings.openEditor = false;
  helixor::PresentationSource source;
  source.tmpPath = document.tmpPath;
  source.docPath = document.docPath;
  source.width = helixor::WholeNumberValue(settings.outputLine);
  source.outputNum = settings.outputNum;
  source.title = "g.nuc";

  double make = 0, read = 0, pdf = 0;
  int64_t pages = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const helixor::PresentationOutcome out = helixor::MakePresentation(text, {}, document, settings, {});
    if (!out.written) return state.SkipWithError(out.message.c_str());
    auto t1 = std::chrono::steady_clock::now();
    helixor::PresentationBlockReader reader;
    if (!reader.Open(source.tmpPath, source.docPath, source.width, source.outputNum))
      return state.SkipWithError("cannot read the presentation");
    helixor::PresentationBlock block;
    size_t lines = 0;
    while (reader.Next(block)) lines += block.lines.size();
    if (!reader.Message().empty()) return state.SkipWithError(reader.Message().c_str());
    benchmark::DoNotOptimize(lines);
    auto t2 = std::chrono::steady_clock::now();
    const helixor::PrintedPages printed = helixor::WritePresentationPdf((dir / "g.pdf").string(), source);
    if (!printed.printed) return state.SkipWithError(printed.message.c_str());
    auto t3 = std::chrono::steady_clock::now();
    make += Seconds(t1 - t0);
    read += Seconds(t2 - t1);
    pdf += Seconds(t3 - t2);
    pages = printed.pages;
  }
  state.counters["doc_MB"] = static_cast<double>(fs::file_size(document.docPath)) / 1e6;
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["read_per_make"] = read / make;
  state.counters["pdf_per_make"] = pdf / make;
  state.counters["pdf_ms_per_page"] = pdf * 1000 / static_cast<double>(state.iterations()) / static_cast<double>(pages);
  fs::remove_all(dir);
}
BENCHMARK(BM_PresentationPages)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  platform::RegisterFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
