#pragma once
// Steps that must run in a process of their own: one killed at a chosen instant (as a
// power cut would stop it), or one run as an ordinary user, since the superuser ignores
// file modes.
#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tx::testsupport {

// The unprivileged user the mode tests run as.
inline constexpr uid_t kNobody = 65534;

struct ChildEnd {
  bool killed = false;  // ended by SIGKILL
  int code = -1;        // exit code otherwise
  std::string report;   // what the step gave back: "" when all held
  bool unprivilegedMissing = false;
};

// Runs step in a forked child (as the user nobody when asked and we are the superuser)
// and gives how it ended. The step returns a description of what went wrong, "" if
// nothing did; a step may also end the child with raise(SIGKILL).
inline ChildEnd runInChild(const std::function<std::string()>& step, bool unprivileged = false) {
  constexpr int kNoUser = 77;
  int pipeFds[2];
  ChildEnd end;
  if (::pipe(pipeFds) != 0) {
    end.report = "no pipe";
    return end;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kNoUser);
    }
    const std::string report = step();
    size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = ::write(pipeFds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    end.report = "no fork";
    return end;
  }
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) end.report.append(buf, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.unprivilegedMissing = end.code == kNoUser;
  if (!end.killed && end.code != 0 && !end.unprivilegedMissing)
    end.report += " (the child ended with status " + std::to_string(status) + ")";
  return end;
}

// Hands a test's folder (and what is in it) to the unprivileged user, so that it may
// write there as a player would.
inline void giveToNobody(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return;
  [[maybe_unused]] int r = ::chown(folder.c_str(), kNobody, kNobody);
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    r = ::lchown(e.path().c_str(), kNobody, kNobody);
}

}  // namespace tx::testsupport
