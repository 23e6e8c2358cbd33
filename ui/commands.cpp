// The main window's commands. Each keeps the list and the registry in
// step: a string is added only after the registry took the entry and is
// deleted together with it.
#include "ui/commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/archive_mod.h"
#include "archive/install_archive.h"
#include "platform/prompts.h"
#include "plugins/mod_plugins.h"
#include "registry/mod_names.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"
#include "ui/dialogs.h"
#include "ui/file_dialog.h"
#include "ui/mod_list.h"
#include "ui/plugin_commands.h"
#include "ui/record_guard.h"
#include "ui/resource_ids.h"

namespace {

const char kNameTaken[] = "Name already in use.  Please use a unique mod name.";
const char kFileNameTooLong[] = "The file name is too long for a mod name.";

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
  return ReadSelectedName(window, index, name) && app.registry.SelectMod(name->c_str());
}

// Proposes "<name>.zip" to the save dialog, or nothing when it does not fit.
void ProposeArchiveName(const char* name) {
  FileDialog& dialog = *app.zipDialog;
  int length = snprintf(dialog.fileName, sizeof dialog.fileName, "%s.zip", name);
  if (length < 0 || length >= static_cast<int>(sizeof dialog.fileName)) dialog.fileName[0] = '\0';
}

// ArchiveMod reports a name that is not there by its result (the list
// always holds the name, so that cannot happen here) and an archive that
// could not be written whole through `written`; only the latter is shown.
void ArchiveTo(HWND window, const char* path, const char* modName) {
  bool written = false;
  if (ArchiveMod(path, modName, &written) && !written) {
    ShowMessage(window, "The archive could not be written.", "Error");
  }
}

// Says why the name made from a chosen file cannot be a new mod's; true
// when it can. A file that leaves nothing of a name (".zip") is passed
// over without a word, as it always was.
bool AcceptNewModName(HWND window, ModNameVerdict verdict, const char* name) {
  switch (verdict) {
    case kModNameOk:
      if (!app.registry.NameInUse(name)) return true;
      ShowMessage(window, kNameTaken, "Error");
      return false;
    case kModNameTooLong:
      ShowMessage(window, kFileNameTooLong, "Error");
      return false;
    // A base game entry's name counts as in use even before the master
    // scan has made the entry; the mark is the temporary entry's own.
    case kModNameReserved:
    case kModNameMarked:
      ShowMessage(window, kNameTaken, "Error");
      return false;
    case kModNameEmpty:
    case kModNameBlank:
      return false;
  }
  return false;
}

// A scan also puts the name into texts of its own, which must fit.
ModNameVerdict ForScan(ModNameVerdict verdict, const char* name) {
  return verdict == kModNameOk && !ScanFitsName(name) ? kModNameTooLong : verdict;
}

void AddToListAndSave(HWND window, const char* name) {
  AddListedName(window, name);
  SaveRecord(window);
}

}  // namespace

void DoInfo(HWND window) {
  int index;
  std::string name;
  RefreshRecordIfChanged(window);
  if (!SelectListedMod(window, &index, &name)) return;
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
  ModNameVerdict verdict = CheckModName(app.nameBuffer);
  if (verdict == kModNameEmpty || verdict == kModNameBlank) {
    ShowMessage(window, "Please enter a name for the mod.", "Error");
    return;
  }
  if (verdict == kModNameReserved || !app.registry.RenameCurrent(app.nameBuffer)) {
    ShowMessage(window, kNameTaken, "Error");
    return;
  }
  ReplaceListedName(window, index, app.nameBuffer);
  SaveRecord(window);
}

void DoInstall(HWND window) {
  FileDialog& dialog = *app.zipDialog;
  dialog.SetFilter(kModArchiveFilter);
  if (!dialog.Run(Instance(), window, "Install Plugin...", kOpenFlags, 0)) return;
  DoInstallOf(window, dialog.CurrentPath());
}

