// What the commands that work under the Data Files folder share: the
// folder derived as the window's start-up derives it, and the rules for
// the name of a mod they record, given or taken from a chosen file.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/text.h"
#include "kelvactl/commands.h"
#include "settings/settings_file.h"

bool LoadWithDataFolder() {
  LoadSettings(nullptr);
  return DeriveDataFolder();
}

int RefuseNoGameFolder() {
  return Refuse("no usable game folder is set (kelvactl settings --game-folder DIR)");
}

bool ModNameFromFile(const char* path, const char* prefix, char* out, size_t capacity) {
  const char* part = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') part = p + 1;
  }
  return ModNameFromFileName(part, prefix, out, capacity);
}

int ChooseModName(const char* given, const char* path, char* out, size_t capacity) {
  if (given) {
    if (given[0] == '\0' || !CopyText(out, capacity, given)) return Refuse("a mod name has 1 to 127 characters");
  } else if (!ModNameFromFile(path, "", out, capacity)) {
    return Refuse("no mod name can be made from '%s'; give one with --name", path);
  }
  if (out[0] == '|') return Refuse("a mod name cannot begin with '|'");
  // A mod under a base-game entry's name would take that entry's place:
  // the master scan could no longer record the game's shared files.
  if (IsMasterName(out)) return Refuse("'%s' is the name of the base game's own entry", out);
  return kExitOk;
}

void PrintModSummary(const char* verb, const ModRecord& record) {
  char size[64];
  FormatSizeText(record.totalSize, size, sizeof size);
  printf("%s %s: %d files, %s\n", verb, record.name, record.fileCount, size);
}
