// The one AppState and the Data Files folder derived from the game folder.
#include "app/app_state.h"

#include <cstdio>
#include <cstring>

#include "app/text.h"

AppState app;

bool DeriveDataFolder() {
  char folder[kPathCapacity];
  if (!CopyText(folder, sizeof folder, app.gameFolder) || !EnsureTrailingBackslash(folder, sizeof folder)) {
    return false;
  }
  char data[kPathCapacity];
  int length = snprintf(data, sizeof data, "%sData Files\\", folder);
  if (length < 0 || length >= static_cast<int>(sizeof data)) return false;
  memcpy(app.dataFolder, data, static_cast<size_t>(length) + 1);
  return true;
}