namespace {

// The install under its change of the record; `placed` receives the
// plugins the new mod placed, for the question that follows once the lock
// is let go.
void InstallUnderLock(HWND window, const char* path, char* name, std::vector<std::string>* placed) {
  // The name is judged on the record as it is once the change has begun.
  RecordChangeInWindow change(window);
  if (!change.held) return;
  if (!AcceptNewModName(window, ModNameFromFile(path, name), name)) return;
  InstallReport report;
  InstallOutcome outcome = InstallArchive(path, name, &report);
  if (outcome == kInstallNameTaken || outcome == kInstallDeclined) return;
  if (outcome == kInstallUnreadable) {
    ShowMessage(window, "The archive could not be read.", "Error");
    return;
  }
  if (outcome == kInstallDone) {
    *placed = PluginsOfMod(*app.registry.Current());
    AddToListAndSave(window, name);
  }
  if (!report.skipped.empty()) {
    char text[96];
    snprintf(text, sizeof text, "%d files of the archive could not be installed.",
             static_cast<int>(report.skipped.size()));
    ShowMessage(window, text, "Install");
  }
}

}  // namespace

void DoInstallOf(HWND window, const char* path) {
  char name[kModNameCapacity] = "";
  std::vector<std::string> placed;
  InstallUnderLock(window, path, name, &placed);
  if (!placed.empty()) OfferToActivate(window, name, placed);
}

void DoScanPlugin(HWND window) {
  FileDialog& dialog = *app.pluginDialog;
  if (!dialog.Run(Instance(), window, "Scan Plugin...", kOpenFlags, 0)) return;
  RecordChangeInWindow change(window);
  if (!change.held) return;
  char name[kModNameCapacity];
  if (!AcceptNewModName(window, ForScan(ModNameFromFile(dialog.FileNamePart(), name), name), name)) return;
  if (!ScanPlugin(dialog.CurrentPath(), name)) return;
  AddToListAndSave(window, name);
}

void DoArchive(HWND window) {
  int index;
  std::string name;
  RefreshRecordIfChanged(window);
  if (!ReadSelectedName(window, &index, &name)) return;
  ProposeArchiveName(name.c_str());
  FileDialog& dialog = *app.zipDialog;
  dialog.SetFilter(kZipFilter);
  if (!dialog.Run(Instance(), window, "Archive Plugin...", kSaveFlags, 1)) return;
  ArchiveTo(window, dialog.CurrentPath(), name.c_str());
}

void DoRemove(HWND window) {
  int index;
  std::string name;
  if (!ReadSelectedName(window, &index, &name)) return;
  if (app.header.promptOnRemove &&
      !AskYesNo(window, "Are you sure you want to remove the selected plugin?", "Remove")) {
    return;
  }
  RecordChangeInWindow change(window);
  if (!change.held || !SelectListedMod(window, &index, &name)) return;
  std::vector<std::string> plugins = PluginsOfMod(*app.registry.Current());
  app.registry.RemoveCurrent(app.dataFolder);
  DeleteListedName(window, index);
  if (SaveRecord(window)) TakeOutRemovedPlugins(window, plugins);
}

void DoScanAndArchive(HWND window) {
  FileDialog& plugins = *app.pluginDialog;
  if (!plugins.Run(Instance(), window, "Scan Plugin...", kOpenFlags, 0)) return;
  char name[kModNameCapacity];
  if (!AcceptNewModName(window, ForScan(TemporaryNameFromFile(plugins.FileNamePart(), name), name), name)) return;
  if (!ScanPlugin(plugins.CurrentPath(), name)) return;
  ProposeArchiveName(ShownModName(name));
  FileDialog& zips = *app.zipDialog;
  zips.SetFilter(kZipFilter);
  if (zips.Run(Instance(), window, "Archive Plugin...", kSaveFlags, 1)) ArchiveTo(window, zips.CurrentPath(), name);
  // Only ever the temporary entry is forgotten; its files stay on disk.
  if (app.registry.SelectMod(name)) app.registry.ForgetCurrent();
  UpdateSelectionInfo(window);
}

void DoSettings(HWND window) {
  // The dialog changes the settings as the user picks them, so the change
  // begins before it opens.
  RecordChangeInWindow change(window);
  if (!change.held) return;
  ShowDialog(window, IDD_SETTINGS, SettingsDialogProc);
  SaveRecord(window);
}

void DoAbout(HWND window) { ShowDialog(window, IDD_ABOUT, AboutDialogProc); }
