// The sequence box against QPlainTextEdit holding the same one-line sequence, in the same
// run: one keystroke (filter, the undo's last change, repaint of the visible rows), 100 keys
// queued at once, and loading (text into the box and the first paint). Prints times and
// ratios at the end.
//
//   bench_editor                  ours at 100 kbp, 1 Mbp, 10 Mbp, 100 Mbp; QPlainTextEdit at 100 kbp
//   bench_editor --memory=N       only the peak memory of the main window: a bare sequence file
//                                 of N letters loaded, 100 keys typed and undone, closed
//   bench_editor --slow-baseline  also QPlainTextEdit at 1 Mbp and 10 Mbp, once each
//                                 (about 3 minutes for 1 Mbp here; 10 Mbp far longer)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "helixor/core/document.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "platform/ui/twips.h"
#include "peak_memory.h"

using namespace helixor;

namespace {

std::string RandomSequence(size_t n) {
  std::mt19937 rng(42);
  std::string s(n, 'a');
  for (char& c : s) c = "acgt"[rng() & 3];
  return s;
}

void Key(QWidget* w, Qt::Key key, const char* text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
  QApplication::sendEvent(w, &release);
}

// The main window's editor at its design size: 60 letters a row.
struct OurEditor {
  // Declared before the host: the area (a child of the host) observes the model to its end.
  Document document;
  EditModel model;
  QWidget host;
  EditorArea* area;
  OurEditor() : area(nullptr) {
    host.resize(platform::Twips(9780), platform::Twips(5160));
    area = new EditorArea(document, model, &host);
    area->beep = [] {};
    area->toggleView();
    area->layoutEditor(9780, 5160, false);
    host.show();
    QApplication::processEvents();
  }
  // As after a file read: the sequence becomes the text and the undo text, then shown.
  void Load(const std::string& seq) {
    area->loadSequence(seq);
    area->text1()->viewport()->repaint();
  }
};

struct PlainEditor {
  QWidget host;
  QPlainTextEdit* edit;
  PlainEditor() : edit(new QPlainTextEdit(&host)) {
    host.resize(platform::Twips(9780), platform::Twips(5160));
    edit->setGeometry(platform::TwipRect(120, 1200, 9300, 3210));
    QFont f(QStringLiteral("Courier New"), 12);
    f.setStyleHint(QFont::Monospace);
    edit->setFont(f);
    host.show();
    QApplication::processEvents();
  }
  void Load(const std::string& seq) {
    edit->setPlainText(QString::fromLatin1(seq.data(), static_cast<qsizetype>(seq.size())));
    edit->viewport()->repaint();
  }
};

void BM_OurKeystroke(benchmark::State& st) {
  const size_t n = static_cast<size_t>(st.range(0));
  OurEditor ed;
  ed.Load(RandomSequence(n));
  ed.area->text1()->setFocus();
  ed.area->text1()->setSelection(n / 2, 0);  // middle: the worst place for an insertion
  for (auto _ : st) {
    Key(ed.area->text1(), Qt::Key_A, "a");
    ed.area->text1()->viewport()->repaint();
  }
  if (ed.model.Text().size() != n + static_cast<size_t>(st.iterations())) st.SkipWithError("keys lost");
  if (ed.model.UndoText().size() + 1 != ed.model.Text().size()) st.SkipWithError("undo copy missing");
}

// Undo/Repeat of a keystroke: the text and the undo text change places.
void BM_OurUndo(benchmark::State& st) {
  const size_t n = static_cast<size_t>(st.range(0));
  OurEditor ed;
  ed.Load(RandomSequence(n));
  ed.area->text1()->setSelection(n / 2, 0);
  Key(ed.area->text1(), Qt::Key_A, "a");
  for (auto _ : st) {
    ed.area->undo();
    ed.area->text1()->viewport()->repaint();
  }
}

// 100 keys typed faster than the box paints: all queued, then handled in one go.
void BM_OurQueuedKeys(benchmark::State& st) {
  const size_t n = static_cast<size_t>(st.range(0));
  OurEditor ed;
  ed.Load(RandomSequence(n));
  ed.area->text1()->setFocus();
  ed.area->text1()->setSelection(n / 2, 0);
  for (auto _ : st) {
    for (int k = 0; k < 100; ++k) {
      QApplication::postEvent(ed.area->text1(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
      QApplication::postEvent(ed.area->text1(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    }
    QApplication::processEvents();
    ed.area->text1()->viewport()->repaint();
  }
  if (ed.model.Text().size() != n + 100 * static_cast<size_t>(st.iterations())) st.SkipWithError("keys lost");
}

void BM_PlainKeystroke(benchmark::State& st) {
  const size_t n = static_cast<size_t>(st.range(0));
  PlainEditor ed;
  ed.Load(RandomSequence(n));
  QTextCursor c = ed.edit->textCursor();
  c.setPosition(static_cast<int>(n / 2));
  ed.edit->setTextCursor(c);
  ed.edit->setFocus();
  for (auto _ : st) {
    Key(ed.edit, Qt::Key_A, "a");
    ed.edit->viewport()->repaint();
  }
}

void BM_OurLoad(benchmark::State& st) {
  const std::string seq = RandomSequence(static_cast<size_t>(st.range(0)));
  OurEditor ed;
  for (auto _ : st) {
    ed.Load(seq);
    st.PauseTiming();
    ed.Load(std::string());  // the next load starts from an empty box again
    st.ResumeTiming();
  }
}

// From a bare sequence file on disk to the first paint, through the file reader.
void BM_OurFileLoad(benchmark::State& st) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("genome.seq").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    out << RandomSequence(static_cast<size_t>(st.range(0))) << "\r\n";
  }
  OurEditor ed;
  for (auto _ : st) {
    std::string letters;
    if (!ReadSequenceFile(path, ed.document, letters)) st.SkipWithError("read failed");
    ed.area->loadSequence(std::move(letters));
    ed.area->text1()->viewport()->repaint();
  }
  if (ed.model.Text().size() != static_cast<size_t>(st.range(0))) st.SkipWithError("wrong length");
}

void BM_PlainLoad(benchmark::State& st) {
  const std::string seq = RandomSequence(static_cast<size_t>(st.range(0)));
  PlainEditor ed;
  for (auto _ : st) {
    ed.Load(seq);
    st.PauseTiming();
    ed.edit->clear();
    QApplication::processEvents();
    st.ResumeTiming();
  }
}

// The window as a user has it: read a file, type, undo, close (which writes the safety copy).
int MemoryRun(size_t n) {
  {
    std::ofstream out("genome.seq", std::ios::binary);
    out << RandomSequence(n) << "\r\n";
  }
  auto w = std::make_unique<MainWindow>();
  w->SetMessageHandler([](const QString&) {});
  w->SetProgramStarter([](const ProgramStart&) { return false; });
  w->show();
  QApplication::processEvents();
  const double base = bench::ResidentMb();
  auto sampler = std::make_unique<bench::PeakSampler>();
  w->Startup(QDir::current().filePath("genome.seq").toStdString());
  QApplication::processEvents();
  const double load = sampler->Stop();
  sampler = std::make_unique<bench::PeakSampler>();
  SequenceView* box = w->editorArea().text1();
  box->setFocus();
  box->setSelection(n / 2, 0);
  for (int i = 0; i < 100; ++i) {
    Key(box, Qt::Key_A, "a");
    box->viewport()->repaint();
  }
  w->editorArea().undo();
  w->editorArea().undo();
  QApplication::processEvents();
  const double edit = sampler->Stop();
  sampler = std::make_unique<bench::PeakSampler>();
  // As on a signal: the edited text is written without the unsaved-changes question.
  w->CloseWithoutAsking();
  QApplication::processEvents();
  const double close = sampler->Stop();
  const double mb = static_cast<double>(n) / (1024.0 * 1024.0);
  std::ifstream nuc("helixor.nuc", std::ios::binary | std::ios::ate);
  const long long nucBytes = nuc ? static_cast<long long>(nuc.tellg()) : -1;
  std::printf("sequence %.1f MB, window before loading %.1f MB\n", mb, base);
  std::printf("peak while loading %.1f MB (%.2fx the sequence above the window)\n", load, (load - base) / mb);
  std::printf("peak while typing 100 keys and undoing %.1f MB (%.2fx)\n", edit, (edit - base) / mb);
  std::printf("peak while closing %.1f MB (%.2fx); helixor.nuc %lld bytes\n", close, (close - base) / mb, nucBytes);
  const double goal = 1.5 * mb + 60;
  std::printf("target: editing and closing at most 1.5x the sequence + 60 MB = %.1f MB: %s\n", goal,
              std::max(edit, close) <= goal ? "met" : "NOT met");
  return 0;
}

// Collects the time per iteration of every run, for the summary.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.iterations > 0)
        ms[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e-3);
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool slow = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--slow-baseline") == 0)
      slow = true;
    else
      args.push_back(argv[i]);
  }
  int qargc = 1;
  QApplication app(qargc, argv);
  for (char* a : args)
    if (std::strncmp(a, "--memory=", 9) == 0) return MemoryRun(std::stoull(a + 9));

  const int64_t sizes[] = {100'000, 1'000'000, 10'000'000, 100'000'000};
  const char* names[] = {"100k", "1M", "10M", "100M"};
  for (int i = 0; i < 4; ++i) {
    const bool genome = i == 3;
    benchmark::RegisterBenchmark((std::string("keystroke/ours/") + names[i]).c_str(), BM_OurKeystroke)
        ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(genome ? 100 : 200);
    benchmark::RegisterBenchmark((std::string("load/ours/") + names[i]).c_str(), BM_OurLoad)
        ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(genome ? 3 : 10);
    benchmark::RegisterBenchmark((std::string("undo/ours/") + names[i]).c_str(), BM_OurUndo)
        ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(genome ? 10 : 20);
    benchmark::RegisterBenchmark((std::string("fileload/ours/") + names[i]).c_str(), BM_OurFileLoad)
        ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(genome ? 3 : 10);
    if (i == 1 || genome)
      benchmark::RegisterBenchmark((std::string("queued100/ours/") + names[i]).c_str(), BM_OurQueuedKeys)
          ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    if (genome) continue;
    if (i == 0 || slow) {
      benchmark::RegisterBenchmark((std::string("keystroke/plain/") + names[i]).c_str(), BM_PlainKeystroke)
          ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(i == 0 ? 3 : 1);
      benchmark::RegisterBenchmark((std::string("load/plain/") + names[i]).c_str(), BM_PlainLoad)
          ->Arg(sizes[i])->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(i == 0 ? 2 : 1);
    }
  }

  int bargc = static_cast<int>(args.size());
  benchmark::Initialize(&bargc, args.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  auto get = [&](const std::string& k) {
    for (const auto& [name, v] : collector.ms)
      if (name.rfind(k, 0) == 0) return v;
    return -1.0;
  };
  auto ms = [](double v) { return v > 0 ? QString::asprintf("%.3f ms", v).toStdString() : std::string("not run"); };
  auto ratio = [](double plain, double ours) {
    return (plain > 0 && ours > 0) ? QString::asprintf("%.0fx", plain / ours).toStdString() : std::string("-");
  };
  std::printf("\n%-5s %14s %14s %8s | %14s %14s %8s\n", "size", "keystroke", "QPlainTextEdit", "ratio", "load",
              "QPlainTextEdit", "ratio");
  for (const char* n : names) {
    const double ko = get(std::string("keystroke/ours/") + n), kp = get(std::string("keystroke/plain/") + n);
    const double lo = get(std::string("load/ours/") + n), lp = get(std::string("load/plain/") + n);
    std::printf("%-5s %14s %14s %8s | %14s %14s %8s\n", n, ms(ko).c_str(), ms(kp).c_str(), ratio(kp, ko).c_str(),
                ms(lo).c_str(), ms(lp).c_str(), ratio(lp, lo).c_str());
  }
  std::printf("undo/repeat: 100k %s, 1M %s, 10M %s, 100M %s\n", ms(get("undo/ours/100k")).c_str(),
              ms(get("undo/ours/1M")).c_str(), ms(get("undo/ours/10M")).c_str(), ms(get("undo/ours/100M")).c_str());
  std::printf("file read and shown: 100k %s, 1M %s, 10M %s, 100M %s\n", ms(get("fileload/ours/100k")).c_str(),
              ms(get("fileload/ours/1M")).c_str(), ms(get("fileload/ours/10M")).c_str(),
              ms(get("fileload/ours/100M")).c_str());
  const double k10 = get("keystroke/ours/10M"), l10 = get("load/ours/10M");
  const double ko100 = get("keystroke/ours/100k"), kp100 = get("keystroke/plain/100k");
  auto verdict = [](bool measured, bool met) { return !measured ? "not measured" : met ? "met" : "NOT met"; };
  std::printf("100 queued keys: 1M %s, 100M %s\n", ms(get("queued100/ours/1M")).c_str(),
              ms(get("queued100/ours/100M")).c_str());
  const double k100 = get("keystroke/ours/100M"), k1 = get("keystroke/ours/1M"), l100 = get("load/ours/100M");
  std::printf("\nkeystroke at 100 Mbp %s, %.1fx its cost at 1 Mbp (goal 3 ms: %s); load 100 Mbp %s (goal 500 ms: %s)\n",
              ms(k100).c_str(), k1 > 0 ? k100 / k1 : -1.0, verdict(k100 > 0, k100 <= 3), ms(l100).c_str(),
              verdict(l100 > 0, l100 <= 500));
  std::printf("targets: keystroke at 10 Mbp %s (goal 16 ms: %s); load 10 Mbp %s (goal 300 ms: %s); "
              "100 kbp keystroke %s faster than QPlainTextEdit (goal 100x: %s)\n",
              ms(k10).c_str(), verdict(k10 > 0, k10 <= 16), ms(l10).c_str(), verdict(l10 > 0, l10 <= 300),
              ratio(kp100, ko100).c_str(), verdict(ko100 > 0 && kp100 > 0, kp100 >= 100 * ko100));
  return 0;
}
