// The shell's folder picker, for the default zip folder.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "ui/dialogs.h"

namespace {

void FreeItemList(LPITEMIDLIST items) {
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    allocator->Free(items);
    allocator->Release();
  }
}

}  // namespace

bool BrowseForFolder(HWND owner, const char* title, char* destination, size_t capacity) {
  char displayName[MAX_PATH];
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = nullptr;
  info.lParam = 0;
  LPITEMIDLIST items = SHBrowseForFolderA(&info);
  if (!items) return false;
  // The picker may give up to MAX_PATH - 1 bytes; the path goes to the
  // destination only when it fits there together with a trailing '\'.
  char path[MAX_PATH] = "";
  bool found = SHGetPathFromIDListA(items, path) != FALSE;
  FreeItemList(items);
  size_t length = strlen(path);
  if (!found || length == 0) return false;
  size_t needed = path[length - 1] == '\\' ? length + 1 : length + 2;
  if (needed > capacity) return false;
  memcpy(destination, path, length + 1);
  return true;
}
