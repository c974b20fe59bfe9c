#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace platform {
namespace {

std::string Reason(int err) { return std::strerror(err); }

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  WriteResult r;
  if (path.empty()) {
    r.message = "No file name was given.";
    return r;
  }
  fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";

  // A device or other special file (such as /dev/full) cannot be renamed over: write in place.
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
      r.message = "Cannot write \"" + path + "\": " + Reason(errno);
      return r;
    }
    bool ok = WriteAll(fd, bytes);
    int err = errno;
    if (::close(fd) != 0 && ok) { ok = false; err = errno; }
    if (!ok) {
      r.message = "Cannot write \"" + path + "\": " + Reason(err);
      return r;
    }
    r.ok = true;
    return r;
  }

  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    r.message = "Cannot write \"" + path + "\": " + Reason(errno);
    return r;
  }
  bool ok = WriteAll(fd, bytes);
  int err = errno;
  if (ok && ::fsync(fd) != 0) { ok = false; err = errno; }
  if (::close(fd) != 0 && ok) { ok = false; err = errno; }
  // Keep the old file's permissions; a new file gets the usual 0666 less the umask.
  if (ok) {
    mode_t mode;
    if (exists) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::chmod(tmpl.c_str(), mode);
  }
  if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) { ok = false; err = errno; }
  if (!ok) {
    ::unlink(tmpl.c_str());
    r.message = "Cannot write \"" + path + "\": " + Reason(err);
    return r;
  }
  r.ok = true;
  return r;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* message, size_t streamLimit) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (message) *message = "Cannot read \"" + path + "\": " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (message) *message = "Cannot read \"" + path + "\": it is a folder";
    return false;
  }
  // Read straight into the result: a large file is then copied once, not twice. A device
  // or pipe has no size and may never end (/dev/zero): it is read up to a limit, and a file
  // too large for memory is refused rather than ending the program.
  const size_t limit = S_ISREG(st.st_mode) ? SIZE_MAX : std::max<size_t>(streamLimit, 1);
  size_t got = 0;
  try {
    bytes.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    bytes = std::string();
    if (message) *message = "Cannot read \"" + path + "\": it is too large for the memory";
    return false;
  }
  for (;;) {
    if (got == bytes.size()) {  // the file grew, or has no size
      if (bytes.size() >= limit) {
        ::close(fd);
        bytes = std::string();
        if (message) *message = "Cannot read \"" + path + "\": it does not end";
        return false;
      }
      try {
        bytes.resize(std::min(bytes.size() * 2, limit));
      } catch (const std::bad_alloc&) {
        ::close(fd);
        bytes = std::string();
        if (message) *message = "Cannot read \"" + path + "\": it is too large for the memory";
        return false;
      }
    }
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      bytes.clear();
      if (message) *message = "Cannot read \"" + path + "\": " + Reason(err);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

}  // namespace platform
