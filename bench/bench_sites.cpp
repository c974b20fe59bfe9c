// The restriction-site search and the presentation file on genome-sized input.
//
//   bench_sites --make-inputs DIR REBASE_TSV [LETTERS...]
//       writes the inputs that scripts/bench_sites.sh gives to helixor-cli and to the peers:
//       genome5m/genome1m or genomeNm for the sizes given (.nuc bare, .fa FASTA), enzymes.dat (the TAB list helixor reads),
//       enzymes.fa (seqkit patterns) and enzymes.enz (the peer's enzyme data file).
//   bench_sites --memory=N
//       peak memory of F5 and of the presentation file (complement, six frames, sites) on a
//       random sequence of N letters, beside the sequence's size
//   bench_sites --f5-memory=N
//       peak memory of F5 alone, in rapid and in full mode, beside the sequence's size
//   bench_sites [benchmark flags]
//       in-process figures: the search against writing the same ".res" bytes (F5AgainstTheSameWrite:
//       medians, with and without the flush to disk), against one
//       scan of the text per site, and the presentation file of 1 and 5 Mbp and of a crowded
//       result file, each beside writing the same files.
//
// The enzymes are every entry of the REBASE table with a supplier; the table is read from
// $HX_REBASE_TSV (default /work/shared/data/rebase_enzymes.tsv).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "helixor/analysis/presentation.h"
#include "helixor/analysis/restriction_sites.h"
#include "helixor/analysis/site_search_workflow.h"
#include "helixor/core/sequence_tables.h"
#include "helixor/core/site_pattern.h"
#include "platform/atomic_file.h"
#include "platform/staged_file.h"
#include "peak_memory.h"
#include "random_sequence.h"

namespace {

namespace fs = std::filesystem;

struct Enzyme {
  std::string name, site, fst5, fst3, scd5, scd3;
};

std::string Sequence(size_t n, uint64_t seed) { return bench::RandomSequence(n, seed); }

std::vector<Enzyme> ReadRebase(const std::string& path) {
  std::vector<Enzyme> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    if (f.size() < 10 || f[9].empty()) continue;  // no supplier
    out.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return out;
}

bool Palindromic(const std::string& site) {
  std::string rc = site;
  helixor::ReverseComplement(rc);
  return rc == site;
}

// The list as the list maker writes it: a cut field with a comma for a site that differs
// from its reverse complement, which is what makes the search take both strands.
std::string EnzymeList(const std::vector<Enzyme>& enzymes) {
  std::string out;
  for (const Enzyme& e : enzymes) {
    const std::string cut = std::to_string(std::atoi(e.fst5.c_str()) + 1);
    out += e.name + "\t" + e.site + "\t" + (Palindromic(e.site) ? cut : cut + "," + cut) + "\t\tREBASE\t1.\t\t\r\n";
  }
  return out;
}

std::string RebasePath() {
  const char* env = std::getenv("HX_REBASE_TSV");
  return env ? env : "/work/shared/data/rebase_enzymes.tsv";
}

int MakeInputs(const std::string& dir, const std::string& tsv, std::vector<size_t> sizes) {
  const std::vector<Enzyme> enzymes = ReadRebase(tsv);
  if (enzymes.empty()) {
    std::fprintf(stderr, "no enzymes with a supplier in %s\n", tsv.c_str());
    return 1;
  }
  fs::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& bytes) {
    platform::WriteResult r = platform::WriteFileAtomically(dir + "/" + name, bytes);
    if (!r) std::fprintf(stderr, "%s\n", r.message.c_str());
    return r.ok;
  };
  if (sizes.empty()) sizes = {5000000, 1000000};
  for (size_t size : sizes) {
    const std::string name = size % 1000000 == 0 ? "genome" + std::to_string(size / 1000000) + "m"
                                                  : "genome" + std::to_string(size);
    const std::string seq = Sequence(size, 20261220);
    std::string fasta = ">" + std::string(name) + "\n";
    for (size_t i = 0; i < seq.size(); i += 60) fasta += seq.substr(i, 60) + "\n";
    if (!write(std::string(name) + ".nuc", seq + "\r\n") || !write(std::string(name) + ".fa", fasta)) return 1;
  }
  std::string patterns, enz = "# enzymes with a supplier, from REBASE\n";
  for (const Enzyme& e : enzymes) {
    patterns += ">" + e.name + "\n" + e.site + "\n";
    const int size = static_cast<int>(e.site.size());
    const bool two = e.scd5 != "None";
    const int c1 = std::atoi(e.fst5.c_str()), c2 = size + std::atoi(e.fst3.c_str());
    const int c3 = two ? std::atoi(e.scd5.c_str()) : 0, c4 = two ? size + std::atoi(e.scd3.c_str()) : 0;
    enz += e.name + "\t" + e.site + "\t" + std::to_string(size) + "\t" + (two ? "4" : "2") + "\t" +
           (c1 == c2 ? "1" : "0") + "\t" + std::to_string(c1) + "\t" + std::to_string(c2) + "\t" +
           std::to_string(c3) + "\t" + std::to_string(c4) + "\n";
  }
  if (!write("enzymes.dat", EnzymeList(enzymes)) || !write("enzymes.fa", patterns) || !write("enzymes.enz", enz))
    return 1;
  std::printf("%zu enzymes with a supplier\n", enzymes.size());
  return 0;
}

