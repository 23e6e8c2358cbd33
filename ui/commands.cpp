// The main window's commands. Each keeps the list and the registry in
// step: a string is added only after the registry took the entry and is
// deleted together with it.
#include "ui/commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/counted_text.h"
#include "app/messages.h"
#include "app/transaction.h"
#include "archive/archive_mod.h"
#include "archive/install_archive.h"
#include "datafiles/remove.h"
#include "plugins/mod_plugins.h"
#include "registry/mod_names.h"
#include "registry/name_verdicts.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"
#include "store/rename_mod.h"
#include "ui/ansi_path.h"
#include "ui/dialogs.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"
#include "ui/mod_list.h"
#include "ui/options_dialog.h"
#include "ui/plugin_commands.h"
#include "ui/record_guard.h"
#include "ui/resource_ids.h"

namespace {

HINSTANCE Instance() { return static_cast<HINSTANCE>(app.instance); }

// Install reads every kind of archive; Archive writes zip alone.
const char kModArchiveFilter[] = "Mod archives (*.zip;*.7z;*.rar),*.zip;*.7z;*.rar,Zip files (*.zip),*.zip";
const char kZipFilter[] = "Zip files (*.zip),*.zip";

INT_PTR ShowDialog(HWND window, int templateId, DLGPROC procedure) {
  return DialogBoxParamA(Instance(), MAKEINTRESOURCEA(templateId), window, procedure, 0);
}

// The selected mod made current by its listed name. Every command that
// acts on the current mod goes through here rather than trusting that the
// last UpdateSelectionInfo still holds: removing the wrong mod loses files.
bool SelectListedMod(HWND window, int* index, std::string* name) {
  return ReadSelectedName(window, index, name) && app.settings.registry.SelectMod(name->c_str());
}

// Proposes "<name>.zip" to the save dialog, or nothing when it does not fit.
void ProposeArchiveName(const char* name) {
  FileDialog& dialog = *app.zipDialog;
  int length = snprintf(dialog.fileName, sizeof dialog.fileName, "%s.zip", name);
  if (length < 0 || length >= static_cast<int>(sizeof dialog.fileName)) dialog.fileName[0] = '\0';
}

// The list always holds the name, so only an archive that could not be
// written whole is said.
void ArchiveTo(HWND window, const char* path, const char* modName) {
  if (ArchiveMod(AppWorkspace(), path, modName) == kArchiveNotWritten) {
    ShowMessageBox(window, kArchiveNotWrittenMessage, "Error");
  }
}

// Says why the name made from a chosen file cannot be a new mod's; true
// when it can. A file that leaves nothing of a name (".zip") is passed
// over without a word, as it always was.
bool AcceptNewModName(HWND window, ModNameVerdict verdict, const char* name) {
  if (verdict == kModNameOk && app.settings.registry.NameInUse(name)) verdict = kModNameInUse;
  switch (verdict) {
    case kModNameOk:
      return true;
    case kModNameTooLong:
      ShowMessageBox(window, kFileNameTooLongMessage, "Error");
      return false;
    // A base game entry's name counts as in use even before the master
    // scan has made the entry; the mark is the temporary entry's own.
    case kModNameInUse:
    case kModNameReserved:
    case kModNameMarked:
      ShowMessageBox(window, kNameTakenMessage, "Error");
      return false;
    case kModNameEmpty:
    case kModNameBlank:
      return false;
  }
  return false;
}

// Says why a chosen file whose path or name the system's code page cannot
// hold is not taken (`what`: "archive", "plugin"; `advice` says what to
// do); true when it can be. A path the code page cannot hold is taken in
// its short form when there is one (ui/ansi_path.h); the name is what a
// mod is named after.
bool AcceptChosenFile(HWND window, AnsiPathForm form, bool nameWritable, const char* what, const char* advice,
                      const char* caption) {
  const char* part = form == kPathUnwritable ? "path" : !nameWritable ? "name" : nullptr;
  if (!part) return true;
  char text[256];
  snprintf(text, sizeof text, "The %s's %s has characters that the system's code page (%u) cannot hold. %s", what,
           part, GetACP(), advice);
  ShowMessageBox(window, text, caption);
  return false;
}

bool AcceptChosenArchive(HWND window, AnsiPathForm form, bool nameWritable) {
  return AcceptChosenFile(window, form, nameWritable, "archive",
                          form == kPathUnwritable ? "Move or rename the archive to install it."
                                                  : "Rename the archive to install it.",
                          "Install");
}

bool AcceptChosenPlugin(HWND window, const FileDialog& dialog) {
  return AcceptChosenFile(window, dialog.resultForm, dialog.ChosenNameWritable(), "plugin",
                          dialog.resultForm == kPathUnwritable ? "Move or rename the plugin to scan it."
                                                               : "Rename the plugin to scan it.",
                          "Scan");
}

// An archive to write needs its path only; its name is the user's to give.
bool AcceptArchiveToWrite(HWND window, const FileDialog& dialog) {
  return AcceptChosenFile(window, dialog.resultForm, true, "archive", "Choose another name or folder for it.",
                          "Error");
}

// A scan also puts the name into texts of its own, which must fit.
ModNameVerdict ForScan(ModNameVerdict verdict, const char* name) {
  return verdict == kModNameOk && !ScanFitsName(name) ? kModNameTooLong : verdict;
}

// The list shows a new mod only once the record holding it is saved.
void SaveAndAddToList(HWND window, const char* name) {
  if (SaveRecord(window)) AddListedName(window, name);
}

const char kJournalFailed[] = "The journal of the change (Kelva.jnl) could not be written, so nothing was changed.";

bool BeginInWindow(HWND window, Transaction* transaction, ChangeKind kind, const char* modName) {
  if (BeginTransaction(transaction, kind, modName)) return true;
  ShowMessageBox(window, kJournalFailed, "Error");
  return false;
}

// Commits the change; when its save failed everything was undone, which the
// user is told, and the list shows the record as it is saved.
CommitOutcome CommitInWindow(HWND window, Transaction* transaction, std::vector<std::string>* stayed = nullptr) {
  CommitOutcome outcome = CommitTransaction(transaction, stayed);
  if (outcome == kUndone) ShowSaveFailure(window);
  return outcome;
}

// At most this many files are named in a message box, then how many more.
const size_t kShown = 10;

// The files a removal could not delete, which stay listed for their mod.
void ShowStayedFiles(HWND window, const char* modName, const std::vector<std::string>& stayed) {
  std::string text = stayed.size() == 1 ? std::string("This file of ") + modName +
                                              " could not be deleted (in use, read-only or locked) and stays listed for it:"
                                        : std::string("These files of ") + modName +
                                              " could not be deleted (in use, read-only or locked) and stay listed for it:";
  for (size_t i = 0; i < stayed.size() && i < kShown; ++i) text += "\n" + stayed[i];
  if (stayed.size() > kShown) text += "\nand " + std::to_string(stayed.size() - kShown) + " more";
  ShowMessageBox(window, text.c_str(), "Remove");
}

// The entries an install left out, the first ones named with why.
void ShowSkippedEntries(HWND window, const std::vector<InstallSkip>& skipped) {
  std::string text = EntriesNotInstalledText(static_cast<long long>(skipped.size())) + "\n";
  for (size_t i = 0; i < skipped.size() && i < kShown; ++i) {
    const InstallSkip& skip = skipped[i];
    text += "\n" + (skip.name.empty() ? std::string("The rest of the archive") : skip.name) + ": " + skip.reason;
  }
  if (skipped.size() > kShown) text += "\nand " + std::to_string(skipped.size() - kShown) + " more";
  ShowMessageBox(window, text.c_str(), "Install");
}

// For an archive of options, which to install: asked before the change
// begins, so that no other program waits on the choosing, and after the
// name is judged, so that a name in use is said first. True to go on,
// with `chosen` empty for an archive without options (or one that cannot
// be listed, which the install says).
bool ChooseOptions(HWND window, const char* path, std::vector<std::string>* chosen) {
  std::vector<std::string> options;
  InstallReport listing;
  if (!ListArchiveOptions(path, &options, &listing) || options.empty()) return true;
  char name[kModNameCapacity];
  if (!RefreshRecordIfChanged(window) || !AcceptNewModName(window, ModNameFromFile(path, name), name)) return false;
  return AskForOptions(window, options, chosen);
}

}  // namespace

