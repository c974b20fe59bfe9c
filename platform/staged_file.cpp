#include "platform/staged_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr size_t kBufferSize = 1 << 20;

}  // namespace

StagedFile::~StagedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !inPlace_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::Fail(int err) {
  message_ = "Cannot write \"" + path_ + "\": " + std::strerror(err);
  return false;
}

bool StagedFile::Open(const std::string& path) {
  path_ = path;
  if (path.empty()) {
    message_ = "No file name was given.";
    return false;
  }
  struct stat st {};
  existed_ = ::stat(path.c_str(), &st) == 0;
  if (existed_ && S_ISDIR(st.st_mode)) {
    message_ = "Cannot write \"" + path + "\": it is a folder";
    return false;
  }
  // A device or other special file cannot be renamed over: write it in place.
  if (existed_ && !S_ISREG(st.st_mode)) {
    inPlace_ = true;
    fd_ = ::open(path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    return fd_ >= 0 || Fail(errno);
  }
  if (existed_) {
    mode_ = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
  }
  std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  temp_ = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    int err = errno;
    temp_.clear();
    return Fail(err);
  }
  buffer_.reserve(kBufferSize);
  return true;
}

bool StagedFile::Flush() {
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd_, p, left, static_cast<off_t>(flushed_));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
    flushed_ += static_cast<uint64_t>(n);
  }
  buffer_.clear();
  return true;
}

bool StagedFile::Append(std::string_view bytes) {
  if (fd_ < 0) return false;
  size_ += bytes.size();
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!Flush()) return false;
    // Large pieces go out as they are, without a copy through the buffer.
    if (bytes.size() > kBufferSize) {
      if (!WriteAt(flushed_, bytes)) return false;
      flushed_ += bytes.size();
      return true;
    }
  }
  buffer_.append(bytes);
  return true;
}

bool StagedFile::AppendFill(char c, uint64_t count) {
  while (count > 0) {
    const size_t room = kBufferSize - buffer_.size();
    if (room == 0) {
      if (!Flush()) return false;
      continue;
    }
    const size_t take = count < room ? static_cast<size_t>(count) : room;
    buffer_.append(take, c);
    size_ += take;
    count -= take;
  }
  return fd_ >= 0;
}

bool StagedFile::WriteAt(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0 || !Flush()) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd_, p, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool StagedFile::ReadAt(uint64_t offset, char* out, size_t count) {
  if (fd_ < 0 || !Flush()) return false;
  while (count > 0) {
    ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      message_ = "Cannot read \"" + path_ + "\": " + std::strerror(errno);
      return false;
    }
    if (n == 0) {
      message_ = "Cannot read \"" + path_ + "\": it ends early";
      return false;
    }
    out += n;
    count -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool StagedFile::Commit(bool sync) {
  if (fd_ < 0 || !Flush()) return false;
  if (inPlace_) {
    committed_ = true;
    return true;
  }
  if (sync && ::fsync(fd_) != 0) return Fail(errno);
  ::fchmod(fd_, static_cast<mode_t>(mode_));
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return Fail(errno);
  committed_ = true;
  return true;
}

}  // namespace platform
