#pragma once
// Write faults for the files the programs replace: a full device, a disk that fills part
// way (the one case where a temporary file really exists and must go again), a read-only
// folder and a folder that is gone. A scene holds the previous file and tells afterwards
// what a failed write damaged. Plain C++, for the GoogleTest and the Qt Test programs.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tests/support/unprivileged.h"

namespace hxtest {

enum class WriteFault { FullDevice, FillsPartWay, ReadOnlyFolder, FolderRemoved };

inline constexpr WriteFault kWriteFaults[] = {WriteFault::FullDevice, WriteFault::FillsPartWay,
                                              WriteFault::ReadOnlyFolder, WriteFault::FolderRemoved};

inline const char* WriteFaultName(WriteFault f) {
  switch (f) {
    case WriteFault::FullDevice: return "full device";
    case WriteFault::FillsPartWay: return "disk fills part way";
    case WriteFault::ReadOnlyFolder: return "read-only folder";
    case WriteFault::FolderRemoved: return "folder removed";
  }
  return "?";
}

// Names the cases of a test parameterized by the fault ("read_only_folder").
struct WriteFaultParamName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = WriteFaultName(info.param);
    for (char& c : name)
      if (c == ' ' || c == '-') c = '_';
    return name;
  }
};

struct WriteOutcome {
  bool ok = false;
  std::string message;
};

// Root ignores folder permissions. While this lives the calling thread does not: the two
// capabilities that override them are dropped from its effective set and then restored.
class FolderPermissionsHold {
 public:
  FolderPermissionsHold() {
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~FolderPermissionsHold() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  FolderPermissionsHold(const FolderPermissionsHold&) = delete;
  FolderPermissionsHold& operator=(const FolderPermissionsHold&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool active_ = false;
};

// Writes past `bytes` into any file fail (EFBIG) while this lives, as on a disk that fills.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit small = before_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

// base/ (0755) holds work/ (writable by anyone: the writer's other files, its enzyme list)
// and target/ (the folder the fault hits, holding the previous file).
class FaultScene {
 public:
  explicit FaultScene(WriteFault fault) : fault_(fault) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/hxfaultXXXXXX";
    base = ::mkdtemp(tmpl);
    work = base / "work";
    target = base / "target";
    fs::create_directory(work);
    fs::create_directory(target);
    fs::permissions(base, fs::perms(0755));
    fs::permissions(work, fs::perms(0777));
    fs::permissions(target, fs::perms(0755));
  }
  ~FaultScene() {
    std::error_code ec;
    Lift();
    std::filesystem::remove_all(base, ec);
  }
  FaultScene(const FaultScene&) = delete;
  FaultScene& operator=(const FaultScene&) = delete;

  WriteFault fault() const { return fault_; }
  std::string TargetDir() const { return target.string() + "/"; }
  std::string WorkDir() const { return work.string() + "/"; }

  static std::string Put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    return file.string();
  }

  // The file the write is to replace, in target/. On a full device it is a link of that
  // name to /dev/full, which a write must leave a link.
  std::string PutPrevious(const std::string& name, const std::string& bytes) {
    name_ = name;
    previous_ = bytes;
    if (fault_ == WriteFault::FullDevice) {
      std::filesystem::create_symlink("/dev/full", target / name);
      return (target / name).string();
    }
    return Put(target / name, bytes);
  }

  // Other files the writer may make in target/ besides the one under test.
  void AllowAlso(const std::string& name) { allowed_.insert(name); }

  // Makes the fault happen, just before the write. A removed folder is moved aside, so the
  // previous file can still be compared; `deleteFolder` removes it outright (a moved
  // working folder would still be the working folder).
  void Inject(bool deleteFolder = false) {
    namespace fs = std::filesystem;
    before_ = Listing(target);
    if (fault_ == WriteFault::ReadOnlyFolder) {
      fs::permissions(target, fs::perms(0555));
      readOnly_ = true;
    } else if (fault_ == WriteFault::FolderRemoved) {
      if (deleteFolder) {
        fs::remove_all(target);
        deleted_ = true;
      } else {
        fs::rename(target, Aside());
      }
    }
  }

