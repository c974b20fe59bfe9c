// A keystroke in a 10 Mbp entry with 10,000 features that follow it, against the same
// keystroke in the same entry without features, in the same run: typing at the start (every
// feature moves), in the middle, and a Backspace inside a feature (Undo keeps a copy). The
// budget is 3 ms a key; prints medians, ratios, and fails when a median is over it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "helixor/analysis/open_sequence.h"
#include "helixor/files/settings.h"

using namespace helixor;

namespace {

constexpr size_t kLength = 10'000'000;
constexpr size_t kFeatures = 10'000;

std::string Header(bool withFeatures) {
  std::string h = "LOCUS       BENCH           10000000 bp    DNA     circular BCT 01-JAN-2000\r\n"
                  "FEATURES             Location/Qualifiers\r\n";
  if (withFeatures) {
    for (size_t i = 0, p = 1; i < kFeatures; ++i, p += kLength / kFeatures) {
      const std::string a = std::to_string(p), b = std::to_string(p + 900);
      h += "     CDS             " +
           (i % 2 ? "complement(join(" + a + ".." + std::to_string(p + 400) + "," + std::to_string(p + 500) + ".." +
                        b + "))"
                  : a + ".." + b) +
           "\r\n                     /gene=\"g" + std::to_string(i) + "\"\r\n" +
           "                     /note=\"a note\"\r\n";
    }
  }
  h += "ORIGIN      \r\n";
  return h;
}

struct Entry {
  Settings settings;
  OpenSequence open{settings, ""};
  explicit Entry(bool withFeatures, const std::string& letters) {
    open.document().seqFormat = SeqFormat::GenBank;
    open.document().seqHeader = Header(withFeatures);
    open.model().ToggleView();
    open.model().LoadText(letters);
    open.NoteChange(kRecordsChanged);
    benchmark::DoNotOptimize(open.Features().size());  // as when the list or the map is open
  }
};

// The median time of `keys` single edits made by `edit(i)`.
template <typename F>
double Median(size_t keys, F edit) {
  std::vector<double> t;
  for (size_t i = 0; i < keys; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    edit(i);
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
  return t[t.size() / 2];
}

}  // namespace

int main() {
  std::string letters(kLength, 'a');
  std::mt19937 rng(7);
  for (char& c : letters) c = "acgt"[rng() & 3];
  Entry plain(false, letters), annotated(true, letters);
  if (annotated.open.Features().size() != kFeatures) return 2;
  struct Case {
    const char* what;
    size_t at;
    bool backspace;
  } cases[] = {{"key at the start", 0, false}, {"key in the middle", kLength / 2, false},
               {"Backspace inside a feature", 200, true}};
  bool fits = true;
  for (const Case& c : cases) {
    auto key = [&c](Entry& e) {
      return [&e, &c](size_t i) {
        if (c.backspace) e.open.model().ApplyEdit({c.at + 300 - i % 200, 1, ""});
        else e.open.model().ApplyEdit({c.at + i % 7, 0, "g"});
      };
    };
    const double base = Median(200, key(plain));
    const double ours = Median(200, key(annotated));
    fits = fits && ours < 3.0;
    std::printf("%-28s without features %.4f ms, with %zu features %.3f ms, ratio %.2f%s\n", c.what, base,
                kFeatures, ours, ours / base, ours < 3.0 ? "" : "  OVER the 3 ms budget");
  }
  // The features really moved: the first one now starts after what was typed before it.
  const auto f = annotated.open.Features();
  std::printf("first feature now %s (was 1..901)\n", f.front().location.c_str());
  return fits ? 0 : 1;
}
