// What the commands that work under the Data Files folder share: the
// folder derived as the window's start-up derives it, and the rules for
// the name of a mod they record, given or taken from a chosen file.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/counted_text.h"
#include "app/messages.h"
#include "app/size_text.h"
#include "kelvactl/commands.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/text.h"
#include "registry/mod_names.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"

bool LoadWithDataFolder() {
  if (!RecordChangeInProgress()) SayInterruptedChange();
  LoadSettings(&app.settings, nullptr);
  return DeriveDataFolder();
}

int RefuseNoGameFolder() {
  return Refuse("no usable game folder is set (kelvactl settings --game-folder DIR)");
}

int RefuseMissingDataFolder() {
  if (FolderExists(app.dataFolder)) return kExitOk;
  // A record from another system (a drive Wine maps elsewhere, a folder
  // since moved): nothing there could be placed or removed.
  std::string host = HostPath(app.dataFolder);
  if (host == app.dataFolder) return Refuse("the Data Files folder %s is not there; nothing was changed", host.c_str());
  // Where it was looked for on this system, in the form of what is printed.
  std::string looked;
  Utf8ToNameBytes(host, &looked);
  return Refuse("the Data Files folder %s is not there (looked for at %s); nothing was changed", app.dataFolder,
                looked.c_str());
}

int ChooseModName(const char* given, const char* path, char* out) {
  ModNameVerdict verdict;
  if (given) {
    verdict = CheckModName(given);
    if (verdict == kModNameEmpty || verdict == kModNameTooLong) {
      return Refuse("a mod name has 1 to %d characters", static_cast<int>(kModNameCapacity - 1));
    }
    if (verdict == kModNameBlank) return Refuse("%s", kNoNameMessage);
    CopyText(out, kModNameCapacity, given);
  } else {
    verdict = ModNameFromFile(path, out);
    if (verdict == kModNameEmpty || verdict == kModNameTooLong || verdict == kModNameBlank) {
      return Refuse("no mod name can be made from '%s'; give one with --name", path);
    }
  }
  if (verdict == kModNameMarked) return Refuse("a mod name cannot begin with '%c'", kTemporaryMark);
  if (verdict == kModNameReserved) return Refuse("'%s' is the name of the base game's own entry", out);
  return kExitOk;
}

void PrintModSummary(const char* verb, const ModRecord& record) {
  char size[64];
  FormatSizeText(record.totalSize, size, sizeof size);
  printf("%s %s: %s, %s\n", verb, record.name, CountedText(record.fileCount, "file", "files").c_str(), size);
}
