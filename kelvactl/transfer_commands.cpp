// install, remove, archive, scan-archive: the window's transfer commands,
// with the questions asked on the terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/messages.h"
#include "app/transaction.h"
#include "archive/archive_mod.h"
#include "archive/install_archive.h"
#include "datafiles/remove.h"
#include "kelvactl/arguments.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal.h"
#include "platform/prompts.h"
#include "registry/mod_names.h"
#include "app/size_text.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"

namespace {

void PrintCurrentMod(const char* verb) {
  if (const ModRecord* record = app.settings.registry.Current()) PrintModSummary(verb, *record);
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
  return Refuse(kEntriesNotInstalledFormat, static_cast<int>(report.skipped.size()));
}

}  // namespace

int RunInstall(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {
      {"--name", true}, {"--keep", false}, {"--replace", false}, {"--as-is", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 1, &arguments)) return bad;
  if (arguments.positional.empty()) return UsageError(self, "expected the archive to install");
  if (arguments.Has("--keep") && arguments.Has("--replace")) {
    return UsageError(self, "--keep and --replace exclude each other");
  }
  const char* archivePath = arguments.positional[0];
  TerminalAnswers answers;
  if (arguments.Has("--keep")) answers.keepOrReplace = kAnswerNo;
  if (arguments.Has("--replace")) answers.keepOrReplace = kAnswerYes;
  char modName[kModNameCapacity];
  int chosen = ChooseModName(arguments.Value("--name"), archivePath, modName);
  if (chosen != kExitOk) return chosen;
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  if (int refused = RefuseMissingDataFolder()) return refused;
  // The one yes/no question of an install: files the game would not read.
  answers.yesNo = arguments.Has("--as-is") ? kAnswerYes : kAnswerNo;
  InstallTerminalPrompts(answers);
  Transaction transaction;
  if (!BeginTransaction(&transaction, kChangeInstall, modName)) return RefuseJournal();
  InstallReport report;
  InstallOutcome outcome = InstallArchive(transaction.workspace, archivePath, modName, &report);
  if (outcome != kInstallDone) AbandonTransaction(&transaction);
  switch (outcome) {
    case kInstallNameTaken:
      return Refuse("a mod named '%s' already exists", modName);
    case kInstallUnreadable:
      // The window's sentence, then what the reader could tell of it.
      if (report.unreadable.empty()) return Refuse("%s", kArchiveUnreadableMessage);
      Refuse("%s", kArchiveUnreadableMessage);
      return Refuse("%s", report.unreadable.c_str());
    case kInstallNoFiles:
      return Refuse("%s", kNoFilesToInstallMessage);
    case kInstallNothingInstalled:
      return RefuseSkippedEntries(report);
    case kInstallDeclined:
      return Refuse("None of the files of this archive is in a folder the game reads, such as Meshes or Textures. "
                    "Give --as-is to install it anyway.");
    case kInstallDone:
      break;
  }
  int files = app.settings.registry.Current()->fileCount;
  char size[64];
  FormatSizeText(app.settings.registry.Current()->totalSize, size, sizeof size);
  if (CommitTransaction(&transaction) == kUndone) return Refuse("%s", kNotSavedNothingChangedMessage);
  printf("installed %s: %d files, %s\n", modName, files, size);
  if (report.skipped.empty()) return kExitOk;
  return RefuseSkippedEntries(report);
}

