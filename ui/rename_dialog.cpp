// The Rename dialog: edits app.nameBuffer, which the Rename command filled.
#include <windows.h>

#include "app/app_state.h"
#include "registry/mod_names.h"
#include "ui/dialogs.h"
#include "ui/resource_ids.h"

namespace {

// The name field takes the focus with all its text selected, so that typing
// replaces the old name and the arrow keys edit it. FALSE tells the dialog
// manager that the focus is set.
INT_PTR FocusNameSelected(HWND dialog) {
  HWND edit = GetDlgItem(dialog, IDC_RENAME_EDIT);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK RenameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The limit only stops further typing; a longer name is shown whole.
      SetDlgItemTextA(dialog, IDC_RENAME_EDIT, app.nameBuffer);
      SendDlgItemMessageA(dialog, IDC_RENAME_EDIT, EM_LIMITTEXT, 64, 0);
      return FocusNameSelected(dialog);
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
