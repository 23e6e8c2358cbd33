// Folder listings on Windows with FindFirstFileA.
#include <windows.h>

#include <cstring>

#include "platform/folder_listing.h"

// Turns the path into a wildcard search and collects what it yields, while FolderExists asks for
// the attributes of the path itself.
bool ListFolder(const char* path, std::vector<FolderItem>* items) {
  items->clear();
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  // "C:\Mods" and "C:\Mods\" both become "C:\Mods\*"; an empty path becomes "*", the current
  // folder.
  pattern += '*';
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // No match at all, as in an empty drive root without "." entries, counts as an empty folder.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
    items->push_back(FolderItem{found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

bool FolderExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
