// install, options, remove, archive, scan-archive: the window's transfer
// commands, with the questions asked on the terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/counted_text.h"
#include "app/messages.h"
#include "app/transaction.h"
#include "archive/archive_mod.h"
#include "archive/archive_options.h"
#include "archive/install_archive.h"
#include "datafiles/remove.h"
#include "kelvactl/arguments.h"
#include "kelvactl/commands.h"
#include "kelvactl/terminal.h"
#include "platform/prompts.h"
#include "plugins/mod_plugins.h"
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
  return Refuse("%s", EntriesNotInstalledText(static_cast<long long>(report.skipped.size())).c_str());
}

// An archive that could not be listed: protected, or unreadable with what
// the reader could tell of it.
int RefuseArchive(const InstallReport& report) {
  if (report.passwordProtected) return Refuse("%s", kArchiveProtectedMessage);
  if (report.unreadable.empty()) return Refuse("%s", kArchiveUnreadableMessage);
  Refuse("%s", kArchiveUnreadableMessage);
  return Refuse("%s", report.unreadable.c_str());
}

// The refusal, then the options one a line.
int RefuseOptions(const std::vector<std::string>& options, const std::string& refusal) {
  int refused = Refuse("%s", refusal.c_str());
  for (const std::string& option : options) fprintf(stderr, "  %s\n", option.c_str());
  return refused;
}

// The options asked for against those the archive has: none for an
// archive of options names them, one that is not there is refused.
int RefuseChosenOptions(const std::vector<std::string>& options, const std::string& notThere, bool needed) {
  if (needed) {
    return RefuseOptions(options, "the archive holds options: give --option NAME for each to install, in the order "
                                  "to install them, of:");
  }
  if (options.empty()) return Refuse("the archive has no options, so '%s' is not there", notThere.c_str());
  return RefuseOptions(options, "the archive has no option named '" + notThere + "'; it has:");
}

// install --verbose: what the install passed over as no file for the game.
void PrintLeftOut(const InstallReport& report) {
  for (const std::string& name : report.leftOut) printf("left out, not a file the game reads: %s\n", name.c_str());
}

std::vector<std::string> ChosenOptions(const ParsedArguments& arguments) {
  std::vector<std::string> chosen;
  auto given = arguments.given.find("--option");
  if (given != arguments.given.end()) chosen.assign(given->second.begin(), given->second.end());
  return chosen;
}

}  // namespace

int RunInstall(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--name", true},   {"--keep", false},   {"--replace", false},
                                        {"--as-is", false}, {"--option", true},  {"--verbose", false},
                                        {"--activate", false}, {nullptr, false}};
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
  int named = ChooseModName(arguments.Value("--name"), archivePath, modName);
  if (named != kExitOk) return named;
  // The options are judged before anything is written, the journal too;
  // an archive that cannot be listed is said by the install itself.
  std::vector<std::string> chosen = ChosenOptions(arguments);
  std::vector<std::string> options;
  InstallReport listing;
  if (ListArchiveOptions(archivePath, &options, &listing)) {
    const std::string* notThere = OptionNotThere(chosen, options);
    if ((!options.empty() && chosen.empty()) || notThere) {
      return RefuseChosenOptions(options, notThere ? *notThere : "", chosen.empty());
    }
  }
  if (int refused = BeginChange()) return refused;
  bool located = LoadWithDataFolder();
  if (int refused = RefuseUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  if (int refused = RefuseMissingDataFolder()) return refused;
  // Activating needs Morrowind.ini: without one nothing is installed.
  if (arguments.Has("--activate")) {
    if (int refused = RefuseWithoutMorrowindIni()) return refused;
  }
  // The one yes/no question of an install: files the game would not read.
  answers.yesNo = arguments.Has("--as-is") ? kAnswerYes : kAnswerNo;
  InstallTerminalPrompts(answers);
  Transaction transaction;
  if (!BeginTransaction(&transaction, kChangeInstall, modName)) return RefuseJournal();
  InstallReport report;
  InstallOutcome outcome = InstallArchive(transaction.workspace, archivePath, modName, &report, chosen);
  if (outcome != kInstallDone) AbandonTransaction(&transaction);
  bool verbose = arguments.Has("--verbose");
  if (verbose && outcome != kInstallDone) PrintLeftOut(report);
  switch (outcome) {
    case kInstallNameTaken:
      return Refuse("a mod named '%s' already exists", modName);
    case kInstallUnreadable:
    case kInstallProtected:
      // The window's sentence, then what the reader could tell of it.
      return RefuseArchive(report);
    case kInstallNeedsOption:
    case kInstallNoSuchOption:
      return RefuseChosenOptions(report.options, report.optionNotThere, report.optionNeeded);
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
  std::vector<std::string> placed = PluginsOfMod(*app.settings.registry.Current());
  if (CommitTransaction(&transaction) == kUndone) return Refuse("%s", kNotSavedNothingChangedMessage);
  printf("installed %s: %s, %s\n", modName, CountedText(files, "file", "files").c_str(), size);
  if (verbose) PrintLeftOut(report);
  // Morrowind.ini changes only once the install is saved: an install that
  // was undone activates nothing.
  int activated = arguments.Has("--activate") ? ActivatePlacedPlugins(placed) : kExitOk;
  if (!report.skipped.empty()) return RefuseSkippedEntries(report);
  return activated;
}

int RunOptions(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 1, &arguments)) return bad;
  if (arguments.positional.empty()) return UsageError(self, "expected the archive");
  std::vector<std::string> options;
  InstallReport report;
  if (!ListArchiveOptions(arguments.positional[0], &options, &report)) return RefuseArchive(report);
  if (arguments.Has("--json")) {
    printf("[");
    for (size_t i = 0; i < options.size(); ++i) {
      if (i) putchar(',');
      PutJsonString(stdout, options[i].c_str());
    }
    printf("]\n");
    return kExitOk;
  }
  for (const std::string& option : options) printf("%s\n", option.c_str());
  return kExitOk;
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
  // Taken before the mod goes; only those the removal really deleted leave
  // [Game Files], and only once it is saved.
  std::vector<std::string> plugins = PluginsOfMod(*app.settings.registry.Current());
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
    return DeactivateRemovedPlugins(plugins);
  }
  for (const std::string& file : stayed) {
    fprintf(stderr, "kelvactl: %s stayed: it could not be deleted (in use, read-only or locked)\n", file.c_str());
  }
  DeactivateRemovedPlugins(plugins);
  return Refuse(stayed.size() == 1 ? "%s of '%s' could not be deleted; it stays recorded for it"
                                   : "%s of '%s' could not be deleted; they stay recorded for it",
                CountedText(static_cast<long long>(stayed.size()), "file", "files").c_str(), name);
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
  printf("archived %s: %s\n", ShownModName(temporaryName), CountedText(files, "file", "files").c_str());
  return kExitOk;
}
