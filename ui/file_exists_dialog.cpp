// The "File Already Exists" dialog (template 108): shows the target path
// and ends with the KeepOrReplaceChoice of the button pressed. It has no
// close box and no default button; Escape keeps the file, Enter does
// nothing unless a button has the focus.
#include "ui/file_exists_dialog.h"

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "platform/ascii_case.h"
#include "platform/prompts.h"
#include "ui/file_exists_dialog_ids.h"

namespace {

const char kDataFiles[] = "Data Files\\";

// True when the control's font draws `text` on one line within the
// control's width.
bool FitsOnOneLine(HWND control, const char* text) {
  RECT box;
  GetClientRect(control, &box);
  HDC dc = GetDC(control);
  if (!dc) return true;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
  HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
  RECT needed = {0, 0, 0, 0};
  DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (before) SelectObject(dc, before);
  ReleaseDC(control, dc);
  return needed.right <= box.right;
}

// Where the Data Files folder's own name begins in a path below it; null
// for a path elsewhere.
const char* FromDataFiles(const char* path) {
  size_t folderLength = strlen(app.dataFolder);
  size_t nameLength = sizeof kDataFiles - 1;
  if (folderLength < nameLength || strlen(path) <= folderLength) return nullptr;
  if (!EqualsNoCaseN(path, app.dataFolder, folderLength)) return nullptr;
  if (!EqualsNoCaseN(path + folderLength - nameLength, kDataFiles, nameLength)) return nullptr;
  return path + folderLength - nameLength;
}

// The whole path when it fits. Otherwise the path ellipsis would cut its
// middle, which is exactly where the folder that tells one texture from
// another stands, so the game folder gives way instead: "...\Data Files\"
// and the rest, cut by the ellipsis only when even that is too long.
void ShowTargetPath(HWND dialog, const char* path) {
  HWND control = GetDlgItem(dialog, IDC_FILE_EXISTS_PATH);
  const char* tail = FromDataFiles(path);
  if (!tail || FitsOnOneLine(control, path)) {
    SetWindowTextA(control, path);
    return;
  }
  std::string shown = std::string("...\\") + tail;
  SetWindowTextA(control, shown.c_str());
}

INT_PTR CALLBACK FileExistsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ShowTargetPath(dialog, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_FILE_EXISTS_KEEP:
        case IDCANCEL:
          EndDialog(dialog, kKeepFile);
          return TRUE;
        case IDC_FILE_EXISTS_REPLACE:
          EndDialog(dialog, kReplaceFile);
          return TRUE;
        case IDC_FILE_EXISTS_KEEP_ALL:
          EndDialog(dialog, kKeepAllFiles);
          return TRUE;
        case IDC_FILE_EXISTS_REPLACE_ALL:
          EndDialog(dialog, kReplaceAllFiles);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int AskFileExists(HWND owner, const char* targetPath) {
  return static_cast<int>(DialogBoxParamA(static_cast<HINSTANCE>(app.instance), MAKEINTRESOURCEA(IDD_FILE_EXISTS),
                                          owner, FileExistsDialogProc, reinterpret_cast<LPARAM>(targetPath)));
}