struct Fixture {
  std::string text, list;
  bool ok = false;
  Fixture(size_t n) {
    const std::vector<Enzyme> enzymes = ReadRebase(RebasePath());
    ok = !enzymes.empty();
    text = Sequence(n, 20261220);
    list = EnzymeList(enzymes);
  }
};

const Fixture& Genome(size_t n) {
  static std::map<size_t, std::unique_ptr<Fixture>> made;
  std::unique_ptr<Fixture>& f = made[n];
  if (!f) f = std::make_unique<Fixture>(n);
  return *f;
}
const Fixture& Genome5m() { return Genome(5000000); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The search (index, every site, result lines made) and the search as F5 runs it (lines
// streamed into the ".res" file, synced and renamed), each beside the time to write the
// same bytes in one piece.
void BM_SearchAgainstWritingTheResult(benchmark::State& state) {
  const Fixture& f = Genome(static_cast<size_t>(state.range(0)));
  if (!f.ok) return state.SkipWithError("REBASE table not found (set HX_REBASE_TSV)");
  const std::string path = (fs::temp_directory_path() / "bench_sites.res").string();
  double search = 0, streamed = 0, write = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    size_t made = 0;
    helixor::SearchSites(f.text, f.list, false, {}, [&](std::string_view line) {
      made += line.size();
      return true;
    });
    auto t1 = std::chrono::steady_clock::now();
    platform::StagedFile res;
    bool ok = res.Open(path);
    helixor::SearchSites(f.text, f.list, false, {}, [&](std::string_view line) { return ok = ok && res.Append(line); });
    if (!ok || !res.Commit()) return state.SkipWithError("cannot write the result");
    auto t2 = std::chrono::steady_clock::now();
    std::string output;
    if (!platform::ReadWholeFile(path, output) || output.size() != made) return state.SkipWithError("result differs");
    auto t3 = std::chrono::steady_clock::now();
    if (!platform::WriteFileAtomically(path, output)) return state.SkipWithError("cannot write the result");
    auto t4 = std::chrono::steady_clock::now();
    search += Seconds(t1 - t0);
    streamed += Seconds(t2 - t1);
    write += Seconds(t4 - t3);
    bytes = made;
    state.SetIterationTime(Seconds(t1 - t0));
  }
  fs::remove(path);
  state.counters["search_s"] = search / state.iterations();
  state.counters["f5_s"] = streamed / state.iterations();
  state.counters["write_s"] = write / state.iterations();
  state.counters["search_per_write"] = search / write;
  state.counters["f5_per_write"] = streamed / write;
  state.counters["res_MB"] = bytes / 1e6;
}
BENCHMARK(BM_SearchAgainstWritingTheResult)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchAgainstWritingTheResult)->Arg(50000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// F5 beside writing the same ".res" bytes, each way with the same flush to disk and rename,
// and once more with neither flushed (the page cache only), the four writes taking turns
// within each iteration. The flush's time varies much on a shared disk, so the ratios are
// the medians of the iterations' own ratios.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_F5AgainstTheSameWrite(benchmark::State& state) {
  const Fixture& f = Genome(static_cast<size_t>(state.range(0)));
  if (!f.ok) return state.SkipWithError("REBASE table not found (set HX_REBASE_TSV)");
  const std::string path = (fs::temp_directory_path() / ("bench_f5_" + std::to_string(::getpid()) + ".res")).string();
  std::string bytes;
  helixor::SearchSites(f.text, f.list, false, {}, [&](std::string_view line) {
    bytes.append(line);
    return true;
  });
  auto f5 = [&](bool sync) {
    auto t0 = std::chrono::steady_clock::now();
    platform::StagedFile res;
    bool ok = res.Open(path);
    helixor::SearchSites(f.text, f.list, false, {}, [&](std::string_view line) { return ok = ok && res.Append(line); });
    ok = ok && res.Commit(sync);
    return ok ? Seconds(std::chrono::steady_clock::now() - t0) : -1.0;
  };
  auto write = [&](bool sync) {
    auto t0 = std::chrono::steady_clock::now();
    platform::StagedFile res;
    const bool ok = res.Open(path) && res.Append(bytes) && res.Commit(sync);
    return ok ? Seconds(std::chrono::steady_clock::now() - t0) : -1.0;
  };
  std::vector<double> synced, cached, searched;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    size_t made = 0;
    helixor::SearchSites(f.text, f.list, false, {}, [&](std::string_view line) {
      made += line.size();
      return true;
    });
    const double search = Seconds(std::chrono::steady_clock::now() - t0);
    if (made != bytes.size()) return state.SkipWithError("the search made other bytes");
    const bool f5First = synced.size() % 2 == 0;
    double a = 0, b = 0, c = 0, d = 0;
    if (f5First) {
      a = f5(true), b = write(true), c = f5(false), d = write(false);
    } else {
      b = write(true), a = f5(true), d = write(false), c = f5(false);
    }
    if (a < 0 || b < 0 || c < 0 || d < 0) return state.SkipWithError("cannot write the result");
    std::string back;
    if (!platform::ReadWholeFile(path, back) || back != bytes) return state.SkipWithError("the result differs");
    synced.push_back(a / b);
    cached.push_back(c / d);
    searched.push_back(search / b);
    state.SetIterationTime(a);
  }
  fs::remove(path);
  state.counters["res_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["f5_per_write"] = Median(synced);
  state.counters["f5_per_write_cached"] = Median(cached);
  state.counters["search_per_write"] = Median(searched);
}
BENCHMARK(BM_F5AgainstTheSameWrite)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_F5AgainstTheSameWrite)->Arg(50000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline of one pass over the whole text per site and strand, as a scan would do.
void BM_OneScanPerSite(benchmark::State& state) {
  const Fixture& f = Genome5m();
  if (!f.ok) return state.SkipWithError("REBASE table not found (set HX_REBASE_TSV)");
  std::vector<std::pair<helixor::SitePattern, bool>> sites;
  std::istringstream in(f.list);
  std::string line;
  while (std::getline(in, line)) {
    auto e = helixor::ParseEnzymeLine(line);
    if (e) sites.emplace_back(helixor::SitePattern(e->site), e->bothStrands);
  }
  size_t hits = 0;
  for (auto _ : state) {
    std::vector<size_t> starts;
    for (const auto& [pattern, both] : sites) {
      pattern.FindAll(f.text, starts);
      hits += starts.size();
      if (both) {
        std::string rc = pattern.Site();
        helixor::ReverseComplement(rc);
        helixor::SitePattern(rc).FindAll(f.text, starts);
        hits += starts.size();
      }
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_OneScanPerSite)->Unit(benchmark::kMillisecond)->Iterations(1);

// Writing the bytes of a presentation's two files as it does: the layout without a flush
// to disk (a work file), the document with one, each renamed over its target.
double WriteBothSeconds(const helixor::Document& ws, const fs::path& dir) {
  std::string tmp, doc;
  if (!platform::ReadWholeFile(ws.tmpPath, tmp) || !platform::ReadWholeFile(ws.docPath, doc)) return -1;
  auto t0 = std::chrono::steady_clock::now();
  platform::StagedFile a, b;
  if (!a.Open((dir / "x.tmp").string()) || !a.Append(tmp) || !a.Commit(false) || !b.Open((dir / "x.doc").string()) ||
      !b.Append(doc) || !b.Commit())
    return -1;
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// 1 and 5 Mbp with complement, six frames and every site of the list, beside writing the
// same two files.
void BM_Presentation(benchmark::State& state) {
  const std::vector<Enzyme> enzymes = ReadRebase(RebasePath());
  if (enzymes.empty()) return state.SkipWithError("REBASE table not found (set HX_REBASE_TSV)");
  const fs::path dir = fs::temp_directory_path() / "bench_sites_present";
  fs::create_directories(dir);
  const std::string text = Sequence(static_cast<size_t>(state.range(0)), 20261220);
  helixor::Document ws;
  ws.resPath = (dir / "g.res").string();
  ws.tmpPath = (dir / "g.tmp").string();
  ws.docPath = (dir / "g.doc").string();
  helixor::SiteSearchRun run = helixor::SearchSitesInText(text, EnzymeList(enzymes), false);
  if (!platform::WriteFileAtomically(ws.resPath, run.output)) return state.SkipWithError("cannot write the result");
  helixor::Settings settings;
  settings.outputComp = true;
  settings.outputOrfOn = true;
  settings.outputOrf = 0;
  settings.outputRes = true;
  settings.openEditor = false;
  helixor::ResultHooks hooks;
  double present = 0, write = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    helixor::PresentationOutcome out = helixor::MakePresentation(text, helixor::Selection{}, ws, settings, hooks);
    if (!out.written) return state.SkipWithError(out.message.c_str());
    present += Seconds(std::chrono::steady_clock::now() - t0);
    state.PauseTiming();
    const double w = WriteBothSeconds(ws, dir);
    if (w < 0) return state.SkipWithError("cannot write the baseline");
    write += w;
    state.ResumeTiming();
  }
  state.counters["layout_MB"] = fs::file_size(ws.tmpPath) / 1e6;
  state.counters["doc_MB"] = fs::file_size(ws.docPath) / 1e6;
  state.counters["present_per_write"] = present / write;
  fs::remove_all(dir);
}
BENCHMARK(BM_Presentation)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Ten enzymes with 100,000 hits each on 1 kbp (a 5 MB ".res"): names stacked thousands of
// rows deep. Beside it, writing the same ".tmp" and ".doc" bytes.
void BM_PresentationCrowded(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "bench_sites_crowded";
  fs::create_directories(dir);
  const std::string text = Sequence(1000, 7);
  helixor::Document ws;
  ws.resPath = (dir / "c.res").string();
  ws.tmpPath = (dir / "c.tmp").string();
  ws.docPath = (dir / "c.doc").string();
  std::mt19937 rng(1);
  std::string res;
  for (int e = 0; e < 10; ++e) {
    std::vector<int> hits(100000);
    for (int& h : hits) h = 1 + static_cast<int>(rng() % 1000);
    std::sort(hits.begin(), hits.end());
    res += "Enz" + std::to_string(e) + "\tGAATTC\t[100000]";
    for (int h : hits) res += "\t " + std::to_string(h);
    res += "\r\n";
  }
  if (!platform::WriteFileAtomically(ws.resPath, res)) return state.SkipWithError("cannot write the result");
  helixor::Settings settings;
  settings.outputRes = true;
  settings.openEditor = false;
  helixor::ResultHooks hooks;
  double present = 0, write = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    helixor::PresentationOutcome out = helixor::MakePresentation(text, helixor::Selection{}, ws, settings, hooks);
    if (!out.written) return state.SkipWithError(out.message.c_str());
    auto t1 = std::chrono::steady_clock::now();
    const double w = WriteBothSeconds(ws, dir);
    if (w < 0) return state.SkipWithError("cannot write the baseline");
    present += Seconds(t1 - t0);
    write += w;
    state.SetIterationTime(Seconds(t1 - t0));
  }
  state.counters["res_MB"] = res.size() / 1e6;
  state.counters["layout_MB"] = fs::file_size(ws.tmpPath) / 1e6;
  state.counters["doc_MB"] = fs::file_size(ws.docPath) / 1e6;
  state.counters["present_per_write"] = present / write;
  fs::remove_all(dir);
}
BENCHMARK(BM_PresentationCrowded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// F5 and Ctrl+P as the window runs them, each with the peak of resident memory above what
// the process held before, as a multiple of the sequence.
int MemoryRun(size_t n) {
  const std::vector<Enzyme> enzymes = ReadRebase(RebasePath());
  if (enzymes.empty()) {
    std::fprintf(stderr, "REBASE table not found (set HX_REBASE_TSV)\n");
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("bench_sites_memory_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string listPath = (dir / "enzymes.dat").string();
  if (!platform::WriteFileAtomically(listPath, EnzymeList(enzymes))) return 1;
  helixor::Document ws;
  ws.resPath = (dir / "g.res").string();
  ws.tmpPath = (dir / "g.tmp").string();
  ws.docPath = (dir / "g.doc").string();
  helixor::Settings settings;
  settings.resenzFile = listPath;
  settings.outputComp = true;
  settings.outputOrfOn = true;
  settings.outputOrf = 0;
  settings.outputRes = true;
  settings.openEditor = false;
  helixor::ResultHooks hooks;
  const std::string text = Sequence(n, 20261220);
  const double mb = static_cast<double>(n) / (1024.0 * 1024.0);
  const double base = bench::ResidentMb();
  auto t0 = std::chrono::steady_clock::now();
  bench::PeakSampler f5;
  const helixor::SiteSearchOutcome found = helixor::SearchRestrictionSites(text, ws, dir.string(), settings, hooks);
  const double f5Peak = f5.Stop();
  auto t1 = std::chrono::steady_clock::now();
  if (!found.completed) {
    std::fprintf(stderr, "F5 failed: %s\n", found.message.c_str());
    return 1;
  }
  const double base2 = bench::ResidentMb();
  bench::PeakSampler present;
  const helixor::PresentationOutcome out = helixor::MakePresentation(text, helixor::Selection{}, ws, settings, hooks);
  const double presentPeak = present.Stop();
  auto t2 = std::chrono::steady_clock::now();
  if (!out.written) {
    std::fprintf(stderr, "presentation failed: %s\n", out.message.c_str());
    return 1;
  }
  std::printf("sequence %.1f MB (held by the caller, %.1f MB resident before F5)\n", mb, base);
  std::printf("F5: %.2f s, .res %.1f MB, peak %.1f MB above the caller = %.2fx the sequence\n", Seconds(t1 - t0),
              fs::file_size(ws.resPath) / 1e6, f5Peak - base, (f5Peak - base) / mb);
  std::printf("presentation: %.2f s, .tmp %.1f MB, .doc %.1f MB, peak %.1f MB above the caller = %.2fx the sequence\n",
              Seconds(t2 - t1), fs::file_size(ws.tmpPath) / 1e6, fs::file_size(ws.docPath) / 1e6, presentPeak - base2,
              (presentPeak - base2) / mb);
  fs::remove_all(dir);
  return 0;
}

// F5 alone as the window runs it, in rapid mode (the default setting, where a site with
// ambiguity letters is only marked as found) and in full mode, each with its peak of
// resident memory above what the process held before, beside the sequence's size.
int F5MemoryRun(size_t n) {
  const std::vector<Enzyme> enzymes = ReadRebase(RebasePath());
  if (enzymes.empty()) {
    std::fprintf(stderr, "REBASE table not found (set HX_REBASE_TSV)\n");
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("bench_f5_memory_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string listPath = (dir / "enzymes.dat").string();
  if (!platform::WriteFileAtomically(listPath, EnzymeList(enzymes))) return 1;
  helixor::Document ws;
  ws.resPath = (dir / "g.res").string();
  helixor::Settings settings;
  settings.resenzFile = listPath;
  settings.openEditor = false;
  helixor::ResultHooks hooks;
  const std::string text = Sequence(n, 20261220);
  const double mb = static_cast<double>(n) / (1024.0 * 1024.0);
  std::printf("sequence %.1f MB, %zu enzymes\n", mb, enzymes.size());
  for (bool rapid : {true, false}) {
    settings.resenzMode = rapid;
    const double base = bench::ResidentMb();
    auto t0 = std::chrono::steady_clock::now();
    bench::PeakSampler sampler;
    const helixor::SiteSearchOutcome found = helixor::SearchRestrictionSites(text, ws, dir.string(), settings, hooks);
    const double peak = sampler.Stop();
    auto t1 = std::chrono::steady_clock::now();
    if (!found.completed) {
      std::fprintf(stderr, "F5 failed: %s\n", found.message.c_str());
      return 1;
    }
    std::printf("F5 %s: %.2f s, .res %.1f MB, peak %.1f MB above the caller = %.2fx the sequence\n",
                rapid ? "rapid" : "full", Seconds(t1 - t0), fs::file_size(ws.resPath) / 1e6, peak - base,
                (peak - base) / mb);
  }
  fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--make-inputs") {
    std::vector<size_t> sizes;
    for (int i = 4; i < argc; ++i) sizes.push_back(std::stoull(argv[i]));
    return MakeInputs(argv[2], argv[3], sizes);
  }
  if (argc == 2 && std::string(argv[1]).rfind("--memory=", 0) == 0) return MemoryRun(std::stoull(argv[1] + 9));
  if (argc == 2 && std::string(argv[1]).rfind("--f5-memory=", 0) == 0) return F5MemoryRun(std::stoull(argv[1] + 12));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
