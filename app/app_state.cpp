// The one AppState, the Data Files folder derived from the game folder, and
// the workspace the front ends hand the core.
#include "app/app_state.h"

#include <cstdio>
#include <cstring>

#include "platform/text.h"

AppState app;

bool DataFolderOf(const char* gameFolder, char* out) {
  char folder[kPathCapacity];
  if (!CopyText(folder, sizeof folder, gameFolder) || !EnsureTrailingBackslash(folder, sizeof folder)) {
    return false;
  }
  char data[kPathCapacity];
  int length = snprintf(data, sizeof data, "%sData Files\\", folder);
  if (length < 0 || length >= static_cast<int>(sizeof data)) return false;
  memcpy(out, data, static_cast<size_t>(length) + 1);
  return true;
}

bool DeriveDataFolder() { return DataFolderOf(app.settings.gameFolder, app.dataFolder); }

Workspace AppWorkspace() {
  Workspace workspace;
  workspace.registry = &app.settings.registry;
  workspace.kept = &app.settings.kept;
  workspace.dataFolder = app.dataFolder;
  return workspace;
}
