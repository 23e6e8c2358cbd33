// Driving Kelva.exe from outside: the waits, the window searches, the input sent to it and the screenshots.
#include "e2e/driver.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

namespace {

// Grows with each RecordFailure and is never reset here, so FailureCount covers the whole run.
int failures = 0;
// A Unix path. While it is empty, Shot does nothing.
std::string shotFolder;
int shotNumber = 0;

// Milliseconds between two looks at a condition, and also how long each query in WaitUntilHandled
// may take.
const DWORD kPoll = 20;

// Goes through EnumWindows as the LPARAM: the first two fields are the question, found is the
// answer and stays null without a match.
struct WindowSearch {
  DWORD processId;
  const char* caption;
  HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first match
// wins.
BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // The owner is checked before the caption because WindowText sends a message and waits for the
  // reply: a busy window of some other process must not hold up the search.
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  if (WindowText(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

// Shared by two callbacks: MatchChild reads className and id and sets found, while CollectStatic
// only appends to texts.
struct ChildSearch {
  const char* className;
  int id;  // -1: any
  HWND found;
  std::string texts;
};

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

BOOL CALLBACK MatchChild(HWND window, LPARAM lParam) {
  ChildSearch* search = reinterpret_cast<ChildSearch*>(lParam);
  // Window class names are not case-sensitive in Windows, so the comparison is not either.
  if (_stricmp(ClassOf(window).c_str(), search->className) != 0) return TRUE;
  if (search->id != -1 && GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

// Never stops the enumeration, so the texts of all static controls are gathered, one per line: "A"
// and "B" give "A\nB". Controls without text add no blank line.
BOOL CALLBACK CollectStatic(HWND window, LPARAM lParam) {
  ChildSearch* search = reinterpret_cast<ChildSearch*>(lParam);
  if (_stricmp(ClassOf(window).c_str(), "Static") != 0) return TRUE;
  std::string text = WindowText(window);
  if (text.empty()) return TRUE;
  if (!search->texts.empty()) search->texts += '\n';
  search->texts += text;
  return TRUE;
}

// EnumChildWindows also descends into children of children, which is how an Edit nested inside a
// combo box is found from the dialog. Null when nothing matches.
HWND FindChild(HWND parent, const char* className, int id) {
  ChildSearch search = {className, id, nullptr, {}};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Sends one half of a key stroke. The input goes to whatever window has the keyboard, not to a
// given one, so callers bring the right window to the front first.
void SendKey(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

}  // namespace

// --- Checks ----------------------------------------------------------------

void RecordFailure(const char* file, int line, const std::string& what) {
  ++failures;
  // Keeps only the file name: "tests/e2e/a.cpp" prints as "a.cpp". A path without a slash is
  // printed whole.
  const char* name = strrchr(file, '/');
  fprintf(stderr, "FAILED %s:%d: %s\n", name ? name + 1 : file, line, what.c_str());
  fflush(stderr);
}

int FailureCount() { return failures; }

std::string Show(const std::string& value) { return "\"" + value + "\""; }
std::string Show(const char* value) { return Show(std::string(value ? value : "(null)")); }
std::string Show(long long value) { return std::to_string(value); }
// {true, false} gives "{ checked clear }", and an empty list "{ }".
std::string Show(const std::vector<bool>& value) {
  std::string text = "{";
  for (bool one : value) text += one ? " checked" : " clear";
  return text + " }";
}
std::string Show(const std::vector<std::string>& value) {
  std::string out = "[";
  for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Show(value[i]);
  return out + "]";
}

// --- Waiting ---------------------------------------------------------------

bool WaitUntil(const std::string& what, DWORD milliseconds, const std::function<bool()>& condition) {
  // The tick count wraps around, but the unsigned difference stays right: from 0xFFFFFFF0 to 0x10
  // is 32 ms.
  DWORD start = GetTickCount();
  for (;;) {
    // Tested before the clock, so the condition gets at least one look even with a limit of 0, and
    // one more after the last sleep. The time the condition itself takes counts towards the limit
    // but is not cut short.
    if (condition()) return true;
    DWORD waited = GetTickCount() - start;
    if (waited >= milliseconds) {
      fprintf(stderr, "gave up after %lu ms waiting for %s\n", waited, what.c_str());
      fflush(stderr);
      return false;
    }
    Sleep(kPoll);
  }
}

// --- Paths -----------------------------------------------------------------

std::string WindowsPath(const std::string& unixPath) {
  // Wine maps drive Z: to the Unix root by default, so "/tmp/a" becomes "Z:\tmp\a".
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool MakeFolders(const std::string& path) {
  // Starts behind the drive and its backslash. "Z:\tmp\a" creates "Z:\tmp" at i = 6 and the whole
  // path at i = 8. A call for a folder that exists fails harmlessly, so only the final check
  // decides the result.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
  return FolderThere(path);
}

// Creates the folders above the file first and replaces any earlier content.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  size_t slash = path.rfind('\\');
  if (slash != std::string::npos) MakeFolders(path.substr(0, slash));
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close comes first in the condition so that it happens even after a short write. Its result
  // counts because buffered bytes may only fail to reach the disk at that point.
  return fclose(file) == 0 && written;
}

// When the file cannot be opened, *bytes keeps its old content; otherwise it is replaced, not
// appended to.
bool ReadFileBytes(const std::string& path, std::string* bytes) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
  fclose(file);
  return true;
}

bool FileThere(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderThere(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
  // missing path would pass for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Empties the folder depth first, since RemoveDirectoryA only takes an empty one. A path that does
// not exist is passed over, and nothing is reported to the caller.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // Following these two entries would recurse into the folder itself without end and into its
      // parent, outside the tree.
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &found));
    // Closed before the folder is removed, because an open search can keep the folder in place.
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

// --- The program -----------------------------------------------------------

bool StartKelva(const std::string& folder, Session* session) {
  *session = Session();
  std::string exe = WindowsPath(KELVA_EXE);
  // Quoted so that a path with spaces stays one argument. CreateProcessA gets a writable buffer,
  // as its command line parameter requires.
  std::string line = "\"" + exe + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // The given folder becomes the program's current directory.
  if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &session->process)) {
    fprintf(stderr, "cannot start %s: error %lu\n", exe.c_str(), GetLastError());
    return false;
  }
  session->processId = session->process.dwProcessId;
  // Only a first pause until the program waits for input; the result is not used, and windows are
  // awaited by caption later. session->main is not set here, yet the menu and settling functions
  // below depend on it.
  WaitForInputIdle(session->process.hProcess, 10000);
  return true;
}

bool WaitForExit(Session& session, DWORD milliseconds, DWORD* exitCode) {
  // No handle means that the program was never started or that its exit was already collected.
  // After a timeout the handles are kept, so the call can be repeated; *exitCode is written only
  // once the process has ended.
  if (!session.process.hProcess) return false;
  if (WaitForSingleObject(session.process.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(session.process.hProcess, exitCode);
  CloseHandle(session.process.hProcess);
  CloseHandle(session.process.hThread);
  // Cleared so that a later WaitForExit or StopKelva returns at once instead of using closed
  // handles.
  session.process = PROCESS_INFORMATION();
  return true;
}

void StopKelva(Session& session) {
  if (!session.process.hProcess) return;
  TerminateProcess(session.process.hProcess, 99);
  DWORD code;
  // TerminateProcess returns before the process is gone; this waits for the end and closes the
  // handles.
  WaitForExit(session, 5000, &code);
}

// --- Windows ---------------------------------------------------------------

HWND FindProcessWindow(const Session& session, const char* caption) {
  WindowSearch search = {session.processId, caption, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {

// Clears the caller's flag and stops at the first visible control with a pending update region.
// Hidden controls are skipped, as they are not painted while hidden.
BOOL CALLBACK FindUndrawn(HWND window, LPARAM lParam) {
  if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(lParam) = false;
  return FALSE;
}

// No part of the window or of its controls is waiting to be painted.
bool Drawn(HWND window) {
  // The window itself is asked separately because EnumChildWindows visits only what lies below it.
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool drawn = true;
  EnumChildWindows(window, FindUndrawn, reinterpret_cast<LPARAM>(&drawn));
  return drawn;
}

}  // namespace

// Waits in two stages, first for the caption and then up to 3 seconds for the drawing, so it can
// take longer than the given limit. Null if either stage fails.
HWND WaitForWindow(const Session& session, const char* caption, DWORD milliseconds) {
  HWND window = nullptr;
  if (!WaitUntil(std::string("a window \"") + caption + "\"", milliseconds, [&] {
        window = FindProcessWindow(session, caption);
        return window != nullptr;
      })) {
    return nullptr;
  }
  // Looked at only once it has drawn itself, for the screenshots.
  if (!WaitUntil(std::string("the window \"") + caption + "\" to draw itself", 3000, [&] { return Drawn(window); })) {
    return nullptr;
  }
  return window;
}

// A window that is merely hidden counts as gone too. Its caption is read up front, while there is
// still a window to ask.
bool WaitUntilGone(HWND window, DWORD milliseconds) {
  return WaitUntil("the window \"" + WindowText(window) + "\" to close", milliseconds,
                   [&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

std::string WindowText(HWND window) {
  char text[1024] = "";
  // WM_GETTEXT is sent rather than calling GetWindowText, which does not fetch the text of a
  // control in another process. The text is cut at 1023 characters and stays empty if the window
  // is gone.
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// A control that does not exist reads as disabled.
bool ItemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

std::string StaticTexts(HWND dialog) {
  ChildSearch search = {"Static", -1, nullptr, {}};
  EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&search));
  return search.texts;
}

std::vector<std::string> ListItems(HWND list) {
  // LB_GETTEXT across processes writes UTF-16 whatever the A or W form, so
  // the W form with a buffer of the right kind is the one that can be used.
  std::vector<std::string> items;
  int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    // An error comes back as a negative length; the item then counts as empty, which keeps the
    // buffer size valid.
    if (length < 0) length = 0;
    std::vector<WCHAR> wide(static_cast<size_t>(length) + 1);
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide.data()));
    wide[static_cast<size_t>(length)] = 0;
    char text[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, text, sizeof text, nullptr, nullptr);
    items.push_back(text);
  }
  return items;
}

// LB_ERR, that is -1, when nothing is selected.
int ListSelection(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

// Windows does not carry the structures of list view messages over to another process. The request
// and the room for its answer are therefore placed in the memory of the list's own process,
// written and read from here.
std::vector<std::string> ListViewItems(HWND list) {
  std::vector<std::string> items;
  DWORD processId = 0;
  GetWindowThreadProcessId(list, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return items;
  const SIZE_T kText = 512;
  // One block holds the LVITEMA and, right behind it, 512 bytes for the text.
  char* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // If the allocation failed, the loop is skipped and the empty list returned, with the process
  // handle still closed below.
  for (int i = 0; remote && i < count; ++i) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    // An address in the other process: the control writes there, and here it may only be passed to
    // ReadProcessMemory.
    item.pszText = remote + sizeof(LVITEMA);
    item.cchTextMax = static_cast<int>(kText);
    char text[kText] = "";
    SIZE_T moved = 0;
    if (!WriteProcessMemory(process, remote, &item, sizeof item, &moved)) break;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
    if (!ReadProcessMemory(process, remote + sizeof(LVITEMA), text, kText, &moved)) break;
    text[kText - 1] = '\0';
    items.push_back(text);
  }
  // MEM_RELEASE requires a size of 0 and frees the whole block.
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return items;
}

// This message carries plain numbers and no pointers, so it works across processes without
// borrowed memory.
std::vector<bool> ListViewChecks(HWND list) {
  std::vector<bool> checks;
  int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The state image: 1 for a clear box, 2 for a checked one.
    LRESULT state = SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK);
    // The state image index sits in bits 12 to 15: 0x2000 gives 2, checked, and 0x1000 gives 1,
    // clear.
    checks.push_back(((state & LVIS_STATEIMAGEMASK) >> 12) == 2);
  }
  return checks;
}

// The search starts before the first row (-1) and gives the first selected one, or -1 when none
// is.
int ListViewSelection(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Posted, not sent: a button that opens a modal dialog would keep a sent click from returning
// until that dialog closes.
void PressButton(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Returns once the command has been handled. A command that opens a modal window is not finished
// while that window is open and would run into the limit; PostCommand suits those.
bool SendCommand(HWND dialog, int id, DWORD milliseconds) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_NORMAL, milliseconds, &result)) return true;
  fprintf(stderr, "the window \"%s\" did not handle command %d within %lu ms\n", WindowText(dialog).c_str(), id,
          milliseconds);
  return false;
}

void PostCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void ClickListItem(HWND list, int index, bool doubleClick) {
  int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  // The middle of the row, counted from the first visible one: with rows 16 high, top 2 and index
  // 5, y is 3 * 16 + 8 = 56. The item must be scrolled into view for the point to hit it.
  LPARAM point = MAKELPARAM(8, (index - top) * height + height / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(list, WM_LBUTTONUP, 0, point);
  // The second press is posted as a ready double click, the order Windows itself delivers, so the
  // double-click time plays no part.
  if (doubleClick) {
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    PostMessageA(list, WM_LBUTTONUP, 0, point);
  }
  // The clicks are only queued so far; this waits until the program has got past them.
  WaitUntilHandled(list);
}

void SetItemText(HWND dialog, int id, const std::string& text) {
  SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PressKey(WORD virtualKey) {
  SendKey(virtualKey, false);
  SendKey(virtualKey, true);
}

bool BringToFront(HWND window) {
  SetForegroundWindow(window);
  // A window that a closing dialog has just given back its input may be in
  // front before it is enabled, active and holding the focus again.
  return WaitUntil("the window \"" + WindowText(window) + "\" to take the keyboard", 5000, [&] {
    if (GetForegroundWindow() != window || !IsWindowEnabled(window)) return false;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return false;
    // The window must be active, and the focus on it, on one of its controls or nowhere. Focus in
    // some other window would take the keys that follow.
    return info.hwndActive == window && (!info.hwndFocus || info.hwndFocus == window || IsChild(window, info.hwndFocus));
  });
}

namespace {

struct MenuSearch {
  DWORD processId;
  HWND found;
};

// "#32768" is the system's class for popup menus. They are top-level windows, hence the search
// with EnumWindows and not among the children.
BOOL CALLBACK MatchMenu(HWND window, LPARAM lParam) {
  MenuSearch* search = reinterpret_cast<MenuSearch*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || ClassOf(window) != "#32768") return TRUE;
  search->found = window;
  return FALSE;
}

HWND OpenPopupMenu(const Session& session) {
  MenuSearch search = {session.processId, nullptr};
  EnumWindows(MatchMenu, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The main window's thread tracks no menu: none is open, and the menu bar
// does not hold the keyboard either.
bool NoMenu(const Session& session) {
  if (OpenPopupMenu(session)) return false;
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // A thread that cannot be asked counts as tracking no menu, so the wait ends instead of running
  // to its limit.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(session.main, nullptr), &info)) return true;
  return !(info.flags & GUI_INMENUMODE);
}

}  // namespace

bool WaitUntilNoMenu(const Session& session, DWORD milliseconds) {
  return WaitUntil("the menu to close", milliseconds, [&] { return NoMenu(session); });
}

void CloseMenus(const Session& session) {
  // The first Escape closes an open popup, the second takes the keyboard off the menu bar.
  PressKey(VK_ESCAPE);
  PressKey(VK_ESCAPE);
  WaitUntilNoMenu(session);
}

// Repeats the input up to three times, giving each try the full time limit. The input is told the
// number of the try so that it can first undo what an earlier one left behind; it must be
// something that may be given twice.
bool GiveInput(const std::string& what, DWORD milliseconds, const std::function<void(int attempt)>& input,
               const std::function<bool()>& done) {
  const int kTries = 3;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    input(attempt);
    DWORD start = GetTickCount();
    for (;;) {
      if (done()) return true;
      // Comes after the look at done(), so each try gets at least one look.
      if (GetTickCount() - start >= milliseconds) break;
      Sleep(kPoll);
    }
    fprintf(stderr, "%s: nothing happened within %lu ms (try %d of %d)\n", what.c_str(), milliseconds, attempt, kTries);
  }
  fflush(stderr);
  return false;
}

// Both keys are sent as virtual key codes, which equal the ASCII codes only for capital letters
// and digits: 'F' (0x46) is the F key, while 'f' (0x66) would be the 6 of the number pad.
void PressMenuKeys(const Session& session, char menuKey, char itemKey) {
  bool opened = GiveInput(std::string("Alt+") + menuKey + " to open a menu", 2000, [&](int attempt) {
    // A try that failed may have left the menu bar holding the keyboard, which would change what
    // the next Alt does.
    if (attempt > 1) CloseMenus(session);
    BringToFront(session.main);
    SendKey(VK_MENU, false);
    PressKey(static_cast<WORD>(menuKey));
    SendKey(VK_MENU, true);
  }, [&] { return OpenPopupMenu(session) != nullptr; });
  // Without an open menu the item's key would reach the window as ordinary typing.
  if (!opened) return;
  // The item's mnemonic ends the menu, whether the item runs or is grayed.
  PressKey(static_cast<WORD>(itemKey));
  WaitUntilNoMenu(session);
}

bool ChooseInFileDialog(const Session& session, const char* caption, const std::string& path,
                        std::string* proposedName, const char* shot) {
  HWND dialog = WaitForWindow(session, caption);
  if (!dialog) return false;
  // The file name box: an Edit inside a ComboBox inside a ComboBoxEx32,
  // all three with the id 0x47c.
  HWND edit = FindChild(dialog, "Edit", 0x47c);
  // A dialog with a plain Edit in place of the combo box uses the id 0x480.
  if (!edit) edit = FindChild(dialog, "Edit", 0x480);
  if (!edit) {
    fprintf(stderr, "no file name box in \"%s\"\n", caption);
    return false;
  }
  // Read before the box is overwritten below.
  if (proposedName) *proposedName = WindowText(edit);
  if (shot) Shot(shot, dialog);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PressButton(dialog, IDOK);
  // True says that the dialog closed, not that the program could use the file.
  return WaitUntilGone(dialog);
}

// The same steps as ChooseInFileDialog, but the path goes in as UTF-16, so it may hold characters
// that the ANSI code page lacks.
bool ChooseInFileDialogW(const Session& session, const char* caption, const std::wstring& path, const char* shot) {
  HWND dialog = WaitForWindow(session, caption);
  if (!dialog) return false;
  HWND edit = FindChild(dialog, "Edit", 0x47c);
  if (!edit) edit = FindChild(dialog, "Edit", 0x480);
  if (!edit) {
    fprintf(stderr, "no file name box in \"%s\"\n", caption);
    return false;
  }
  if (shot) Shot(shot, dialog);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PressButton(dialog, IDOK);
  return WaitUntilGone(dialog);
}

bool CancelFileDialog(const Session& session, const char* caption, const char* shot) {
  HWND dialog = WaitForWindow(session, caption);
  if (!dialog) return false;
  if (shot) Shot(shot, dialog);
  PressButton(dialog, IDCANCEL);
  return WaitUntilGone(dialog);
}

// The text only has to occur somewhere in the box's static texts. On a mismatch the box's words
// are printed, no button is pressed and the box stays open.
bool AnswerMessageBox(const Session& session, const char* caption, const char* text, int button,
                      const char* shot) {
  HWND box = WaitForWindow(session, caption);
  if (!box) return false;
  // Taken before the text is compared, so a box with the wrong text gets its picture too.
  if (shot) Shot(shot, box);
  std::string shown = StaticTexts(box);
  if (shown.find(text) == std::string::npos) {
    fprintf(stderr, "message box \"%s\" says \"%s\"\n", caption, shown.c_str());
    return false;
  }
  PressButton(box, button);
  return WaitUntilGone(box);
}

namespace {

struct Count {
  DWORD processId;
  HWND except;
  int windows;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM lParam) {
  Count* count = reinterpret_cast<Count*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != count->processId || window == count->except || !IsWindowVisible(window)) return TRUE;
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  // An open menu is a window of its own; it is not what is counted.
  if (strcmp(name, "#32768") != 0) ++count->windows;
  return TRUE;
}

}  // namespace

// Counts the program's visible top-level windows apart from the main one, open menus left out.
int OtherWindows(const Session& session) {
  Count count = {session.processId, session.main, 0};
  EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
  return count.windows;
}


bool WaitForJob(const Session& session, const char* caption, const char* shot) {
  HWND progress = nullptr;
  // The window has to be seen first: waiting only for its absence would succeed before the job had
  // begun.
  if (!WaitUntil(std::string("the progress window \"") + caption + "\"", 5000, [&] {
        progress = FindProcessWindow(session, caption);
        return progress != nullptr;
      })) {
    return false;
  }
  if (shot) Shot(shot, progress);
  return WaitUntilGone(progress, 30000);
}

bool WaitUntilHandled(HWND list, DWORD milliseconds) {
  // Kept between calls so that two calls in a row use different widths: 1 to 64, then 64 % 64 + 1
  // = 1 again. With the same width twice, the old one would already look like the answer.
  static LPARAM marker = 0;
  // Small widths: the list's scroll position, 0, stays where it is.
  marker = marker % 64 + 1;
  const WPARAM expected = static_cast<WPARAM>(marker);
  // Posted messages are handled in order, so once this width shows, all that was posted to the
  // list's thread before it has been taken up.
  if (!PostMessageA(list, LB_SETHORIZONTALEXTENT, expected, 0)) return false;
  return WaitUntil("the program to handle what was posted to it", milliseconds, [&] {
    DWORD_PTR extent = 0;
    // A program that is busy for longer than kPoll counts as not there yet and is asked again.
    return SendMessageTimeoutA(list, LB_GETHORIZONTALEXTENT, 0, 0, SMTO_NORMAL, kPoll, &extent) &&
           extent == expected;
  });
}

bool WaitUntilSettled(const Session& session, DWORD milliseconds) {
  HWND list = FindChild(session.main, "ListBox", -1);
  DWORD start = GetTickCount();
  // The marker goes in only once the window takes input again: one handled
  // earlier, inside a modal window's loop, says nothing of what the command
  // still does after that window closed (its save, its list update).
  auto takesInput = [&] { return IsWindowEnabled(session.main) && OtherWindows(session) == 0; };
  return WaitUntil("the main window to take input again with no other window open", milliseconds, [&] {
    DWORD waited = GetTickCount() - start;
    // The state is checked again after the marker because what was handled in between may have
    // opened a window. The test of waited also keeps the unsigned subtraction from wrapping to a
    // huge limit.
    return waited < milliseconds && takesInput() && WaitUntilHandled(list, milliseconds - waited) && takesInput();
  });
}

void ClickAt(LONG x, LONG y) {
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // Absolute coordinates divide the screen into 65536 steps, and the added 1 makes up for rounding
  // down. On a screen 1920 wide, x = 100 gives 3414, which maps back to 100.02; 3413 would give
  // 99.99 and land on pixel 99.
  input.mi.dx = x * 65536 / width + 1;
  input.mi.dy = y * 65536 / height + 1;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
  WaitUntil("the mouse pointer to reach the point", 2000, [&] {
    POINT at;
    return GetCursorPos(&at) && at.x == x && at.y == y;
  });
  // Without MOUSEEVENTF_MOVE the press and the release happen where the pointer already is, which
  // is why its arrival is awaited first.
  INPUT click[2] = {input, input};
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(2, click, sizeof(INPUT));
}

namespace {

// The darkest luminance of each pixel row of the window's part of the
// screen, and how many pixels of the row are darker than the background.
struct RowShade {
  int darkest;
  int darkCount;
  // Lets MenuItemStates compare two whole readings with one ==.
  bool operator==(const RowShade& other) const { return darkest == other.darkest && darkCount == other.darkCount; }
};

// Reads from the screen, so anything covering the window is read along with it. *width is the full
// width, frame included, while rows[0] is the fifth pixel row. The result is empty if no bitmap
// could be made.
std::vector<RowShade> ReadRows(HWND window, int* width) {
  RECT box;
  GetWindowRect(window, &box);
  int w = box.right - box.left, h = box.bottom - box.top;
  *width = w;
  std::vector<RowShade> rows;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height stores the top row first, so y counts downwards as on the screen.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, box.left, box.top, SRCCOPY);
    const unsigned* pixels = static_cast<const unsigned*>(bits);
    // The frame is a few pixels wide on every side.
    for (int y = 4; y < h - 4; ++y) {
      RowShade row = {255, 0};
      for (int x = 4; x < w - 4; ++x) {
        unsigned p = pixels[y * w + x];
        // Each pixel is 0x00RRGGBB, weighted 3, 6 and 1 out of 10. Gray 0x808080 gives 128 and
        // counts as dark; 0xF0F0F0 gives 240 and does not.
        int luminance = (static_cast<int>((p >> 16) & 0xff) * 3 + static_cast<int>((p >> 8) & 0xff) * 6 +
                         static_cast<int>(p & 0xff)) / 10;
        if (luminance < row.darkest) row.darkest = luminance;
        if (luminance < 200) ++row.darkCount;
      }
      rows.push_back(row);
    }
    // A bitmap still selected into a device context cannot be deleted, so the earlier one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return rows;
}

}  // namespace

// Opens the first menu and reads its picture from top to bottom: one letter per item, 'e' for dark
// text and 'g' for paler, grayed text, as in "eeg". Separators are left out. Empty if the menu bar
// is not found or the menu does not open.
std::string MenuItemStates(const Session& session, const char* shot) {
  // The menu bar and its first label, found by asking the window what lies
  // under each point of its frame.
  RECT frame;
  GetWindowRect(session.main, &frame);
  LONG barY = -1;
  for (LONG y = frame.top; y < frame.top + 80 && barY < 0; ++y) {
    // WM_NCHITTEST takes screen coordinates. The first hit is the bar's top edge, and 4 pixels
    // further down is well inside it.
    if (SendMessageA(session.main, WM_NCHITTEST, 0, MAKELPARAM(frame.left + 12, y)) == HTMENU) barY = y + 4;
  }
  if (barY < 0) return "";
  HWND popup = nullptr;
  if (!GiveInput("a click on the menu bar to open a menu", 2000, [&](int attempt) {
        if (attempt > 1) CloseMenus(session);
        BringToFront(session.main);
        ClickAt(frame.left + 14, barY);
      }, [&] { return (popup = OpenPopupMenu(session)) != nullptr; })) {
    return "";
  }
  // Drawn when nothing waits to be painted and two reads of the screen
  // agree.
  int width = 0;
  std::vector<RowShade> rows, previous;
  WaitUntil("the menu to be drawn", 3000, [&] {
    if (!Drawn(popup)) return false;
    // The last reading moves to previous and rows is filled anew. On the first pass previous is
    // empty, so at least two readings are needed for a match.
    previous.swap(rows);
    rows = ReadRows(popup, &width);
    bool anyDark = false;
    for (const RowShade& row : rows) anyDark = anyDark || row.darkCount > 0;
    // Two equal readings of a still blank menu do not count as drawn.
    return anyDark && rows == previous;
  });
  if (shot) Shot(shot, popup);
  // From here on only the stored rows are used, so the menu can close.
  CloseMenus(session);
  std::string states;
  size_t y = 0;
  while (y < rows.size()) {
    if (rows[y].darkCount == 0) {
      ++y;
      continue;
    }
    size_t start = y;
    int darkest = 255;
    bool separator = false;
    // An unbroken run of rows with dark pixels is taken as one item; y ends up behind it, so the
    // continue below moves on.
    for (; y < rows.size() && rows[y].darkCount > 0; ++y) {
      if (rows[y].darkest < darkest) darkest = rows[y].darkest;
      // A separator is an etched line across the whole width.
      if (rows[y].darkCount > (width - 8) * 8 / 10) separator = true;
    }
    if (separator || y - start < 3) continue;
    // Black text has a darkest value near 0 and gives 'e'; gray text of 128 gives 'g'.
    states += darkest < 64 ? 'e' : 'g';
  }
  return states;
}

// --- Screenshots -----------------------------------------------------------

void SetShotFolder(const std::string& unixFolder) {
  shotFolder = unixFolder;
  // Numbering starts over with each folder.
  shotNumber = 0;
  MakeFolders(WindowsPath(unixFolder));
}

void Shot(const char* name, HWND window) {
  if (shotFolder.empty() || !window) return;
  RECT box;
  if (!GetWindowRect(window, &box)) return;
  // A few pixels around the frame, clipped to the screen.
  const LONG margin = 6;
  LONG left = box.left - margin < 0 ? 0 : box.left - margin;
  LONG top = box.top - margin < 0 ? 0 : box.top - margin;
  // Measured from the clipped edge: a box from 2 to 102 gives left 0 and width 108, one from 50 to
  // 150 gives left 44 and width 112.
  LONG width = box.right + margin - left, height = box.bottom + margin - top;
  char file[512];
  // The running number keeps the pictures in the order taken, for example "03-main.png".
  snprintf(file, sizeof file, "%s/%02d-%s.png", shotFolder.c_str(), ++shotNumber, name);
  // ImageMagick's import grabs the X screen; Wine starts a Unix program
  // like any other but cannot wait for it, so the picture is written under
  // a temporary name and moved into place when complete.
  char command[2048];
  snprintf(command, sizeof command,
           "/bin/sh -c \"import -window root -crop %ldx%ld+%ld+%ld +repage '%s.part.png' && mv '%s.part.png' '%s'\"",
           width, height, left, top, file, file, file);
  std::string target = WindowsPath(file);
  // An old picture of the same name must go first, as the wait below takes the file's presence as
  // the sign that the new one is complete.
  DeleteFileA(target.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    fprintf(stderr, "no screenshot %s: error %lu\n", name, GetLastError());
    return;
  }
  // The handles are not closed: for a Unix program Wine hands back no
  // process handle and, as the thread handle, a stale value that may name
  // a handle of ours (it was once the cached HKEY_LOCAL_MACHINE).
  WaitUntil(std::string("the screenshot ") + name, 5000, [&] { return FileThere(target); });
}
