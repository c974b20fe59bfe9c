// Reading and writing a 10 Mbp GenBank file, ReverseComplement and TranslateDna on 10 Mbp,
// each against one plain copy of the same bytes measured in the same run. Prints the ratios;
// run it on a quiet machine, as other load changes them.
//
//   bench_core_io --companion=PATH/helixor-cli
//       the whole process: `read` and `convert` of 10 and 100 Mbp GenBank files and a 100 Mbp
//       bare text, beside `cat` of the same file to the same place in the same run, with
//       each process's peak memory beside the file's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "helixor/core/sequence_tables.h"
#include "helixor/files/sequence_file.h"
#include "platform/atomic_file.h"

namespace {

constexpr size_t kLength = 10'000'000;

const std::string& Sequence() {
  static const std::string s = [] {
    std::string t(kLength, 'a');
    std::mt19937 rng(42);
    for (char& c : t) c = "acgt"[rng() & 3];
    return t;
  }();
  return s;
}

const std::string& GenBankBytes() {
  static const std::string b = helixor::FormatSequenceFile(
      helixor::SeqFormat::GenBank,
      "LOCUS       BENCH             10000000 bp    DNA     linear\r\nORIGIN      \r\n", Sequence());
  return b;
}

const std::string& GenBankPath() {
  static const std::string p = [] {
    std::string dir = std::filesystem::temp_directory_path() / "hx_bench_XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    std::string path = dir + "/bench.gb";
    if (!platform::WriteFileAtomically(path, GenBankBytes())) std::abort();
    return path;
  }();
  return p;
}

// One plain pass: a copy into a buffer that already exists, as each operation below has.
void CopyPass(benchmark::State& state, const std::string& in) {
  std::string out(in.size(), '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_CopyFileBytes(benchmark::State& state) { CopyPass(state, GenBankBytes()); }
void BM_CopySequence(benchmark::State& state) { CopyPass(state, Sequence()); }

// Reading the same file's bytes into memory, with nothing done to them.
void BM_ReadFileBytes(benchmark::State& state) {
  const std::string& path = GenBankPath();
  std::string bytes;
  for (auto _ : state) {
    if (!platform::ReadWholeFile(path, bytes)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GenBankBytes().size()));
}

void BM_ReadSequenceFile(benchmark::State& state) {
  const std::string& path = GenBankPath();
  for (auto _ : state) {
    helixor::Document doc;
    std::string letters;
    if (!helixor::ReadSequenceFile(path, doc, letters)) state.SkipWithError("read failed");
    // The editor keeps the letters twice (text and undo text), as a file open does.
    std::string undo = letters;
    benchmark::DoNotOptimize(letters.data());
    benchmark::DoNotOptimize(undo.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GenBankBytes().size()));
}

void BM_ParseSequenceFile(benchmark::State& state) {
  const std::string& bytes = GenBankBytes();
  for (auto _ : state) {
    helixor::SeqFormat f;
    std::string header, seq;
    helixor::ParseSequenceFile(bytes, f, header, seq);
    benchmark::DoNotOptimize(seq.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_FormatGenBank(benchmark::State& state) {
  for (auto _ : state) {
    std::string out = helixor::FormatSequenceFile(helixor::SeqFormat::GenBank, "LOCUS x\r\nORIGIN\r\n", Sequence());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GenBankBytes().size()));
}

// Includes the flush to disk that makes the write safe, so it depends on the disk.
void BM_WriteSequenceFile(benchmark::State& state) {
  const std::string header = "LOCUS x\r\nORIGIN\r\n";
  const std::string text = Sequence();
  const std::string path = GenBankPath() + ".out";
  for (auto _ : state) {
    if (!helixor::WriteSequenceFile(helixor::SeqFormat::GenBank, header, text, path))
      state.SkipWithError("write failed");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GenBankBytes().size()));
}

void BM_ReverseComplement(benchmark::State& state) {
  std::string s = Sequence();
  for (auto _ : state) {
    helixor::ReverseComplement(s);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLength));
}

void BM_TranslateDna(benchmark::State& state) {
  std::string s(kLength, '\0');
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(s.data(), Sequence().data(), kLength);  // translation shortens the text
    s.resize(kLength);
    state.ResumeTiming();
    helixor::TranslateDna(s);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLength));
}

BENCHMARK(BM_CopyFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySequence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSequenceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSequenceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatGenBank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSequenceFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReverseComplement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateDna)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") times_[name] = r.GetAdjustedRealTime();
      } else if (r.iterations > 0 && !medians_.count(name)) {
        times_[name] = r.GetAdjustedRealTime();
      }
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians_.insert(name);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nRatios against one copy of the same bytes (lower is faster):\n");
    Ratio("ReadSequenceFile (file, parse, both editor copies)", "BM_ReadSequenceFile", "BM_CopyFileBytes", 4);
    Ratio("ReadSequenceFile against reading the bytes only", "BM_ReadSequenceFile", "BM_ReadFileBytes", 0);
    Ratio("ParseSequenceFile (in memory)", "BM_ParseSequenceFile", "BM_CopyFileBytes", 0);
    Ratio("FormatSequenceFile GenBank (in memory)", "BM_FormatGenBank", "BM_CopyFileBytes", 0);
    Ratio("WriteSequenceFile (temporary file, flush, rename)", "BM_WriteSequenceFile/iterations:5",
          "BM_CopyFileBytes", 0);
    Ratio("ReverseComplement", "BM_ReverseComplement", "BM_CopySequence", 3);
    Ratio("TranslateDna", "BM_TranslateDna", "BM_CopySequence", 3);
  }

 private:
  void Ratio(const char* what, const std::string& name, const std::string& base, double target) const {
    auto a = times_.find(name), b = times_.find(base);
    if (a == times_.end() || b == times_.end() || b->second <= 0) {
      std::printf("  %-52s not measured\n", what);
      return;
    }
    double r = a->second / b->second;
    if (target > 0) {
      std::printf("  %-52s %6.2fx  (target %.0fx: %s)\n", what, r, target, r <= target ? "met" : "MISSED");
    } else {
      std::printf("  %-52s %6.2fx\n", what, r);
    }
  }
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

