// The Settings dialog. Both folders change the moment the user picks them;
// OK, the only way out, takes the check box. The caller saves afterwards.
#include <windows.h>

#include "app/app_state.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/game_folder.h"
#include "ui/resource_ids.h"

namespace {

void ShowSettings(HWND dialog) {
  SetDlgItemTextA(dialog, IDC_GAME_FOLDER, app.settings.gameFolder);
  SetDlgItemTextA(dialog, IDC_ZIP_FOLDER, app.settings.zipFolder);
  CheckDlgButton(dialog, IDC_PROMPT_ON_REMOVE, app.settings.header.promptOnRemove ? BST_CHECKED : BST_UNCHECKED);
}

void ChangeGameFolder(HWND dialog) {
  if (AskForGameFolder(dialog)) SetDlgItemTextA(dialog, IDC_GAME_FOLDER, app.settings.gameFolder);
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
      }
      return FALSE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}