int RunRemove(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--yes", false}, {"--dry-run", false}, {"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 1, &arguments)) return bad;
  if (arguments.positional.empty()) return UsageError(self, "expected the name of the mod to remove");
  const char* name = arguments.positional[0];
  bool dryRun = arguments.Has("--dry-run");
  if (arguments.Has("--json") && !dryRun) return UsageError(self, "--json goes with --dry-run");
  // A dry run changes nothing and, like every command that only reads,
  // waits for no other program.
  if (!dryRun) {
    if (int refused = BeginChange()) return refused;
  }
  bool located = LoadWithDataFolder();
  if (int refused = dryRun ? RefuseToShowUnreadRecord() : RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  // The master entries are not in the window's list, so no command there
  // can remove them; neither can this one.
  if (IsListedMasterNameExact(name) || !app.settings.registry.SelectMod(name)) {
    return Refuse("no mod is named '%s'", name);
  }
  if (dryRun) return PrintRemovalPlan(name, arguments.Has("--json"));
  if (int refused = RefuseMissingDataFolder()) return refused;
  if (app.settings.header.promptOnRemove && !arguments.Has("--yes")) {
    if (!CanAskOnTerminal()) return Refuse("removal asks for confirmation: give --yes to remove '%s'", name);
    InstallTerminalPrompts(TerminalAnswers());
    if (!AskYesNo(kRemoveQuestion, kRemoveCaption)) return Refuse("'%s' was not removed", name);
  }
  Transaction transaction;
  if (!BeginTransaction(&transaction, kChangeRemoval, name)) return RefuseJournal();
  std::vector<std::string> stayed;
  if (!RemoveCurrent(transaction.workspace, &stayed)) {
    AbandonTransaction(&transaction);
    return Refuse("the Data Files folder's path is too long to remove '%s'", name);
  }
  std::vector<std::string> stayedAfter;
  switch (CommitTransaction(&transaction, &stayedAfter)) {
    case kUndone:
      return Refuse("%s", kNotSavedNothingChangedMessage);
    case kCommittedInPart:
      for (const std::string& path : stayedAfter) stayed.push_back(path.substr(strlen(app.dataFolder)));
      break;
    case kCommitted:
      break;
  }
  if (stayed.empty()) {
    printf("removed %s\n", name);
    return kExitOk;
  }
  for (const std::string& file : stayed) {
    fprintf(stderr, "kelvactl: %s stayed: it could not be deleted (in use, read-only or locked)\n", file.c_str());
  }
  return Refuse("%d files of '%s' could not be deleted; they stay recorded for it", static_cast<int>(stayed.size()),
                name);
}

int RunArchive(const Command& self, int argc, char** argv) {
  if (argc != 3) return UsageError(self, "expected the mod's name and the archive to write");
  bool located = LoadWithDataFolder();
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  InstallTerminalPrompts(TerminalAnswers());
  switch (ArchiveMod(AppWorkspace(), argv[2], argv[1])) {
    case kArchiveNoSuchMod:
      return Refuse("no mod is named '%s'", argv[1]);
    case kArchiveNotWritten:
      return Refuse("%s", kArchiveNotWrittenMessage);
    case kArchiveWritten:
      break;
  }
  PrintCurrentMod("archived");
  return kExitOk;
}

int RunScanArchive(const Command& self, int argc, char** argv) {
  if (argc != 3) return UsageError(self, "expected the plugin and the archive to write");
  // The master entries keep the base game's sounds out of the archive.
  bool located = LoadWithDataFolder();
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  // The window's temporary entry, which never reaches the settings file.
  char temporaryName[kModNameCapacity];
  if (TemporaryNameFromFile(argv[1], temporaryName) != kModNameOk) {
    return Refuse("no mod name can be made from '%s'", argv[1]);
  }
  InstallTerminalPrompts(TerminalAnswers());
  Workspace workspace = AppWorkspace();
  if (!ScanPlugin(workspace, argv[1], temporaryName)) return Refuse("'%s' cannot be read or scanned", argv[1]);
  ArchiveOutcome archived = ArchiveMod(workspace, argv[2], temporaryName);
  const ModRecord* record = app.settings.registry.Current();
  int files = record ? record->fileCount : 0;
  app.settings.registry.ForgetCurrent();
  if (archived != kArchiveWritten) return Refuse("%s", kArchiveNotWrittenMessage);
  printf("archived %s: %d files\n", ShownModName(temporaryName), files);
  return kExitOk;
}
