// Sequencing reads against a sequence. (1) 96 ABI traces of 900 calls read from their files and
// aligned to a 10 kbp circular plasmid: aligning against reading, best of five of each.
// (2) The main window opening a 5 Mbp sequence, against the same with the Align reads window
// then opened on it with 96 reads (files read, aligned, first paint), best of three.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/random_sequence.h"
#include "helixor/analysis/read_alignment.h"
#include "helixor/analysis/read_files.h"
#include "helixor/core/sequence_tables.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/tool_windows.h"
#include "helixor/workbench/ui/trace_window.h"
#include "tests/support/trace_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double Best(int runs, F f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// 96 reads of 900 calls from `seq` (circular), half of them reverse, with one error in a
// hundred and low-quality ends, written as ABIF files; returns their paths.
std::vector<std::string> WriteReads(const std::string& seq, const std::string& stem, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::string> paths;
  for (int i = 0; i < 96; ++i) {
    const size_t start = rng() % seq.size();
    std::string calls;
    for (size_t k = 0; k < 900; ++k) calls += seq[(start + k) % seq.size()];
    for (size_t k = 0; k < calls.size(); ++k)
      if (rng() % 100 == 0) calls[k] = "ACGT"[rng() & 3];
    if (i % 2) helixor::ReverseComplement(calls);
    hxtest::TraceFixture f = hxtest::SimpleTrace(calls, 40);
    for (size_t k = 0; k < 40; ++k) f.qualities[k] = f.qualities[f.qualities.size() - 1 - k] = 8;
    f.name = stem + std::to_string(i);
    const std::string path = stem + std::to_string(i) + ".ab1";
    std::ofstream(path, std::ios::binary) << hxtest::MakeAbifFrom(f);
    paths.push_back(path);
  }
  return paths;
}

int Plasmid() {
  const std::string seq = bench::RandomSequence(10000, 7);
  const std::vector<std::string> paths = WriteReads(seq, "p", 3);
  std::vector<helixor::LoadedRead> reads;
  const double read = Best(5, [&] {
    reads.clear();
    for (const std::string& p : paths) {
      auto got = helixor::LoadReads(p);
      if (got) reads.push_back(std::move(got.value()[0]));
    }
  });
  std::vector<helixor::ReadAlignment> result;
  const std::vector<helixor::ReadInput> inputs = helixor::ReadInputs(reads);
  const double align = Best(5, [&] {
    result = helixor::AlignReads(seq, helixor::Topology::Circular, {}, helixor::StandardGeneticCode(), inputs);
    benchmark::DoNotOptimize(result.data());
  });
  const helixor::AlignmentSummary s = helixor::Summarize(result, seq.size());
  std::printf("96 reads of 900 calls on a 10 kbp circular plasmid: reading the files %.4f s, aligning %.4f s "
              "(ratio %.2f); %zu aligned, %zu differences\n",
              read, align, align / read, s.aligned, s.differences);
  std::printf("target: aligning well under a second: %s\n", align < 0.5 ? "met" : "NOT met");
  return s.aligned == 96 ? 0 : 1;
}

int Genome() {
  constexpr size_t kLength = 5'000'000;
  const std::string seq = bench::RandomSequence(kLength, 11);
  {
    std::ofstream out("genome.seq", std::ios::binary);
    out << seq << "\r\n";
  }
  const std::vector<std::string> paths = WriteReads(seq, "g", 5);
  QStringList files;
  for (const std::string& p : paths) files << QDir::current().filePath(QString::fromStdString(p));
  auto open = [](bool withReads, const QStringList& reads, size_t* aligned) {
    auto w = std::make_unique<helixor::MainWindow>();
    w->SetMessageHandler([](const QString&) {});
    w->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w->show();
    QApplication::processEvents();
    const auto t0 = Clock::now();
    w->Startup(QDir::current().filePath("genome.seq").toStdString());
    QApplication::processEvents();
    if (w->editModel().Size() != kLength) std::printf("the sequence was not read whole\n");
    if (withReads) {
      w->MenuAction("alignreads")->trigger();
      auto* t = w->findChild<helixor::TraceWindow*>("AlignReads");
      t->AddReadFiles(reads);
      t->ShowDifference(0);
      t->View().viewport()->repaint();
      QApplication::processEvents();
      *aligned = helixor::Summarize(t->Alignments(), kLength).aligned;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    w->CloseWithoutAsking();
    QApplication::processEvents();
    return s;
  };
  size_t aligned = 0;
  double alone = 1e9, with = 1e9;
  for (int i = 0; i < 3; ++i) {
    alone = std::min(alone, open(false, files, &aligned));
    with = std::min(with, open(true, files, &aligned));
  }
  // The alignment alone, for where the time goes.
  std::vector<helixor::LoadedRead> reads;
  for (const std::string& p : paths) reads.push_back(std::move(helixor::LoadReads(p).value()[0]));
  const std::vector<helixor::ReadInput> inputs = helixor::ReadInputs(reads);
  const double align = Best(3, [&] {
    auto r = helixor::AlignReads(seq, helixor::Topology::Linear, {}, helixor::StandardGeneticCode(), inputs);
    benchmark::DoNotOptimize(r.data());
  });
  std::printf("5 Mbp sequence: opening it %.3f s; opening it and the Align reads window with 96 reads %.3f s "
              "(factor %.2f, of which aligning %.3f s); %zu aligned\n",
              alone, with, with / alone, align, aligned);
  return aligned == 96 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int a = Plasmid();
  const int b = Genome();
  return a | b;
}
