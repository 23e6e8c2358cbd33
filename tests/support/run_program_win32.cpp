// CreateProcessA with three inheritable pipe ends; one thread per pipe so
// that neither side can stall on a full pipe.
#include <windows.h>

#include <mutex>
#include <thread>

#include "support/run_program.h"

namespace {

// One argument quoted the way the C runtime's argv parser reads it back:
// backslashes are literal except before a quote, where they are doubled.
void AppendQuoted(std::string* line, const std::string& argument) {
  // Quoting without exception keeps an empty argument as "" and one with spaces in one piece.
  line->push_back('"');
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // One backslash before a quote becomes 1 * 2 + 1 = 3: two stand for the backslash, the third
      // escapes the quote.
      line->append(backslashes * 2 + 1, '\\');
    } else {
      line->append(backslashes, '\\');
    }
    backslashes = 0;
    line->push_back(c);
  }
  line->append(backslashes * 2, '\\');
  line->push_back('"');
}

void Drain(HANDLE pipe, std::string* into) {
  char chunk[65536];
  DWORD got;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) into->append(chunk, got);
}

bool MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
  // Both ends start out inheritable. The parent's end must lose that, or the child would hold a
  // copy of the write end of its own stdin and never see it close.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read, write, &inherit, 0)) return false;
  // Only the child's end is inherited.
  SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// Held from making a child's inheritable pipe ends until they are closed
// again here: a program started meanwhile from another thread would
// inherit them too and keep this child's output open until it ended.
std::mutex inheritableEnds;

}  // namespace

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments, ProgramRun* run,
                const RunOptions& options) {
  *run = ProgramRun();
  std::string line;
  AppendQuoted(&line, program);
  for (const std::string& argument : arguments) {
    line.push_back(' ');
    AppendQuoted(&line, argument);
  }
  std::unique_lock<std::mutex> starting(inheritableEnds);
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!MakePipe(&inRead, &inWrite, true)) return false;
  if (!MakePipe(&outRead, &outWrite, false)) {
    CloseHandle(inRead), CloseHandle(inWrite);
    return false;
  }
  if (!MakePipe(&errRead, &errWrite, false)) {
    CloseHandle(inRead), CloseHandle(inWrite), CloseHandle(outRead), CloseHandle(outWrite);
    return false;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  bool started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                options.workingFolder.empty() ? nullptr : options.workingFolder.c_str(),
                                &startup, &process) != 0;
  CloseHandle(inRead), CloseHandle(outWrite), CloseHandle(errWrite);
  starting.unlock();
  if (!started) {
    CloseHandle(inWrite), CloseHandle(outRead), CloseHandle(errRead);
    return false;
  }
  std::thread feeder([&] {
    DWORD put;
    size_t done = 0;
    while (done < options.input.size() &&
           WriteFile(inWrite, options.input.data() + done, static_cast<DWORD>(options.input.size() - done), &put,
                     nullptr) &&
           put > 0) {
      done += put;
    }
    CloseHandle(inWrite);
  });
  std::thread output(Drain, outRead, &run->out);
  std::thread errors(Drain, errRead, &run->err);

  bool ended = WaitForSingleObject(process.hProcess, options.timeoutSeconds * 1000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  // Closing the child's pipe ends (by its exit) ends the readers.
  output.join();
  errors.join();
  feeder.join();
  DWORD code = 0;
  bool known = ended && GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(outRead), CloseHandle(errRead);
  CloseHandle(process.hThread), CloseHandle(process.hProcess);
  if (!known) return false;
  run->exitCode = static_cast<int>(code);
  return true;
}
