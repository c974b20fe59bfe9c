#include "helixor/files/replaced_header.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "helixor/core/document.h"
#include "helixor/files/result_guard.h"
#include "helixor/files/sequence_file.h"
#include "platform/atomic_file.h"

namespace helixor {
namespace {

// Names tried after the first one before giving up: enough for any folder a person keeps.
constexpr int kLastNumber = 99;

enum class Slot { Free, Same, Taken };

Slot Look(const std::string& path, std::string_view header) {
  struct stat st{};
  // A name too long for the folder is tried as free, so the write says what is wrong with it.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENAMETOOLONG ? Slot::Free : Slot::Taken;
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != header.size()) return Slot::Taken;
  std::string held;
  if (!platform::ReadSmallRegularFile(path, held, nullptr, header.size() + 1)) return Slot::Taken;
  return held == header ? Slot::Same : Slot::Taken;
}

}  // namespace

platform::Result<KeptHeader> KeepReplacedHeader(const std::string& beside, std::string_view header,
                                                std::initializer_list<std::string> sequences) {
  Document names;
  names.currentPath = beside;
  DeriveOutputNames(names);
  const std::string& first = names.desPath;
  const std::string stem = first.substr(0, first.size() - 4);  // without ".des"
  KeptHeader kept;
  for (int n = 1; n <= kLastNumber; ++n) {
    const std::string path = n == 1 ? first : stem + "-" + std::to_string(n) + ".des";
    bool isSequence = false;
    for (const std::string& s : sequences) isSequence = isSequence || !CheckResultName(path, s);
    const Slot slot = isSequence ? Slot::Taken : Look(path, header);
    if (slot == Slot::Taken) {
      if (kept.passedBy.empty()) kept.passedBy = path;
      continue;
    }
    if (slot == Slot::Free) {
      if (platform::WriteResult w = platform::WriteFileAtomically(path, header); !w)
        return platform::Result<KeptHeader>::Failure(w);
    }
    kept.path = path;
    return kept;
  }
  return platform::Result<KeptHeader>::Failure("Cannot keep the old header: \"" + first + "\" and the names after it, up to \"" +
                                               stem + "-" + std::to_string(kLastNumber) + ".des\", hold something else.");
}

}  // namespace helixor
