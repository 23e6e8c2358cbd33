// Runs a program to its end with the given arguments and captures what it
// wrote: for tests that drive a real executable (kelvactl, the window
// program). On Windows the test program itself may run under Wine; the
// child is started with CreateProcessA and the same Wine serves it.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  // The exit status; -1 when the program could not be started, was killed
  // by a signal or ran past the time limit.
  int exitCode = -1;
  // stdout and stderr as written, byte for byte (on Windows a text-mode
  // stream writes "\r\n" for each newline: see WithUnixNewlines).
  std::string out;
  std::string err;
  // The most memory the program held resident at once, in KiB (POSIX only;
  // 0 elsewhere).
  long peakKb = 0;
};

struct RunOptions {
  // The child's current folder; empty keeps the caller's.
  std::string workingFolder;
  // Fed to the child's stdin, which is then closed; the child never sees a
  // terminal.
  std::string input;
  // The child is killed after this long.
  unsigned timeoutSeconds = 60;
  // When not 0, the child is killed with SIGKILL this long after it started,
  // as a user or the system might kill it: for the tests of what a killed
  // command leaves (POSIX only).
  unsigned killAfterMilliseconds = 0;
};

// Starts `program` with `arguments` (argv[1] on; each passed as one
// argument whatever it holds), waits for it and fills `run`. False when the
// program could not be started or did not end in time.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments, ProgramRun* run,
                const RunOptions& options = RunOptions());

// A path to a built executable as the running test program must spell it:
// on Windows a Unix path from the build ("/work/x.exe") becomes "Z:\work\x.exe"
// (Wine maps Z: to the root); elsewhere the path itself.
std::string ProgramPath(const char* builtPath);

// The text with every "\r\n" turned into "\n".
std::string WithUnixNewlines(const std::string& text);
