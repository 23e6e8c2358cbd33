// fork and exec with three pipes, served by one poll loop so that neither
// side can stall on a full pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/run_program.h"

namespace {

long long NowMilliseconds() {
  // The monotonic clock keeps a change of the system time from moving the deadline.
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The -1 left behind marks the end as closed; the poll loop tests for it, and a second call does
// nothing.
void CloseIfOpen(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments, ProgramRun* run,
                const RunOptions& options) {
  *run = ProgramRun();
  // Close-on-exec, every end: a program started at the same time from
  // another thread must not keep this child's pipes open (its output would
  // not end until that program did); dup2 gives the child its own three
  // without the flag.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]), close(in[1]);
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    return false;
  }
  // Closed by a successful exec; a byte on it means the exec failed.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    return false;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], started[0]}) close(fd);
    if (options.workingFolder.empty() || chdir(options.workingFolder.c_str()) == 0) {
      execv(program.c_str(), argv.data());
    }
    char failed = 1;
    if (write(started[1], &failed, 1) < 0) _exit(127);
    _exit(127);
  }
  close(in[0]), close(out[1]), close(err[1]), close(started[1]);
  if (child < 0) {
    close(in[1]), close(out[0]), close(err[0]), close(started[0]);
    return false;
  }
  char failed;
  bool execFailed = read(started[0], &failed, 1) == 1;
  close(started[0]);

  // The write end of stdin must not block the loop, nor a child that exits
  // early kill us with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  int inFd = in[1], outFd = out[0], errFd = err[0];
  size_t written = 0;
  if (options.input.empty()) CloseIfOpen(&inFd);
  long long deadline = NowMilliseconds() + static_cast<long long>(options.timeoutSeconds) * 1000;
  if (options.killAfterMilliseconds > 0) {
    deadline = std::min(deadline, NowMilliseconds() + static_cast<long long>(options.killAfterMilliseconds));
  }
  bool timedOut = false;
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (inFd >= 0) fds[n++] = pollfd{inFd, POLLOUT, 0};
    if (outFd >= 0) fds[n++] = pollfd{outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = pollfd{errFd, POLLIN, 0};
    long long left = deadline - NowMilliseconds();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    int ready = poll(fds, n, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t put = write(inFd, options.input.data() + written, options.input.size() - written);
        if (put > 0) written += static_cast<size_t>(put);
        if (put < 0 && errno != EAGAIN) CloseIfOpen(&inFd);
        if (written == options.input.size()) CloseIfOpen(&inFd);
        continue;
      }
      char chunk[65536];
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        (fds[i].fd == outFd ? run->out : run->err).append(chunk, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        CloseIfOpen(fds[i].fd == outFd ? &outFd : &errFd);
      }
    }
  }
  CloseIfOpen(&inFd);
  CloseIfOpen(&outFd);
  CloseIfOpen(&errFd);
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  struct rusage usage = {};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run->peakKb = usage.ru_maxrss;
  if (execFailed || timedOut || !WIFEXITED(status)) return false;
  run->exitCode = WEXITSTATUS(status);
  return true;
}
