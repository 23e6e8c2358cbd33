// scan, masters: the window's Scan plugin command and the master-scan offer
// of its start-up, with the question asked on the terminal.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/text.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal.h"
#include "scan/master_scan.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"

namespace {

const Command& Self(const char* name) { return *FindCommand(name); }

// The settings file, and the Data Files folder derived from its game folder
// as the window's start-up derives it. False when no game folder is set.
bool LoadWithDataFolder() {
  LoadSettings(nullptr);
  if (app.gameFolder[0] == '\0') return false;
  char folder[256];
  if (!CopyText(folder, sizeof folder, app.gameFolder) || !EnsureTrailingBackslash(folder, sizeof folder)) {
    return false;
  }
  int written = snprintf(app.dataFolder, sizeof app.dataFolder, "%sData Files\\", folder);
  return written > 0 && static_cast<size_t>(written) < sizeof app.dataFolder;
}

int RefuseNoGameFolder() {
  return Refuse("no usable game folder is set (kelvactl settings --game-folder DIR)");
}

// The window's mod name for a chosen file: its name after the last
// separator without the last four characters. False when nothing would be
// left or it would not fit.
bool NameFromFile(const char* path, char* out, size_t capacity) {
  const char* part = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') part = p + 1;
  }
  size_t length = strlen(part);
  if (length <= 4 || length - 4 + 1 > capacity) return false;
  memcpy(out, part, length - 4);
  out[length - 4] = '\0';
  return true;
}

bool NameTaken(const char* name) {
  for (int32_t i = 0; i < app.registry.count; ++i) {
    if (EqualsNoCase(app.registry.items[i].name, name)) return true;
  }
  return false;
}

void PrintMod(const char* verb, const ModRecord& record) {
  char size[64];
  FormatSizeText(record.totalSize, size, sizeof size);
  printf("%s %s: %d files, %s\n", verb, record.name, record.fileCount, size);
}

}  // namespace

int RunScan(int argc, char** argv) {
  const Command& self = Self("scan");
  const char* pluginPath = nullptr;
  const char* name = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--name") == 0) {
      if (i + 1 >= argc) return UsageError(self, "--name needs a value");
      name = argv[++i];
    } else if (!pluginPath && argv[i][0] != '-') {
      pluginPath = argv[i];
    } else {
      return UsageError(self, "unexpected argument '%s'", argv[i]);
    }
  }
  if (!pluginPath) return UsageError(self, "expected the plugin to scan");
  char modName[128];
  if (name) {
    if (name[0] == '\0' || !CopyText(modName, sizeof modName, name)) {
      return Refuse("a mod name has 1 to 127 characters");
    }
  } else if (!NameFromFile(pluginPath, modName, sizeof modName)) {
    return Refuse("no mod name can be made from '%s'; give one with --name", pluginPath);
  }
  // A leading '|' marks the window's short-lived Scan & Archive entry; a
  // lasting entry must not look like one.
  if (modName[0] == '|') return Refuse("a mod name cannot begin with '|'");
  if (!LoadWithDataFolder()) return RefuseNoGameFolder();
  if (NameTaken(modName)) return Refuse("a mod named '%s' already exists", modName);
  // "Scanning NAME.esp" must fit the 127 bytes of a title.
  if (strlen(modName) > 127 - strlen("Scanning .esp")) {
    return Refuse("the mod name is too long for a scan: at most %d characters",
                  static_cast<int>(127 - strlen("Scanning .esp")));
  }
  InstallTerminalPrompts(TerminalAnswers());
  if (!ScanPlugin(pluginPath, modName)) return Refuse("the plugin '%s' cannot be read", pluginPath);
  PrintMod("scanned", *app.registry.Current());
  return SaveOrRefuse();
}

int RunMasters(int argc, char** argv) {
  const Command& self = Self("masters");
  TerminalAnswers answers;
  for (int i = 1; i < argc; ++i) {
    PresetAnswer answer = kAsk;
    if (strcmp(argv[i], "--yes") == 0) answer = kAnswerYes;
    if (strcmp(argv[i], "--no") == 0) answer = kAnswerNo;
    if (answer == kAsk) return UsageError(self, "unexpected argument '%s'", argv[i]);
    if (answers.yesNo != kAsk && answers.yesNo != answer) return UsageError(self, "--yes and --no exclude each other");
    answers.yesNo = answer;
  }
  if (!LoadWithDataFolder()) return RefuseNoGameFolder();
  static const char* const kEntries[] = {"Morrowind", "Tribunal", "Bloodmoon"};
  uint8_t* const flags[] = {&app.header.baseScanned, &app.header.tribunalScanned, &app.header.bloodmoonScanned};
  bool existed[3];
  bool due[3];
  for (int m = 0; m < 3; ++m) {
    existed[m] = NameTaken(kEntries[m]);
    due[m] = *flags[m] == 0;
  }
  InstallTerminalPrompts(answers);
  switch (OfferMasterScanWithOutcome()) {
    case kMastersNotDue:
      printf("no master scan is due\n");
      return kExitOk;
    case kMastersDeclined:
      printf("the master files were not scanned; the question comes again next time\n");
      return kExitOk;
    case kMastersNotSaved:
      return Refuse("the settings file could not be written; it is unchanged");
    case kMastersSaved:
      break;
  }
  for (int m = 0; m < 3; ++m) {
    if (!due[m] || *flags[m] == 0) continue;  // not scanned this time
    if (!existed[m] && app.registry.SelectMod(kEntries[m])) {
      PrintMod("scanned", *app.registry.Current());
    } else {
      printf("%s: no entry made (its master cannot be read, or an entry of that name exists)\n", kEntries[m]);
    }
  }
  return kExitOk;
}