void DoInfo(HWND window) {
  int index;
  std::string name;
  if (!RefreshRecordIfChanged(window) || !SelectListedMod(window, &index, &name)) return;
  ShowDialog(window, IDD_INFO, InfoDialogProc);
}

void DoRename(HWND window) {
  int index;
  std::string name;
  if (!SelectListedMod(window, &index, &name)) return;
  // Names from the user fit the buffer; one from a hand-made settings file
  // may not, and the dialog then offers it cut to what fits.
  snprintf(app.nameBuffer, sizeof app.nameBuffer, "%s", name.c_str());
  if (ShowDialog(window, IDD_RENAME, RenameDialogProc) != 1) return;
  // The lock comes after the dialog, so that no other program waits on the
  // user's typing; a reload may have taken the mod away meanwhile.
  RecordChangeInWindow change(window);
  if (!change.held || !SelectListedMod(window, &index, &name)) return;
  // An empty or blank name would be a row that shows nothing; a base game
  // entry's name counts as in use even before the master scan has made the
  // entry.
  ModNameVerdict verdict = CheckNewNameOfCurrent(app.settings.registry, app.nameBuffer);
  if (verdict == kModNameEmpty || verdict == kModNameBlank) {
    ShowMessageBox(window, kNoNameMessage, "Error");
    return;
  }
  if (verdict != kModNameOk) {
    ShowMessageBox(window, kNameTakenMessage, "Error");
    return;
  }
  // The store's index names the mod too: the two change as one.
  Transaction transaction;
  if (!BeginInWindow(window, &transaction, kChangeStoreOnly, name.c_str())) return;
  if (!RenameCurrentMod(app.settings.registry, &app.settings.kept, app.nameBuffer)) {
    AbandonTransaction(&transaction);
    ShowMessageBox(window, kNameTakenMessage, "Error");
    return;
  }
  if (CommitInWindow(window, &transaction) != kUndone) ReplaceListedName(window, index, app.nameBuffer);
}

