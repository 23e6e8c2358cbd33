// The main window: its start-up sequence, and its messages dispatched to the commands.
#include "ui/main_window.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/text.h"
#include "platform/name_list.h"
#include "scan/master_scan.h"
#include "settings/settings_file.h"
#include "ui/commands.h"
#include "ui/file_dialog.h"
#include "ui/game_folder.h"
#include "ui/message_box.h"
#include "ui/mod_list.h"
#include "ui/plugin_commands.h"
#include "ui/record_guard.h"
#include "ui/resource_ids.h"

namespace {

// A stored folder written by hand may lack its '\'; it gets one here, so
// that what is saved next holds it too.
bool DeriveDataFolderForWindow() {
  return EnsureTrailingBackslash(app.settings.gameFolder, kPathCapacity) && DeriveDataFolder();
}

// Tab visits the list, then the buttons from top to bottom. The dialog
// manager follows the controls' z-order, which starts as the template's
// order; each button is put right after the one before it, starting after
// the list, and the labels keep their places before what they name.
void SetTabOrder(HWND window) {
  static const int kOrder[] = {IDC_MOD_LIST, IDC_INFO, IDC_RENAME, IDC_INSTALL, IDC_ARCHIVE, IDC_REMOVE};
  HWND previous = GetDlgItem(window, kOrder[0]);
  for (size_t i = 1; i < sizeof kOrder / sizeof kOrder[0]; ++i) {
    HWND control = GetDlgItem(window, kOrder[i]);
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control;
  }
}

// Said before the program closes for want of a game folder.
bool NoGameFolder(HWND window) {
  ShowMessageBox(window, "Kelvane needs the Morrowind folder to work, and will now close.", "Kelvane");
  return false;
}

// The start-up sequence. False when no game folder could be had; the
// caller then destroys the window.
bool StartUp(HWND window) {
  NameList list;
  list.listBox = ModListBox(window);
  uint32_t version = 0;
  LoadSettings(&app.settings, &list, &version);
  // A record that is there but cannot be read whole is said at once, and
  // the window goes on with an empty list: every change is refused until
  // the file reads whole again, and the master scan, which saves, is not
  // offered.
  bool recordUnread = app.settings.unreadable;
  if (recordUnread) ShowRecordUnread(window);
  // A file of a later version whose folder came out empty (a damaged file)
  // counts as holding none: an empty game folder would make the Data Files
  // folder relative to wherever the tool was started. So does one whose
  // Data Files folder would not fit.
  if (version <= 0x10000 || app.settings.gameFolder[0] == '\0' || !DeriveDataFolderForWindow()) {
    if (!LocateGameFromRegistry() && !AskForGameFolder(window)) return NoGameFolder(window);
    if (!DeriveDataFolderForWindow()) return NoGameFolder(window);
  }
  FileDialog& zipDialog = *app.zipDialog;
  zipDialog.SetInitialFolder(app.settings.zipFolder);
  zipDialog.SetFilter("Zip files (*.zip),*.zip");
  zipDialog.SetDefaultExtension("zip");
  FileDialog& pluginDialog = *app.pluginDialog;
  pluginDialog.SetInitialFolder(app.dataFolder);
  pluginDialog.SetFilter("Plugin files (*.esp),*.esp");
  if (!recordUnread) {
    RecordChangeInWindow change(window);
    if (change.held && OfferMasterScan(&app.settings, app.dataFolder) == kMastersNotSaved) {
      ShowSaveFailure(window);
    }
  }
  DragAcceptFiles(window, TRUE);
  return true;
}

// Each archive dropped on the window is installed as Install... would,
// one after the other.
// Their names come in Unicode, as the file dialog's do.
void OnDropFiles(HWND window, HDROP drop) {
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::wstring> paths;
  for (UINT i = 0; i < count; ++i) {
    WCHAR path[MAX_PATH];
    UINT length = DragQueryFileW(drop, i, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) paths.push_back(path);
  }
  DragFinish(drop);
  for (const std::wstring& path : paths) DoInstallDropped(window, path);
}

void OnListNotification(HWND window, int code) {
  if (code == LBN_SELCHANGE) UpdateSelectionInfo(window);
  if (code == LBN_DBLCLK) DoInfo(window);
}

BOOL OnCommand(HWND window, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_MOD_LIST: {
      int code = HIWORD(wParam);
      if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
      OnListNotification(window, code);
      return TRUE;
    }
    case IDM_INFO:
    case IDC_INFO:
      DoInfo(window);
      return TRUE;
    case IDM_RENAME:
    case IDC_RENAME:
      DoRename(window);
      return TRUE;
    case IDM_INSTALL:
    case IDC_INSTALL:
      DoInstall(window);
      return TRUE;
    case IDM_SCAN_PLUGIN:
      DoScanPlugin(window);
      return TRUE;
    case IDM_ARCHIVE:
    case IDC_ARCHIVE:
      DoArchive(window);
      return TRUE;
    case IDM_REMOVE:
    case IDC_REMOVE:
      DoRemove(window);
      return TRUE;
    case IDM_PLUGINS:
      DoPlugins(window);
      return TRUE;
    case IDM_EXIT:
      PostMessageA(window, WM_CLOSE, 0, 0);
      return TRUE;
    case IDM_SCAN_AND_ARCHIVE:
      DoScanAndArchive(window);
      return TRUE;
    case IDM_SETTINGS:
      DoSettings(window);
      return TRUE;
    case IDM_ABOUT:
      DoAbout(window);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // From here on the window owns what start-up shows: the master scan's
      // question and its progress window.
      app.mainWindow = window;
      SetTabOrder(window);
      // Nothing to show without a game folder: the destruction posts the
      // quit message and the process ends without writing anything.
      if (!StartUp(window)) DestroyWindow(window);
      return TRUE;
    case WM_COMMAND:
      return OnCommand(window, wParam);
    case WM_DROPFILES:
      OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}
