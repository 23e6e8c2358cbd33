// Driving the real Kelva.exe from outside, as a user would: starting it,
// finding its windows by caption, pressing their buttons, typing into the
// file dialogs and reading back lists, texts and enabled states. Every wait
// has a time limit, so a window that never comes fails the test instead of
// hanging it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// --- Checks ----------------------------------------------------------------
// A failed check is printed with its line and counted; the scenario goes
// on. REQUIRE ends the scenario (returns from the calling function).
void RecordFailure(const char* file, int line, const std::string& what);
int FailureCount();
#define CHECK(condition)                                         \
  do {                                                           \
    if (!(condition)) RecordFailure(__FILE__, __LINE__, #condition); \
  } while (0)
#define CHECK_EQ(expected, actual)                                                         \
  do {                                                                                     \
    auto e2eExpected = (expected);                                                         \
    auto e2eActual = (actual);                                                             \
    if (!(e2eExpected == e2eActual))                                                       \
      RecordFailure(__FILE__, __LINE__,                                                    \
                    std::string(#actual) + " is " + Show(e2eActual) + ", expected " + Show(e2eExpected)); \
  } while (0)
#define REQUIRE(condition)                                       \
  do {                                                           \
    if (!(condition)) {                                          \
      RecordFailure(__FILE__, __LINE__, #condition);             \
      return;                                                    \
    }                                                            \
  } while (0)

std::string Show(const std::string& value);
std::string Show(const char* value);
std::string Show(const std::vector<std::string>& value);
std::string Show(const std::vector<bool>& value);
std::string Show(long long value);
inline std::string Show(int value) { return Show(static_cast<long long>(value)); }
inline std::string Show(unsigned value) { return Show(static_cast<long long>(value)); }
inline std::string Show(unsigned long value) { return Show(static_cast<long long>(value)); }
inline std::string Show(long value) { return Show(static_cast<long long>(value)); }
inline std::string Show(bool value) { return value ? "true" : "false"; }

// --- Paths -----------------------------------------------------------------
// A Unix path from the build ("/work/x") as the Windows side spells it
// ("Z:\work\x").
std::string WindowsPath(const std::string& unixPath);
// Folders and files for the scenarios; paths use '\'.
bool MakeFolders(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool ReadFileBytes(const std::string& path, std::string* bytes);
bool FileThere(const std::string& path);
bool FolderThere(const std::string& path);
// Removes a folder and everything in it.
void RemoveTree(const std::string& path);

// --- Waiting ---------------------------------------------------------------
// Nothing waits for a fixed time: every wait polls the condition it stands
// for and gives up after its limit, printing what it waited for, so that a
// slow machine only waits longer and a program that never gets there fails
// with the reason.
bool WaitUntil(const std::string& what, DWORD milliseconds, const std::function<bool()>& condition);
// Gives `input` (keys, a click) and waits for `done`, its effect; gives it
// again, up to three times, when nothing happened within `milliseconds`.
// Under Wine a focus change that the X server reports late, just after a
// dialog closed, can cancel what the input started (a menu opening, a click
// on a close box), however long the input waited for the window first.
bool GiveInput(const std::string& what, DWORD milliseconds, const std::function<void(int attempt)>& input,
               const std::function<bool()>& done);

// --- The program -----------------------------------------------------------
struct Session {
  PROCESS_INFORMATION process = {};
  DWORD processId = 0;
  HWND main = nullptr;
};

// Starts Kelva.exe with `folder` as its current folder (its settings
// folder).
bool StartKelva(const std::string& folder, Session* session);
// Waits for the program to end; false when it is still running after
// `milliseconds`.
bool WaitForExit(Session& session, DWORD milliseconds, DWORD* exitCode);
// Ends the program when a scenario gave up on it.
void StopKelva(Session& session);

// --- Windows ---------------------------------------------------------------
// The first visible top-level window of the session's process whose caption
// is exactly `caption`, once it and its controls have drawn themselves;
// null when none came within `milliseconds`.
HWND WaitForWindow(const Session& session, const char* caption, DWORD milliseconds = 10000);
// Whether such a window is there right now.
HWND FindProcessWindow(const Session& session, const char* caption);
// Waits until the window is gone.
bool WaitUntilGone(HWND window, DWORD milliseconds = 10000);
// The visible windows of the program besides its main window (an open menu
// is not counted).
int OtherWindows(const Session& session);
// A background job's progress window with this caption: waits for it to
// come (it stays up a quarter of a second at least), saves its picture when
// `shot` is given, and waits for it to go.
bool WaitForJob(const Session& session, const char* caption, const char* shot = nullptr);
// Waits until the thread of `list` (a list box) has handled every message
// posted to its windows before the call: a marker posted after them, a
// horizontal extent the list never uses (it has no horizontal scroll bar),
// is read back. A posted command or click has then had its effect up to its
// first wait for input; a modal window it opens may not be shown yet, but
// its owner is already disabled.
bool WaitUntilHandled(HWND list, DWORD milliseconds = 10000);
// Waits until a command has run to its end: what was posted to the program
// handled, the main window enabled and no other window of the program.
bool WaitUntilSettled(const Session& session, DWORD milliseconds = 15000);
// Waits until the program's window thread has no menu open.
bool WaitUntilNoMenu(const Session& session, DWORD milliseconds = 3000);
// Escape twice (an open menu, then the menu bar), then waits for no menu.
void CloseMenus(const Session& session);

std::string WindowText(HWND window);
std::string ItemText(HWND dialog, int id);
bool ItemEnabled(HWND dialog, int id);
// Every static text of a dialog, joined with '\n' (a message box's text).
std::string StaticTexts(HWND dialog);
std::vector<std::string> ListItems(HWND list);
int ListSelection(HWND list);
// A list view's item texts, read through a buffer in the list's own
// process (list view messages carry pointers, which no process boundary
// translates), and whether each item's check box is checked.
std::vector<std::string> ListViewItems(HWND list);
std::vector<bool> ListViewChecks(HWND list);
int ListViewSelection(HWND list);

// Presses a button as a click would (BM_CLICK, posted).
void PressButton(HWND dialog, int id);
// Sends WM_COMMAND `id` to a dialog, as Escape (IDCANCEL) or Enter (IDOK)
// do, and returns once the dialog's thread has handled it; false when it
// was not handled within the limit.
bool SendCommand(HWND dialog, int id, DWORD milliseconds = 5000);
// A menu command as choosing the item sends it.
void PostCommand(HWND window, int id);
// A click, or a double click, on a list box's item; returns once the list's
// thread has handled it.
void ClickListItem(HWND list, int index, bool doubleClick = false);
// A left click of the mouse at a point of the screen.
void ClickAt(LONG x, LONG y);
// Makes the window the one that takes the keyboard, and waits until it is:
// in front, enabled, active and holding the focus.
bool BringToFront(HWND window);
// Types into an edit control, replacing what it holds.
void SetItemText(HWND dialog, int id, const std::string& text);
// Alt, the menu's mnemonic, then the item's mnemonic, through the keyboard
// input of the window system; returns once the menu has closed again.
void PressMenuKeys(const Session& session, char menuKey, char itemKey);
void PressKey(WORD virtualKey);

// Opens the menu bar's first popup with a mouse click, reads how its items are drawn and closes it again: one letter per
// item, separators left out, 'e' for an item drawn as available and 'g' for
// one drawn grayed. Menus cannot be asked across processes, so the screen
// is what tells. Empty when no popup came.
std::string MenuItemStates(const Session& session, const char* shot = nullptr);

// The open or save dialog with this caption: the file name box's text,
// then confirming `path` in it. False when the dialog never came or did not
// close.
bool ChooseInFileDialog(const Session& session, const char* caption, const std::string& path,
                        std::string* proposedName = nullptr, const char* shot = nullptr);
// The same with a path typed in full Unicode, as a user of any language types it.
bool ChooseInFileDialogW(const Session& session, const char* caption, const std::wstring& path,
                         const char* shot = nullptr);
bool CancelFileDialog(const Session& session, const char* caption, const char* shot = nullptr);
// Answers the message box with this caption: checks its text, then presses
// `button` (IDOK, IDYES, IDNO).
bool AnswerMessageBox(const Session& session, const char* caption, const char* text, int button,
                      const char* shot = nullptr);

// --- Screenshots -----------------------------------------------------------
// Saves the window's part of the screen as <shots>/<name>.png.
void SetShotFolder(const std::string& unixFolder);
void Shot(const char* name, HWND window);
