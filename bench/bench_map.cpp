// The map of a 5 Mbp circular GenBank entry with 4,000 features and the sites of the
// enzymes of a list that cut it up to ten times: building and laying it out, then writing
// it as SVG and as PNG, against reading the file from disk in the same run. Prints the best
// of five of each and the ratios.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "helixor/analysis/map_layout.h"
#include "helixor/analysis/ui/map_painter.h"
#include "helixor/files/features.h"
#include "helixor/files/sequence_file.h"
#include "platform/atomic_file.h"

namespace {

std::string EntryBytes() {
  constexpr size_t kLength = 5'000'000;
  std::string seq(kLength, 'a');
  std::mt19937 rng(42);
  for (char& c : seq) c = "acgt"[rng() & 3];
  std::string header = "LOCUS       BENCH            5000000 bp    DNA     circular BCT\r\n"
                       "FEATURES             Location/Qualifiers\r\n";
  for (size_t i = 0, p = 1; i < 4000; ++i, p += 1240) {
    const std::string a = std::to_string(p), b = std::to_string(p + 900);
    const char* key = i % 5 == 0 ? "gene" : i % 7 == 0 ? "rRNA" : "CDS";
    header += std::string("     ") + key + std::string(16 - std::string(key).size(), ' ') +
              (i % 2 ? "complement(join(" + a + ".." + std::to_string(p + 400) + "," + std::to_string(p + 500) +
                           ".." + b + "))"
                     : a + ".." + b) +
              "\r\n                     /gene=\"g" + std::to_string(i) + "\"\r\n" +
              "                     /product=\"a protein of the benchmark\"\r\n";
  }
  header += "ORIGIN      \r\n";
  return helixor::FormatSequenceFile(helixor::SeqFormat::GenBank, header, seq);
}

// A list shaped like a catalogue: many six-base sites, some of eight, a few longer ones.
std::string EnzymeListBytes() {
  std::mt19937 rng(7);
  std::string list;
  auto site = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "ACGT"[rng() & 3];
    return s;
  };
  for (int i = 0; i < 400; ++i) list += "Six" + std::to_string(i) + "\t" + site(6) + "\t2\t\r\n";
  for (int i = 0; i < 120; ++i) list += "Eight" + std::to_string(i) + "\t" + site(8) + "\t3\t\r\n";
  for (int i = 0; i < 80; ++i) list += "Long" + std::to_string(i) + "\t" + site(10 + i % 3) + "\t4\t\r\n";
  return list;
}

template <typename F>
double Best(F f) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bench.gb").string();
  if (!platform::WriteFileAtomically(path, EntryBytes())) return 1;
  const std::string listBytes = EnzymeListBytes();

  helixor::SeqFormat format{};
  std::string header, sequence;
  size_t fileSize = 0;
  const double read = Best([&] {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    fileSize = bytes.size();
    helixor::ParseSequenceFile(bytes, format, header, sequence);
    benchmark::DoNotOptimize(sequence.data());
  });

  helixor::MapOptions options;
  options.circular = true;
  options.maxCuts = 10;
  const helixor::MapFont font = helixor::MapFontMeasures(helixor::MapTextFont());
  helixor::MapData map;
  helixor::MapLayout layout;
  const double build = Best([&] {
    const helixor::EnzymeList list = helixor::ParseEnzymeList(listBytes);
    map = helixor::BuildMap("BENCH", sequence, helixor::ReadFeatures(header, format), &list, options);
    layout = helixor::LayoutMap(map, font, 1000);
  });
  size_t svgSize = 0, pngSize = 0;
  const double svg = Best([&] {
    svgSize = helixor::ExportMap(map, layout, (dir / "map.svg").string()) ? std::filesystem::file_size(dir / "map.svg") : 0;
  });
  const double png = Best([&] {
    pngSize = helixor::ExportMap(map, layout, (dir / "map.png").string()) ? std::filesystem::file_size(dir / "map.png") : 0;
  });
  size_t features = 0, sites = 0;
  for (const helixor::MapItem& it : map.items) (it.kind == helixor::MapItemKind::Feature ? features : sites) += 1;

  helixor::MapOptions lineOptions = options;
  lineOptions.circular = false;
  helixor::MapData line;
  helixor::MapLayout lineLayout;
  const double lineBuild = Best([&] {
    const helixor::EnzymeList list = helixor::ParseEnzymeList(listBytes);
    line = helixor::BuildMap("BENCH", sequence, helixor::ReadFeatures(header, format), &list, lineOptions);
    lineLayout = helixor::LayoutMap(line, font, 1200);
  });
  const double linePng = Best([&] { benchmark::DoNotOptimize(helixor::RenderMap(line, lineLayout, helixor::MapFormat::Png).ok()); });

  std::printf("file %zu bytes, %zu features drawn, %zu sites of enzymes cutting 1-10 times, %zu labels left off\n",
              fileSize, features, sites, layout.hiddenLabels);
  std::printf("reading the file %.4f s\n", read);
  std::printf("circular map: build and layout %.4f s, SVG %.4f s (%zu bytes), PNG %.4f s (%zu bytes)\n", build, svg, svgSize,
              png, pngSize);
  std::printf("  open + SVG %.4f s = %.2f x reading; open + PNG %.4f s = %.2f x reading\n", build + svg,
              (build + svg) / read, build + png, (build + png) / read);
  std::printf("linear map: build and layout %.4f s, PNG %.4f s; open + PNG %.2f x reading\n", lineBuild, linePng,
              (lineBuild + linePng) / read);
  // Every enzyme and the ORFs of 60 bases on: the caps keep the picture to its limits.
  helixor::MapOptions heavy = options;
  heavy.allEnzymes = true;
  heavy.orfMinLength = 60;
  helixor::MapData heavyMap;
  helixor::MapLayout heavyLayout;
  const double heavyBuild = Best([&] {
    const helixor::EnzymeList list = helixor::ParseEnzymeList(listBytes);
    heavyMap = helixor::BuildMap("BENCH", sequence, helixor::ReadFeatures(header, format), &list, heavy);
    heavyLayout = helixor::LayoutMap(heavyMap, font, 1000);
  });
  const double heavyPng =
      Best([&] { benchmark::DoNotOptimize(helixor::RenderMap(heavyMap, heavyLayout, helixor::MapFormat::Png).ok()); });
  std::printf("all enzymes, ORFs from 60 bp: %zu items (%zu sites and %zu ORFs left out), build and layout %.4f s, PNG %.4f s\n",
              heavyMap.items.size(), heavyMap.sitesLeftOut, heavyMap.orfsLeftOut, heavyBuild, heavyPng);
  // Where the build goes.
  const double readFeatures = Best([&] { benchmark::DoNotOptimize(helixor::ReadFeatures(header, format).size()); });
  const double cuts = Best([&] {
    const helixor::EnzymeList list = helixor::ParseEnzymeList(listBytes);
    benchmark::DoNotOptimize(helixor::CountCuts(sequence, list, true).size());
  });
  const double place = Best([&] { benchmark::DoNotOptimize(helixor::LayoutMap(map, font, 1000).labels.size()); });
  std::printf("  of the build: features %.4f s, cut positions of %d enzymes %.4f s, layout %.4f s\n", readFeatures, 600,
              cuts, place);
  std::filesystem::remove_all(dir);
  return features == 4000 && svgSize > 0 && pngSize > 0 ? 0 : 1;
}
