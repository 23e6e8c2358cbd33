// scan, masters: the window's Scan plugin command and the master-scan offer
// of its start-up, with the question asked on the terminal.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "jobs/background_job.h"
#include "kelvactl/arguments.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal.h"
#include "platform/text.h"
#include "registry/mod_names.h"
#include "scan/master_scan.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"

// Runs a scan of one named plugin or of the base game's master files and reports what was
// recorded. Both commands parse their arguments first, then call BeginChange, then load, so a
// usage error ends before a change is begun. They share the global app state: a scan adds to
// app.settings.registry, and the summary is read back from its current entry. RunScan saves
// through SaveOrRefuse at its end, while RunMasters leaves asking and saving to OfferMasterScan
// and works out afterwards what became of each master. A nonzero result from a helper is returned
// at once as the exit status.
int RunScan(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--name", true}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 1, &arguments)) return bad;
  if (arguments.positional.empty()) return UsageError(self, "expected the plugin to scan");
  const char* pluginPath = arguments.positional[0];
  const char* name = arguments.Value("--name");
  char modName[kModNameCapacity];
  int chosen = ChooseModName(name, pluginPath, modName);
  if (chosen != kExitOk) return chosen;
  // The plugin is recorded as NAME.esp. Under any other name than the
  // file's own, the mod would list a file that is not the one scanned, and
  // its removal would delete whatever stands under that name.
  char ownName[kModNameCapacity];
  // Checked only when --name is given. If the file's own name is Foo, "--name foo" passes because
  // case is ignored, while "--name Bar" is refused, as is a file that yields no name.
  if (name && (ModNameFromFile(pluginPath, ownName) != kModNameOk || !EqualsNoCase(ownName, modName))) {
    return Refuse("the plugin would be recorded as '%s.esp', which is not the file scanned", modName);
  }
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  if (app.settings.registry.NameInUse(modName)) return Refuse("a mod named '%s' already exists", modName);
  // "Scanning NAME.esp" must fit a job's title.
  if (!ScanFitsName(modName)) {
    // What a title holds after its terminator and the 13 fixed characters: a capacity of 64 would
    // leave 50.
    return Refuse("the mod name is too long for a scan: at most %d characters",
                  static_cast<int>(kTitleCapacity - 1 - strlen("Scanning .esp")));
  }
  InstallTerminalPrompts(TerminalAnswers());
  // Returning here skips SaveOrRefuse. On success the scanned entry has to be the current one,
  // since the summary below prints Current().
  if (!ScanPlugin(AppWorkspace(), pluginPath, modName)) return Refuse("the plugin '%s' cannot be read", pluginPath);
  PrintModSummary("scanned", *app.settings.registry.Current());
  return SaveOrRefuse();
}

int RunMasters(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--yes", false}, {"--no", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 0, &arguments)) return bad;
  if (arguments.Has("--yes") && arguments.Has("--no")) return UsageError(self, "--yes and --no exclude each other");
  TerminalAnswers answers;
  if (arguments.Has("--yes")) answers.yesNo = kAnswerYes;
  if (arguments.Has("--no")) answers.yesNo = kAnswerNo;
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  SettingsHeader& header = app.settings.header;
  bool existed[kBaseMasterCount];
  bool due[kBaseMasterCount];
  // Taken before the offer, which changes both the registry and the scanned flags; afterwards a
  // new entry could not be told from an old one.
  for (int m = 0; m < kBaseMasterCount; ++m) {
    existed[m] = app.settings.registry.NameInUse(kBaseMasters[m].entry);
    due[m] = MasterScanDue(header, app.dataFolder, m);
  }
  InstallTerminalPrompts(answers);
  switch (OfferMasterScan(&app.settings, app.dataFolder)) {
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
  int status = kExitOk;
  for (int m = 0; m < kBaseMasterCount; ++m) {
    const char* entry = kBaseMasters[m].entry;
    if (!due[m]) continue;
    // The header is a reference into app.settings, so it shows what the offer did: a flag still 0
    // on a master that was due means its scan failed. The loop goes on, and the refusal stays in
    // status for the end.
    if (*MasterScannedFlag(&header, m) == 0) {
      status = Refuse("%s.esm could not be read; its scan is due again next time", entry);
    } else if (!existed[m] && app.settings.registry.SelectMod(entry)) {
      PrintModSummary("scanned", *app.settings.registry.Current());
    } else {
      printf("%s: no entry made (an entry of that name exists)\n", entry);
    }
  }
  return status;
}
