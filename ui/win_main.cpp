// The entry function of Kelva.exe: prepares the process state, creates the
// main window (whose initialisation is the start-up sequence) and runs the
// message loop, with the dialog manager's keyboard handling, until the
// window is destroyed.
#include <windows.h>
#include <commctrl.h>

#include "app/app_state.h"
#include "platform/text.h"
#include "ui/file_dialog.h"
#include "ui/main_window.h"
#include "ui/resource_ids.h"
#include "ui/window_prompts.h"

// Built before WinMain and released after it, pluginDialog first.
static FileDialog zipDialog;
static FileDialog pluginDialog;

namespace {

void ReadSettingsFolder() {
  char* folder = app.settings.settingsFolder;
  DWORD length = GetCurrentDirectoryA(kPathCapacity, folder);
  // A current folder too long for the buffer: an empty settings folder
  // makes the settings file's path relative, which is that same folder.
  if (length == 0 || length >= kPathCapacity) {
    folder[0] = '\0';
    return;
  }
  if (!EnsureTrailingBackslash(folder, kPathCapacity)) folder[0] = '\0';
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  app.instance = instance;
  app.zipDialog = &zipDialog;
  app.pluginDialog = &pluginDialog;
  InitCommonControls();
  InstallWindowPrompts();
  ReadSettingsFolder();
  HWND window = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
  if (!window || !IsWindow(window)) {
    // Start-up found no game folder and destroyed the window, which posted
    // the quit message; without that message the window never existed.
    MSG quit;
    if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int>(quit.wParam);
    return 1;
  }
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_KELVA));
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  MSG message = {};
  // The dialog manager sees every message first, so that Tab, Shift+Tab
  // and the arrow keys move through the main window's controls as in any
  // dialog. The modal dialogs run loops of their own.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
