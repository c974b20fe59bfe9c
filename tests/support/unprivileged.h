#pragma once
// Runs a check in a child process that has dropped root, so permission faults (a read-only
// folder) can be tested where the suite runs as root, as CI does. The child's result comes
// back as its exit status; gtest assertions belong in the parent.
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace hxtest {

inline constexpr uid_t kNobody = 65534;

// True when `body` returned true in the child.
inline bool RunUnprivileged(const std::function<bool()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::geteuid() == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    }
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace hxtest
