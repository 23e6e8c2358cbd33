// Timing whole processes for the benchmarks that run programs start to exit
// (kelvactl, the system's tools, a program under Wine): wall time, CPU time
// and peak memory of each run, medians, and the durable copy of a record
// that a reference pays for what the command must leave on the disk.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/generated_data.h"

struct Run {
  double seconds;
  double cpuSeconds;  // user and system time
  long peakKb;
};

// The run of one program as a measured run sees it: fork and exec from this
// small process, so that the peak memory is the program's own and not that
// of the benchmark holding its generated data (a child forked from it would
// start with that memory counted). argv: --measured-run RESULT INPUT FOLDER
// PROGRAM ARGS...; the figures go to RESULT, the exit code is the program's.
inline int MeasuredRun(char** argv) {
  const char* result = argv[2];
  const char* input = argv[3];
  const char* folder = argv[4];
  double start = Now();
  pid_t child = fork();
  if (child == 0) {
    int in = open(input, O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || (folder[0] && chdir(folder) != 0)) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return 127;
  double seconds = Now() - start;
  double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  FILE* out = fopen(result, "w");
  if (!out) return 127;
  fprintf(out, "%.6f %.6f %ld\n", seconds, cpu, usage.ru_maxrss);
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

// Called first in main: true when this process is a measured run, which
// then exits with `*status`.
inline bool IsMeasuredRun(int argc, char** argv, int* status) {
  if (argc < 6 || std::string(argv[1]) != "--measured-run") return false;
  *status = MeasuredRun(argv);
  return true;
}

// Runs the program to its end in `folder` (or here), stdout and stderr to
// /dev/null and stdin from `input` (or /dev/null), as a measured run of
// this same benchmark; exits the benchmark when it fails.
inline Run RunProgram(const std::vector<std::string>& words, const std::string& input = "/dev/null",
                      const std::string& folder = "") {
  char result[] = "/tmp/kelvane-run-XXXXXX";
  int fd = mkstemp(result);
  if (fd >= 0) close(fd);
  std::vector<std::string> all = {"/proc/self/exe", "--measured-run", result, input, folder};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (const std::string& word : all) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  Run run = {0, 0, 0};
  bool ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  FILE* in = fopen(result, "r");
  if (!in || fscanf(in, "%lf %lf %ld", &run.seconds, &run.cpuSeconds, &run.peakKb) != 3) ran = false;
  if (in) fclose(in);
  unlink(result);
  if (!ran) {
    std::string line;
    for (const std::string& word : words) line += word + " ";
    fprintf(stderr, "benchmark: failed: %s\n", line.c_str());
    exit(1);
  }
  return run;
}

inline void CopyWholeFile(const std::string& from, const std::string& to) {
  Shell("cp " + Quoted(from) + " " + Quoted(to));
}

// What a command that rewrites its record must do at the least: the record
// it leaves written to a new file, synced, and that file's folder entry
// synced. Returns the seconds it took.
inline double DurableCopy(const std::string& from, const std::string& to) {
  double start = Now();
  int in = open(from.c_str(), O_RDONLY);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) {
    fprintf(stderr, "benchmark: cannot copy %s to %s\n", from.c_str(), to.c_str());
    exit(1);
  }
  static char buffer[1 << 16];
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0) {
    if (write(out, buffer, static_cast<size_t>(got)) != got) exit(1);
  }
  fsync(out);
  close(out);
  close(in);
  std::string folder = to.substr(0, to.rfind('/') + 1);
  int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return Now() - start;
}

inline double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

inline int UsableCores() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}