// One run of a program with its standard output sent to `sink`: wall seconds and peak
// resident memory in MB, or a negative time when it failed.
std::pair<double, double> RunProcess(const std::vector<std::string>& args, const std::string& sink) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // fork, not vfork: a child sharing this process's memory until exec would report this
  // process's own peak as its peak.
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return {-1, 0};
  if (pid == 0) {
    const int out = ::open(sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), null = ::open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0 || ::dup2(out, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(127);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The median time and the largest peak of five runs.
std::pair<double, double> Median(const std::vector<std::string>& args, const std::string& sink) {
  std::vector<double> times;
  double peak = 0;
  for (int i = 0; i < 5; ++i) {
    const auto [t, mb] = RunProcess(args, sink);
    if (t < 0) return {-1, 0};
    times.push_back(t);
    peak = std::max(peak, mb);
  }
  std::sort(times.begin(), times.end());
  return {times[2], peak};
}

int CompanionRun(const std::string& cli) {
  std::string dir = std::filesystem::temp_directory_path() / "hx_bench_process_XXXXXX";
  if (!mkdtemp(dir.data())) return 1;
  struct Input {
    std::string name;
    size_t letters;
    bool bare;
  };
  const Input inputs[] = {{"g10.gb", 10'000'000, false}, {"g100.gb", 100'000'000, false}, {"g100.nuc", 100'000'000, true}};
  // The program's own memory, on a file of a few bytes: the peaks below are shown above it too.
  const std::string tiny = dir + "/tiny.nuc";
  if (!platform::WriteFileAtomically(tiny, "acgt\r\n")) return 1;
  const double own = Median({cli, "read", tiny}, "/dev/null").second;
  std::printf("whole process, median of 5 runs, beside cat of the same file to the same place;\n"
              "the program alone peaks at %.1f MB:\n", own);
  bool all = true;
  for (const Input& in : inputs) {
    const std::string path = dir + "/" + in.name;
    {
      std::string letters(in.letters, 'a');
      std::mt19937_64 rng(7);
      for (size_t i = 0; i < letters.size(); i += 32) {
        uint64_t bits = rng();
        for (size_t k = i; k < letters.size() && k < i + 32; ++k, bits >>= 2) letters[k] = "acgt"[bits & 3];
      }
      const std::string bytes =
          in.bare ? letters + "\r\n"
                  : helixor::FormatSequenceFile(helixor::SeqFormat::GenBank, "LOCUS       BENCH\r\nORIGIN      \r\n", letters);
      if (!platform::WriteFileAtomically(path, bytes)) return 1;
    }
    const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    for (const char* sinkName : {"file", "/dev/null"}) {
      const std::string sink = std::string(sinkName) == "file" ? dir + "/out.txt" : sinkName;
      const auto cat = Median({"cat", path}, sink);
      const auto read = Median({cli, "read", path}, sink);
      if (cat.first < 0 || read.first < 0) return 1;
      const double ratio = read.first / cat.first, memory = read.second / fileMb;
      all = all && ratio <= 4 && memory <= 1.3;
      std::printf("  read %-9s to %-9s %7.1f ms, cat %6.1f ms: %5.2fx (target 4x); peak %6.1f MB = %.2fx the file"
                  " (target 1.3x), %.2fx above the program\n",
                  in.name.c_str(), sinkName, read.first * 1e3, cat.first * 1e3, ratio, read.second, memory,
                  (read.second - own) / fileMb);
    }
    if (in.bare) continue;
    // convert writes through a temporary file, flushed to disk and renamed: beside cat to
    // the same name, and beside the same bytes written with that flush and rename.
    const std::string out = dir + "/out.embl";
    const auto cat = Median({"cat", path}, out);
    const auto convert = Median({cli, "convert", path, out, "--format", "embl"}, "/dev/null");
    if (cat.first < 0 || convert.first < 0) return 1;
    std::string converted;
    if (!platform::ReadWholeFile(out, converted)) return 1;
    std::vector<double> durable;
    for (int i = 0; i < 5; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!platform::WriteFileAtomically(out, converted)) return 1;
      durable.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(durable.begin(), durable.end());
    const double ratio = convert.first / cat.first, memory = convert.second / fileMb;
    all = all && ratio <= 4 && memory <= 1.3;
    std::printf("  convert %-9s to EMBL %7.1f ms, cat %6.1f ms: %5.2fx (target 4x); the same bytes flushed and renamed %6.1f ms: %5.2fx;"
                " peak %6.1f MB = %.2fx the file, %.2fx above the program\n",
                in.name.c_str(), convert.first * 1e3, cat.first * 1e3, ratio, durable[2] * 1e3, convert.first / durable[2],
                convert.second, memory, (convert.second - own) / fileMb);
  }
  std::filesystem::remove_all(dir);
  std::printf("targets %s\n", all ? "met" : "MISSED");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]).rfind("--companion=", 0) == 0) return CompanionRun(argv[1] + 12);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  std::filesystem::remove_all(std::filesystem::path(GenBankPath()).parent_path());
  benchmark::Shutdown();
  return 0;
}
