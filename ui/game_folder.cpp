// Finding the game folder, from the game's registry value or from the user.
#include "ui/game_folder.h"

#include <cstring>

#include "app/app_state.h"
#include "platform/text.h"
#include "platform/paths.h"
#include "ui/file_dialog.h"

bool TakeRegistryPath(char* value, DWORD size) {
  const DWORD capacity = kPathCapacity;
  if (size == 0 || size > capacity) return false;
  // The value's type is not asked for: a string stored without its
  // terminator is ended here, unless it fills the whole buffer.
  if (!memchr(value, '\0', size)) {
    if (size == capacity) return false;
    value[size] = '\0';
  }
  return EnsureTrailingBackslash(value, capacity);
}

bool LocateGameFromRegistry() {
  HKEY software, maker, game;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software) != ERROR_SUCCESS) return false;
  if (RegOpenKeyExA(software, "Bethesda Softworks", 0, KEY_READ, &maker) != ERROR_SUCCESS) {
    RegCloseKey(software);
    return false;
  }
  if (RegOpenKeyExA(maker, "Morrowind", 0, KEY_READ, &game) != ERROR_SUCCESS) {
    RegCloseKey(maker);
    RegCloseKey(software);
    return false;
  }
  // Read into a buffer of our own so that a failed or unusable value never
  // reaches gameFolder.
  char value[kPathCapacity];
  DWORD size = sizeof value;
  LONG status = RegQueryValueExA(game, "Installed Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(game);
  RegCloseKey(maker);
  RegCloseKey(software);
  if (status != ERROR_SUCCESS || !TakeRegistryPath(value, size)) return false;
  memcpy(app.settings.gameFolder, value, strlen(value) + 1);
  return true;
}

bool AskForGameFolder(HWND owner) {
  FileDialog dialog;
  dialog.SetInitialFolder(".");
  dialog.SetFilter("Morrowind.exe,morrowind.exe");
  if (!dialog.Run(static_cast<HINSTANCE>(app.instance), owner, "Locate Morrowind.exe...", kOpenFlags, 0)) {
    return false;
  }
  char folder[kPathCapacity];
  if (!CopyText(folder, sizeof folder, dialog.CurrentPath())) return false;
  char* separator = strrchr(folder, '\\');
  if (!separator) return false;
  separator[1] = '\0';
  memcpy(app.settings.gameFolder, folder, strlen(folder) + 1);
  return true;
}