  // Gives the folder its permissions back (the checks and the clean-up read and delete).
  void Lift() {
    std::error_code ec;
    if (readOnly_) std::filesystem::permissions(target, std::filesystem::perms(0755), ec);
    readOnly_ = false;
  }

  // What a failed write damaged, one clause each; empty when nothing.
  std::string Damage() {
    namespace fs = std::filesystem;
    Lift();
    std::string damage;
    std::error_code ec;
    fs::path holder = target;
    if (fault_ == WriteFault::FolderRemoved) {
      if (fs::exists(target, ec)) damage += "the removed folder was made again; ";
      if (deleted_) return damage;
      holder = Aside();
    }
    const fs::path file = holder / name_;
    if (fault_ == WriteFault::FullDevice) {
      if (!fs::is_symlink(file, ec) || fs::read_symlink(file, ec) != "/dev/full")
        damage += "the link to /dev/full was replaced; ";
    } else {
      std::string now;
      if (!platform::ReadWholeFile(file.string(), now)) {
        damage += "the previous file is gone; ";
      } else if (now != previous_) {
        damage += "the previous file changed (" + std::to_string(now.size()) + " bytes now, " +
                  std::to_string(previous_.size()) + " before); ";
      }
    }
    for (const std::string& name : Listing(holder))
      if (!before_.count(name) && !allowed_.count(name)) damage += "\"" + name + "\" was left behind; ";
    for (const std::string& name : before_)
      if (!fs::exists(fs::symlink_status(holder / name, ec))) damage += "\"" + name + "\" went missing; ";
    return damage;
  }

  std::filesystem::path base, work, target;

 private:
  std::filesystem::path Aside() const { return base / "target.removed"; }
  static std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      names.insert(it->path().filename().string());
    return names;
  }

  WriteFault fault_;
  std::string name_, previous_;
  std::set<std::string> before_, allowed_;
  bool readOnly_ = false, deleted_ = false;
};

// Runs `write` under the scene's fault (injected first). A part-way fill limits every file
// to `partWayLimit` bytes. A read-only folder is written from a child that has dropped root,
// as the suite runs as root; the outcome comes back through a pipe.
inline WriteOutcome WriteUnderFault(FaultScene& scene, const std::function<WriteOutcome()>& write,
                                    rlim_t partWayLimit = 16, bool deleteFolder = false) {
  scene.Inject(deleteFolder);
  switch (scene.fault()) {
    case WriteFault::FillsPartWay: {
      FileSizeLimit limit(partWayLimit);
      return write();
    }
    case WriteFault::ReadOnlyFolder: {
      int pipeFds[2];
      if (::pipe(pipeFds) != 0) return {true, "no pipe"};
      bool childOk = RunUnprivileged([&] {
        ::close(pipeFds[0]);
        WriteOutcome out = write();
        std::string reply = (out.ok ? "1" : "0") + out.message;
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], reply.data(), reply.size());
        ::close(pipeFds[1]);
        return true;
      });
      ::close(pipeFds[1]);
      std::string reply;
      char buf[4096];
      for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
      ::close(pipeFds[0]);
      if (!childOk || reply.empty()) return {true, "the unprivileged child did not report"};
      return {reply[0] == '1', reply.substr(1)};
    }
    default: return write();
  }
}

// The fault injected and held in this process while this lives: for window tests, where
// the dialog and its write stay in one process and one thread.
class FaultHeld {
 public:
  explicit FaultHeld(FaultScene& scene, bool deleteFolder = false, rlim_t partWayLimit = 16) {
    scene.Inject(deleteFolder);
    if (scene.fault() == WriteFault::ReadOnlyFolder) permissions_.emplace();
    if (scene.fault() == WriteFault::FillsPartWay) limit_.emplace(partWayLimit);
  }

 private:
  std::optional<FolderPermissionsHold> permissions_;
  std::optional<FileSizeLimit> limit_;
};

}  // namespace hxtest
