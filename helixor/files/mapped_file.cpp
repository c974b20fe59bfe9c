#include "helixor/files/mapped_file.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace helixor {
namespace {

size_t PageSize() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// The guard: one handler for the process while any thread runs guarded work, and a jump
// back for the thread whose read faulted.
thread_local sigjmp_buf* guardedJump = nullptr;
std::mutex guardMutex;
int guardUsers = 0;
struct sigaction previousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  if (guardedJump) siglongjmp(*guardedJump, 1);
  // Not a guarded read: the fault is what it would have been without us.
  if (previousBusAction.sa_flags & SA_SIGINFO) {
    if (previousBusAction.sa_sigaction) return previousBusAction.sa_sigaction(signal, info, context);
  } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
    return previousBusAction.sa_handler(signal);
  }
  ::signal(SIGBUS, SIG_DFL);  // the faulting access runs again and ends the program
}

void HoldGuard() {
  std::lock_guard<std::mutex> lock(guardMutex);
  if (guardUsers++ > 0) return;
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &previousBusAction);
}

void DropGuard() {
  std::lock_guard<std::mutex> lock(guardMutex);
  if (--guardUsers > 0) return;
  ::sigaction(SIGBUS, &previousBusAction, nullptr);
}

}  // namespace

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

MappedFile::Opened MappedFile::Open(const std::string& path, std::string& message) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    message = "Cannot read \"" + path + "\": " + std::strerror(errno);
    return Opened::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) < kMinimumSize) {
    ::close(fd);
    return Opened::NotMapped;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (at == MAP_FAILED) return Opened::NotMapped;
  ::madvise(at, size, MADV_SEQUENTIAL);
  data_ = static_cast<const char*>(at);
  size_ = size;
  return Opened::Mapped;
}

void MappedFile::Release(size_t offset) {
  if (!data_) return;
  const size_t end = offset < size_ ? offset / PageSize() * PageSize() : size_;
  // A few MB at a time: a call per small record would cost more in page-table work than
  // the reading itself.
  constexpr size_t kBatch = size_t{4} << 20;
  if (end <= released_ || (end - released_ < kBatch && end < size_)) return;
  ::madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

void PreferLargePages(char* data, size_t size) {
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  if (size < 2 * kLarge) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

bool RunGuardedAgainstTruncation(void (*work)(void*), void* context) {
  HoldGuard();
  sigjmp_buf jump;
  sigjmp_buf* const outer = guardedJump;
  volatile bool finished = false;
  if (sigsetjmp(jump, 1) == 0) {
    guardedJump = &jump;
    work(context);
    finished = true;
  }
  guardedJump = outer;
  DropGuard();
  return finished;
}

}  // namespace helixor
