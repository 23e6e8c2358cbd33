// The Rename dialog: edits app.nameBuffer, which the Rename command filled.
#include <windows.h>

#include "app/app_state.h"
#include "registry/mod_names.h"
#include "ui/dialogs.h"
#include "ui/resource_ids.h"

INT_PTR CALLBACK RenameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The limit only stops further typing; a longer name is shown whole.
      SetDlgItemTextA(dialog, IDC_RENAME_EDIT, app.nameBuffer);
      SendDlgItemMessageA(dialog, IDC_RENAME_EDIT, EM_LIMITTEXT, 64, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          GetDlgItemTextA(dialog, IDC_RENAME_EDIT, app.nameBuffer, sizeof app.nameBuffer);
          MarkUserName(app.nameBuffer);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}
