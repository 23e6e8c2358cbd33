// The Settings dialog. Both folders change the moment the user picks them;
// OK takes the check box, Escape leaves it as it was. The caller derives the Data
// Files folder again and saves afterwards.
#include <windows.h>

#include <cstring>

#include "app/app_state.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/game_folder.h"
#include "ui/message_box.h"
#include "ui/resource_ids.h"

namespace {

void ShowSettings(HWND dialog) {
  SetDlgItemTextA(dialog, IDC_GAME_FOLDER, app.settings.gameFolder);
  SetDlgItemTextA(dialog, IDC_ZIP_FOLDER, app.settings.zipFolder);
  CheckDlgButton(dialog, IDC_PROMPT_ON_REMOVE, app.settings.header.promptOnRemove ? BST_CHECKED : BST_UNCHECKED);
}

// A game folder whose Data Files folder would not fit is refused, so that
// the game folder and the Data Files folder every command works in stay
// one pair.
void ChangeGameFolder(HWND dialog) {
  char previous[kPathCapacity];
  memcpy(previous, app.settings.gameFolder, sizeof previous);
  if (!AskForGameFolder(dialog)) return;
  char dataFolder[kPathCapacity];
  if (!DataFolderOf(app.settings.gameFolder, dataFolder)) {
    memcpy(app.settings.gameFolder, previous, sizeof previous);
    ShowMessageBox(dialog, "The path of the Data Files folder in that folder would be too long. The game folder was not changed.",
                   "Error");
    return;
  }
  SetDlgItemTextA(dialog, IDC_GAME_FOLDER, app.settings.gameFolder);
}

void ChangeZipFolder(HWND dialog) {
  if (!BrowseForFolder(dialog, "Select default zip file path", app.settings.zipFolder, sizeof app.settings.zipFolder)) return;
  EnsureTrailingBackslash(app.settings.zipFolder, sizeof app.settings.zipFolder);
  SetDlgItemTextA(dialog, IDC_ZIP_FOLDER, app.settings.zipFolder);
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ShowSettings(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_CHANGE_GAME_FOLDER:
          ChangeGameFolder(dialog);
          return TRUE;
        case IDC_CHANGE_ZIP_FOLDER:
          ChangeZipFolder(dialog);
          return TRUE;
        case IDOK:
          app.settings.header.promptOnRemove = IsDlgButtonChecked(dialog, IDC_PROMPT_ON_REMOVE) == BST_CHECKED ? 1 : 0;
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          // Escape, as Cancel would: the check box stays as it was.
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}