void DoInstall(HWND window) {
  FileDialog& dialog = *app.zipDialog;
  dialog.SetFilter(kModArchiveFilter);
  if (!dialog.Run(Instance(), window, "Install Plugin...", kOpenFlags, 0)) return;
  if (!AcceptChosenArchive(window, dialog.resultForm, dialog.ChosenNameWritable())) return;
  DoInstallOf(window, dialog.CurrentPath(), dialog.ChosenFileName());
}

namespace {

// The install under its change of the record, of the options `chosen`
// (none for an archive without options); the mod's name comes from the
// archive's own name `fileName` (the path may be its short form); `placed`
// receives the plugins the new mod placed, for the question that follows
// once the lock is let go.
void InstallUnderLock(HWND window, const char* path, const char* fileName, const std::vector<std::string>& chosen,
                      char* name, std::vector<std::string>* placed) {
  // The name is judged on the record as it is once the change has begun.
  RecordChangeInWindow change(window);
  if (!change.held) return;
  if (!AcceptNewModName(window, ModNameFromFile(fileName, name), name)) return;
  Transaction transaction;
  if (!BeginInWindow(window, &transaction, kChangeInstall, name)) return;
  InstallReport report;
  InstallOutcome outcome = InstallArchive(transaction.workspace, path, name, &report, chosen);
  if (outcome != kInstallDone) AbandonTransaction(&transaction);
  switch (outcome) {
    case kInstallNameTaken:
    case kInstallDeclined:
      return;
    case kInstallUnreadable:
      ShowMessageBox(window, kArchiveUnreadableMessage, "Error");
      return;
    case kInstallProtected:
      ShowMessageBox(window, kArchiveProtectedMessage, "Error");
      return;
    case kInstallNeedsOption:
    case kInstallNoSuchOption:
      // Its options were not those chosen from a moment ago.
      ShowMessageBox(window, "The archive changed while it was installed.", "Error");
      return;
    case kInstallNoFiles:
      ShowMessageBox(window, kNoFilesToInstallMessage, "Install");
      return;
    case kInstallNothingInstalled:
      break;
    case kInstallDone: {
      // The list shows the mod only once the record holding it is saved,
      // and only a saved install offers its plugins.
      std::vector<std::string> plugins = PluginsOfMod(*app.settings.registry.Current());
      if (CommitInWindow(window, &transaction) == kUndone) return;
      AddListedName(window, name);
      *placed = plugins;
      break;
    }
  }
  if (!report.skipped.empty()) ShowSkippedEntries(window, report.skipped);
}

}  // namespace

void DoInstallDropped(HWND window, const std::wstring& path) {
  AnsiPath taken = AnsiPathOf(path);
  if (!AcceptChosenArchive(window, taken.form, taken.nameWritable)) return;
  DoInstallOf(window, taken.path.c_str(), taken.name.c_str());
}

void DoInstallOf(HWND window, const char* path, const char* fileName) {
  std::vector<std::string> chosen;
  if (!ChooseOptions(window, path, &chosen)) return;
  char name[kModNameCapacity] = "";
  std::vector<std::string> placed;
  InstallUnderLock(window, path, fileName, chosen, name, &placed);
  if (!placed.empty()) OfferToActivate(window, name, placed);
}

