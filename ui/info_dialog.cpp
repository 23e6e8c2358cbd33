// The Info dialog: the files recorded for the current mod.
#include <windows.h>

#include "app/app_state.h"
#include "ui/dialogs.h"
#include "ui/resource_ids.h"

namespace {

// The list has a horizontal scroll bar; it scrolls only as far as the list
// is told its widest line is.
void FitHorizontalExtent(HWND list) {
  HDC context = GetDC(list);
  if (!context) return;
  // A fresh device context measures in the system font, so the list's own font is selected first;
  // otherwise the widths would not match what is drawn.
  HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  char line[512];
  for (int i = 0; i < count; ++i) {
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXT copies the whole string plus its NUL with no size limit, so a line of 511 bytes
    // just fits and one of 512 is left out of the measuring. LB_ERR is negative and is skipped
    // too.
    if (length < 0 || length >= static_cast<LRESULT>(sizeof line)) continue;
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    SIZE extent;
    if (GetTextExtentPoint32A(context, line, static_cast<int>(length), &extent) && extent.cx > widest) {
      widest = extent.cx;
    }
  }
  SelectObject(context, previous);
  ReleaseDC(list, context);
  SendMessageA(list, LB_SETHORIZONTALEXTENT, widest + 4, 0);
}

void FillInfo(HWND dialog) {
  const ModRecord* mod = app.settings.registry.Current();
  if (!mod) return;
  SetWindowTextA(dialog, mod->name);
  HWND list = GetDlgItem(dialog, IDC_INFO_FILES);
  for (int32_t i = 0; i < mod->fileCount; ++i) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mod->files[i]));
  }
  FitHorizontalExtent(list);
}

}  // namespace

INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      FillInfo(dialog);
      return TRUE;
    case WM_COMMAND:
      // OK, and Escape as Cancel would.
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
      EndDialog(dialog, 0);
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}
