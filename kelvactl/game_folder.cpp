// What the commands that work under the Data Files folder share: the
// folder derived as the window's start-up derives it, and the rules for
// the name of a mod they record, given or taken from a chosen file.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/counted_text.h"
#include "app/messages.h"
#include "app/size_text.h"
#include "kelvactl/commands.h"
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
