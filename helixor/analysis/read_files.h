#pragma once
// Reads for alignment from their files: a trace (its calls, qualities and chromatogram), or
// a sequence file whose every record is a read without qualities.
#include <string>
#include <vector>

#include "helixor/analysis/read_alignment.h"
#include "helixor/files/trace_file.h"
#include "platform/outcome.h"

namespace helixor {

struct LoadedRead {
  std::string path;
  ReadInput input;
  Trace trace;  // kind None for a read from a sequence file
};

// Every read `path` holds, or why it holds none.
platform::Result<std::vector<LoadedRead>> LoadReads(const std::string& path);

// The inputs of the reads, in order.
std::vector<ReadInput> ReadInputs(const std::vector<LoadedRead>& reads);

}  // namespace helixor
