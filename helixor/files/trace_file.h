#pragma once
// Sanger sequencing traces (ABIF ".ab1"/".abi" and SCF versions 2 and 3): the base calls with
// their qualities and peak locations, the four dye channels and the sample name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/document.h"
#include "platform/outcome.h"

namespace helixor {

enum class TraceKind { None, Abif, Scf };

struct Trace {
  TraceKind kind = TraceKind::None;
  std::string sampleName;               // as the file names it; may be empty
  std::string calls;                    // one letter per call, as called (IUPAC letters kept)
  std::vector<uint8_t> qualities;       // per call; all 0 when the file holds none
  std::vector<uint32_t> peaks;          // per call: the sample index of its peak
  std::array<std::vector<uint16_t>, 4> channels;  // A, C, G, T; empty when not readable
  bool hasQualities = false;  // false too when every value the file gives is 0
  uint16_t maxSignal = 0;  // the highest channel value
};

// What kind of trace `bytes` begin as, by their magic.
TraceKind RecogniseTrace(std::string_view bytes);

// Reads a trace from its bytes; `name` stands for the file in messages.
platform::Result<Trace> ReadTraceBytes(std::string_view bytes, const std::string& name);
platform::Result<Trace> ReadTraceFile(const std::string& path);

// The name a read goes by: its sample name, else the file's name without folder and extension.
std::string ReadName(const Trace& trace, const std::string& path);

// "ABI trace" or "SCF trace".
const char* TraceKindName(TraceKind kind);

// The sequence reader's hook: when `bytes` are a trace, fills `document` and `sequence` with
// its calls as one FASTA record (so that Save never writes a trace layout it cannot write)
// and returns true with `result` set; false when they are no trace.
bool ReadTraceAsSequence(std::string_view bytes, const std::string& name, Document& document, std::string& sequence,
                         platform::Outcome& result);

// Failure when `path` is a trace file: the calls of a trace read as a sequence are never
// written over the trace itself.
platform::Outcome KeepTraceFile(const std::string& path);

}  // namespace helixor
