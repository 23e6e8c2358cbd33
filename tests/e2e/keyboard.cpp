// Keys through xdotool, started from inside Wine as a Unix program, and the
// focus read back with GetGUIThreadInfo.
#include "e2e/keyboard.h"

#include <cstdio>
#include <string>

#include "e2e/driver.h"

namespace {

const DWORD kPoll = 20;

// Runs `xdotool ARGUMENTS` and waits until it has ended. Wine starts a Unix
// program but cannot wait for it, so the shell leaves a mark when xdotool
// is done; the arguments hold no double quotes.
bool RunXdotool(const std::string& arguments) {
  std::string mark = std::string(E2E_WORK) + "/xdotool.done";
  std::string markPath = WindowsPath(mark);
  DeleteFileA(markPath.c_str());
  std::string command = "/bin/sh -c \"xdotool " + arguments + " && : > '" + mark + "'\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    fprintf(stderr, "xdotool could not be started: error %lu\n", GetLastError());
    return false;
  }
  // The handles are not closed: for a Unix program Wine hands back no
  // process handle and, as the thread handle, a stale value that may name
  // a handle of ours (it was once the cached HKEY_LOCAL_MACHINE).
  for (DWORD waited = 0; waited < 5000; waited += kPoll) {
    if (FileThere(markPath)) {
      // The X events are sent; the program turns them into messages when it
      // next reads its input, so callers wait for what the keys should do.
      DeleteFileA(markPath.c_str());
      return true;
    }
    Sleep(kPoll);
  }
  fprintf(stderr, "xdotool %s did not end\n", arguments.c_str());
  return false;
}

}  // namespace

bool TypeKeys(const char* keys) { return RunXdotool(std::string("key --delay 80 ") + keys); }

bool TypeText(const char* text) { return RunXdotool(std::string("type --delay 40 '") + text + "'"); }

HWND FocusedControl(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!thread || !GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

bool WaitForFocus(HWND window, HWND control, DWORD milliseconds) {
  for (DWORD waited = 0;; waited += kPoll) {
    if (FocusedControl(window) == control) return true;
    if (waited >= milliseconds) return false;
    Sleep(kPoll);
  }
}

bool WaitForSelection(HWND list, int index, DWORD milliseconds) {
  for (DWORD waited = 0;; waited += kPoll) {
    if (ListSelection(list) == index) return true;
    if (waited >= milliseconds) return false;
    Sleep(kPoll);
  }
}

bool WaitForText(HWND control, const std::string& text, DWORD milliseconds) {
  for (DWORD waited = 0;; waited += kPoll) {
    if (WindowText(control) == text) return true;
    if (waited >= milliseconds) return false;
    Sleep(kPoll);
  }
}
