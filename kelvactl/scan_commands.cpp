// scan, masters: the window's Scan plugin command and the master-scan offer
// of its start-up, with the question asked on the terminal.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/text.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal.h"
#include "registry/mod_names.h"
#include "scan/master_scan.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"

// Both commands follow one order: check the arguments, take the lock with BeginChange, load the
// record, refuse an unread file or missing game folder, install the terminal prompts, and only
// then scan. Wrong arguments are thus reported without waiting for the lock. RunScan records one
// plugin under a name from ChooseModName and saves the record itself. RunMasters leaves scanning
// and saving to OfferMasterScanWithOutcome, then works out what happened by comparing the header
// flags and entry names with those it noted beforehand.
int RunScan(const Command& self, int argc, char** argv) {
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
  char modName[kModNameCapacity];
  int chosen = ChooseModName(name, pluginPath, modName);
  if (chosen != kExitOk) return chosen;
  // The plugin is recorded as NAME.esp. Under any other name than the
  // file's own, the mod would list a file that is not the one scanned, and
  // its removal would delete whatever stands under that name.
  char ownName[kModNameCapacity];
  // Without --name the name came from this same path, so there is nothing to compare. With it,
  // only a difference in case passes: for Foo.esp, "--name foo" is accepted and "--name Bar"
  // refused.
  if (name && (ModNameFromFile(pluginPath, ownName) != kModNameOk || !EqualsNoCase(ownName, modName))) {
    return Refuse("the plugin would be recorded as '%s.esp', which is not the file scanned", modName);
  }
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  // Tested before the game folder, so that an unreadable file is reported as such and not as a
  // folder that was never set.
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  if (app.registry.NameInUse(modName)) return Refuse("a mod named '%s' already exists", modName);
  // "Scanning NAME.esp" must fit the 127 bytes of a title.
  if (!ScanFitsName(modName)) {
    // The fixed text takes 13 characters, which leaves 114 for the name.
    return Refuse("the mod name is too long for a scan: at most %d characters",
                  static_cast<int>(127 - strlen("Scanning .esp")));
  }
  InstallTerminalPrompts(TerminalAnswers());
  if (!ScanPlugin(pluginPath, modName)) return Refuse("the plugin '%s' cannot be read", pluginPath);
  PrintModSummary("scanned", *app.registry.Current());
  return SaveOrRefuse();
}

int RunMasters(const Command& self, int argc, char** argv) {
  TerminalAnswers answers;
  for (int i = 1; i < argc; ++i) {
    PresetAnswer answer = kAsk;
    if (strcmp(argv[i], "--yes") == 0) answer = kAnswerYes;
    if (strcmp(argv[i], "--no") == 0) answer = kAnswerNo;
    if (answer == kAsk) return UsageError(self, "unexpected argument '%s'", argv[i]);
    // Repeating the same answer is accepted; only a differing one is refused.
    if (answers.yesNo != kAsk && answers.yesNo != answer) return UsageError(self, "--yes and --no exclude each other");
    answers.yesNo = answer;
  }
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  static const char* const kEntries[] = {"Morrowind", "Tribunal", "Bloodmoon"};
  // Pointers into the live header, so the same array gives the old values before the offer and the
  // new ones after it.
  uint8_t* const flags[] = {&app.header.baseScanned, &app.header.tribunalScanned, &app.header.bloodmoonScanned};
  bool existed[3];
  bool due[3];
  // Noted before the offer, since the scan can change both the flags and the entries.
  for (int m = 0; m < 3; ++m) {
    existed[m] = app.registry.NameInUse(kEntries[m]);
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
    // A master was scanned in this run only if its flag was 0 before and is nonzero now.
    if (!due[m] || *flags[m] == 0) continue;  // not scanned this time
    // An entry that was there beforehand is not this scan's work, so it gets the other message.
    // SelectMod comes second because Current() must be the entry just found when its summary is
    // printed.
    if (!existed[m] && app.registry.SelectMod(kEntries[m])) {
      PrintModSummary("scanned", *app.registry.Current());
    } else {
      printf("%s: no entry made (its master cannot be read, or an entry of that name exists)\n", kEntries[m]);
    }
  }
  return kExitOk;
}
