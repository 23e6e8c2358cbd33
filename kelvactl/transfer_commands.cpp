// install, remove, archive, scan-archive: the window's transfer commands,
// with the questions asked on the terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/text.h"
#include "archive/archive_mod.h"
#include "archive/install_archive.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal.h"
#include "platform/prompts.h"
#include "plugins/mod_plugins.h"
#include "registry/mod_names.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"

namespace {

void PrintCurrentMod(const char* verb) {
  if (const ModRecord* record = app.registry.Current()) PrintModSummary(verb, *record);
}

// Each entry that was left out, with its reason, then the window's count.
int RefuseSkippedEntries(const InstallReport& report) {
  for (const InstallSkip& skip : report.skipped) {
    if (skip.name.empty()) {
      fprintf(stderr, "kelvactl: the rest of the archive was not read: %s\n", skip.reason.c_str());
    } else {
      fprintf(stderr, "kelvactl: %s was not installed: %s\n", skip.name.c_str(), skip.reason.c_str());
    }
  }
  return Refuse("%d files of the archive could not be installed.", static_cast<int>(report.skipped.size()));
}

}  // namespace

int RunInstall(const Command& self, int argc, char** argv) {
  const char* archivePath = nullptr;
  const char* name = nullptr;
  bool asIs = false, activate = false;
  TerminalAnswers answers;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--name") == 0) {
      if (i + 1 >= argc) return UsageError(self, "--name needs a value");
      name = argv[++i];
    } else if (strcmp(argv[i], "--keep") == 0 || strcmp(argv[i], "--replace") == 0) {
      PresetAnswer answer = argv[i][2] == 'k' ? kAnswerNo : kAnswerYes;
      if (answers.keepOrReplace != kAsk && answers.keepOrReplace != answer) {
        return UsageError(self, "--keep and --replace exclude each other");
      }
      answers.keepOrReplace = answer;
    } else if (strcmp(argv[i], "--as-is") == 0) {
      asIs = true;
    } else if (strcmp(argv[i], "--activate") == 0) {
      activate = true;
    } else if (!archivePath && argv[i][0] != '-') {
      archivePath = argv[i];
    } else {
      return UsageError(self, "unexpected argument '%s'", argv[i]);
    }
  }
  if (!archivePath) return UsageError(self, "expected the archive to install");
  char modName[kModNameCapacity];
  int chosen = ChooseModName(name, archivePath, modName);
  if (chosen != kExitOk) return chosen;
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  // Activating needs Morrowind.ini: without one nothing is installed.
  if (activate) {
    if (int refused = RefuseWithoutMorrowindIni()) return refused;
  }
  // The one yes/no question of an install: files the game would not read.
  answers.yesNo = asIs ? kAnswerYes : kAnswerNo;
  InstallTerminalPrompts(answers);
  InstallReport report;
  switch (InstallArchive(archivePath, modName, &report)) {
    case kInstallNameTaken:
      return Refuse("a mod named '%s' already exists", modName);
    case kInstallUnreadable:
      // The window's sentence, then what the reader could tell of it.
      if (report.unreadable.empty()) return Refuse("The archive could not be read.");
      Refuse("The archive could not be read.");
      return Refuse("%s", report.unreadable.c_str());
    case kInstallNothingInstalled:
      return RefuseSkippedEntries(report);
    case kInstallDeclined:
      return Refuse("None of the files of this archive is in a folder the game reads, such as Meshes or Textures. "
                    "Give --as-is to install it anyway.");
    case kInstallDone:
      break;
  }
  PrintCurrentMod("installed");
  int saved = SaveOrRefuse();
  if (saved != kExitOk) return saved;
  int activated = activate ? ActivateCurrentModsPlugins() : kExitOk;
  if (!report.skipped.empty()) return RefuseSkippedEntries(report);
  return activated;
}

int RunRemove(const Command& self, int argc, char** argv) {
  const char* name = nullptr;
  bool confirmed = false, dryRun = false, json = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--yes") == 0) {
      confirmed = true;
    } else if (strcmp(argv[i], "--dry-run") == 0) {
      dryRun = true;
    } else if (strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (!name) {
      name = argv[i];
    } else {
      return UsageError(self, "unexpected argument '%s'", argv[i]);
    }
  }
  if (!name) return UsageError(self, "expected the name of the mod to remove");
  if (json && !dryRun) return UsageError(self, "--json goes with --dry-run");
  // A dry run changes nothing and, like every command that only reads,
  // waits for no other program.
  if (!dryRun) {
    if (int refused = BeginChange()) return refused;
  }
  bool located = LoadWithDataFolder();
  if (!dryRun) {
    if (int refused = RefuseUnreadRecord()) return refused;
  }
  if (!located) return RefuseNoGameFolder();
  // The master entries are not in the window's list, so no command there
  // can remove them; neither can this one.
  if (IsListedMasterNameExact(name) || !app.registry.SelectMod(name)) {
    return Refuse("no mod is named '%s'", name);
  }
  if (dryRun) return PrintRemovalPlan(name, json);
  if (app.header.promptOnRemove && !confirmed) {
    if (!CanAskOnTerminal()) return Refuse("removal asks for confirmation: give --yes to remove '%s'", name);
    InstallTerminalPrompts(TerminalAnswers());
    if (!AskYesNo(app.mainWindow, "Are you sure you want to remove the selected plugin?", "Remove")) {
      return Refuse("'%s' was not removed", name);
    }
  }
  std::vector<std::string> plugins = PluginsOfMod(*app.registry.Current());
  app.registry.RemoveCurrent(app.dataFolder);
  printf("removed %s\n", name);
  if (int refused = SaveOrRefuse()) return refused;
  return DeactivateRemovedPlugins(plugins);
}

int RunArchive(const Command& self, int argc, char** argv) {
  if (argc != 3) return UsageError(self, "expected the mod's name and the archive to write");
  if (!LoadWithDataFolder()) return RefuseNoGameFolder();
  InstallTerminalPrompts(TerminalAnswers());
  bool written = false;
  if (!ArchiveMod(argv[2], argv[1], &written)) return Refuse("no mod is named '%s'", argv[1]);
  if (!written) return Refuse("The archive could not be written.");
  PrintCurrentMod("archived");
  return kExitOk;
}

int RunScanArchive(const Command& self, int argc, char** argv) {
  if (argc != 3) return UsageError(self, "expected the plugin and the archive to write");
  if (!LoadWithDataFolder()) return RefuseNoGameFolder();
  // The window's temporary entry, which never reaches the settings file.
  char temporaryName[kModNameCapacity];
  if (TemporaryNameFromFile(argv[1], temporaryName) != kModNameOk) {
    return Refuse("no mod name can be made from '%s'", argv[1]);
  }
  InstallTerminalPrompts(TerminalAnswers());
  if (!ScanPlugin(argv[1], temporaryName)) return Refuse("'%s' cannot be read or scanned", argv[1]);
  bool written = false;
  ArchiveMod(argv[2], temporaryName, &written);
  const ModRecord* record = app.registry.Current();
  int files = record ? record->fileCount : 0;
  app.registry.ForgetCurrent();
  if (!written) return Refuse("The archive could not be written.");
  printf("archived %s: %d files\n", ShownModName(temporaryName), files);
  return kExitOk;
}
