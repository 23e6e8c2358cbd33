// The "File Already Exists" dialog (template 108): shows the target path
// and ends with 0 for Keep, 1 for Replace. It has no close box and no
// default button; Escape and Enter do nothing, so one of the two buttons
// must be pressed.
#include <windows.h>

#include "registry/file_exists_dialog_ids.h"

INT_PTR CALLBACK FileExistsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDC_FILE_EXISTS_PATH, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_FILE_EXISTS_KEEP:
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_FILE_EXISTS_REPLACE:
          EndDialog(dialog, 1);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}