void DoScanPlugin(HWND window) {
  FileDialog& dialog = *app.pluginDialog;
  if (!dialog.Run(Instance(), window, "Scan Plugin...", kOpenFlags, 0) || !AcceptChosenPlugin(window, dialog)) return;
  RecordChangeInWindow change(window);
  if (!change.held) return;
  char name[kModNameCapacity];
  if (!AcceptNewModName(window, ForScan(ModNameFromFile(dialog.ChosenFileName(), name), name), name)) return;
  if (!ScanPlugin(AppWorkspace(), dialog.CurrentPath(), name)) return;
  SaveAndAddToList(window, name);
}

void DoArchive(HWND window) {
  int index;
  std::string name;
  if (!RefreshRecordIfChanged(window) || !ReadSelectedName(window, &index, &name)) return;
  ProposeArchiveName(name.c_str());
  FileDialog& dialog = *app.zipDialog;
  dialog.SetFilter(kZipFilter);
  if (!dialog.Run(Instance(), window, "Archive Plugin...", kSaveFlags, 1) || !AcceptArchiveToWrite(window, dialog)) {
    return;
  }
  ArchiveTo(window, dialog.CurrentPath(), name.c_str());
}

void DoRemove(HWND window) {
  int index;
  std::string name;
  if (!ReadSelectedName(window, &index, &name)) return;
  if (app.settings.header.promptOnRemove && !AskYesNoBox(window, kRemoveQuestion, kRemoveCaption)) return;
  RecordChangeInWindow change(window);
  if (!change.held || !SelectListedMod(window, &index, &name)) return;
  // Taken before the mod goes; only those the removal really deleted leave
  // [Game Files], and only once it is saved.
  std::vector<std::string> plugins = PluginsOfMod(*app.settings.registry.Current());
  Transaction transaction;
  if (!BeginInWindow(window, &transaction, kChangeRemoval, name.c_str())) return;
  // Start-up made sure the Data Files folder leaves room for a name, so the
  // removal is never refused for its length here.
  std::vector<std::string> stayed;
  if (!RemoveCurrent(transaction.workspace, &stayed)) {
    AbandonTransaction(&transaction);
    return;
  }
  std::vector<std::string> stayedAfter;
  CommitOutcome outcome = CommitInWindow(window, &transaction, &stayedAfter);
  if (outcome == kUndone) return;
  for (const std::string& path : stayedAfter) stayed.push_back(path.substr(strlen(app.dataFolder)));
  if (stayed.empty()) {
    DeleteListedName(window, index);
  } else {
    // The mod stays in the list with what is left.
    ReloadRecord(window);
    ShowStayedFiles(window, name.c_str(), stayed);
  }
  TakeOutRemovedPlugins(window, plugins);
}

void DoScanAndArchive(HWND window) {
  FileDialog& plugins = *app.pluginDialog;
  if (!plugins.Run(Instance(), window, "Scan Plugin...", kOpenFlags, 0) || !AcceptChosenPlugin(window, plugins)) {
    return;
  }
  // Without the master entries the base game's sounds would go into the
  // archive too.
  if (!RefreshRecordIfChanged(window)) return;
  char name[kModNameCapacity];
  if (!AcceptNewModName(window, ForScan(TemporaryNameFromFile(plugins.ChosenFileName(), name), name), name)) return;
  if (!ScanPlugin(AppWorkspace(), plugins.CurrentPath(), name)) return;
  ProposeArchiveName(ShownModName(name));
  FileDialog& zips = *app.zipDialog;
  zips.SetFilter(kZipFilter);
  if (zips.Run(Instance(), window, "Archive Plugin...", kSaveFlags, 1) && AcceptArchiveToWrite(window, zips)) {
    ArchiveTo(window, zips.CurrentPath(), name);
  }
  // Only ever the temporary entry is forgotten; its files stay on disk.
  if (app.settings.registry.SelectMod(name)) app.settings.registry.ForgetCurrent();
  UpdateSelectionInfo(window);
}

void DoSettings(HWND window) {
  // The dialog changes the settings as the user picks them, so the change
  // begins before it opens.
  RecordChangeInWindow change(window);
  if (!change.held) return;
  ShowDialog(window, IDD_SETTINGS, SettingsDialogProc);
  // The dialog took only a game folder whose Data Files folder fits.
  FollowGameFolder();
  SaveRecord(window);
}

void DoAbout(HWND window) { ShowDialog(window, IDD_ABOUT, AboutDialogProc); }
