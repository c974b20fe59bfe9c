#pragma once
// A large regular file read where it lies: mapped from the page cache rather than copied
// into a fresh buffer that the kernel first has to clear.
#include <cstddef>
#include <string>
#include <string_view>

namespace helixor {

class MappedFile {
 public:
  // Files below this are read as before; mapping them gains nothing.
  static constexpr size_t kMinimumSize = size_t{1} << 20;

  enum class Opened {
    Mapped,     // View() holds the bytes
    NotMapped,  // small, not a regular file, or not mappable: read it the usual way
    Failed,     // cannot be opened; the message says why
  };

  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  Opened Open(const std::string& path, std::string& message);
  std::string_view View() const { return {data_, size_}; }
  // The pages wholly before `offset` are done with: they leave this process's memory (the
  // page cache keeps them), so reading a file costs about the memory of what is kept.
  void Release(size_t offset);
  // A later pass reads the bytes from the start again: what it maps anew can be let go.
  void Rewind() { released_ = 0; }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t released_ = 0;
};

// Runs `work(context)`. A mapped file cut short by another program while it is read makes
// the next read of a vanished page fault; here that fault ends `work` early and false is
// returned instead of ending the program. `work` must not allocate what it cannot lose.
bool RunGuardedAgainstTruncation(void (*work)(void*), void* context);

// A hint that [data, data + size), not yet touched, will be filled whole: large pages then
// cost one fault where small ones cost hundreds.
void PreferLargePages(char* data, size_t size);

}  // namespace helixor
