// The main window's commands. Each keeps the list and the registry in
// step: a string is added only after the registry took the entry and is
// deleted together with it.
#include "ui/commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/text.h"
#include "archive/archive_mod.h"
#include "archive/install_zip.h"
#include "platform/prompts.h"
#include "scan/plugin_scan.h"
#include "settings/settings_file.h"
#include "ui/dialogs.h"
#include "ui/file_dialog.h"
#include "ui/main_window.h"
#include "ui/resource_ids.h"

namespace {

HINSTANCE Instance() { return static_cast<HINSTANCE>(app.instance); }

HWND ModList(HWND window) { return GetDlgItem(window, IDC_MOD_LIST); }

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

void AddToListAndSave(HWND window, const char* name) {
  SendMessageA(ModList(window), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  UpdateSelectionInfo(window);
  SaveSettings();
}

}  // namespace

bool ReadSelectedName(HWND window, int* index, std::string* name) {
  HWND list = ModList(window);
  *index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  if (*index == LB_ERR) return false;
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, *index, 0);
  if (length == LB_ERR) return false;
  std::vector<char> text(static_cast<size_t>(length) + 1);
  LRESULT copied = SendMessageA(list, LB_GETTEXT, *index, reinterpret_cast<LPARAM>(text.data()));
  if (copied == LB_ERR) return false;
  text[static_cast<size_t>(length)] = '\0';
  name->assign(text.data());
  return true;
}

void RunInfo(HWND window) {
  int index;
  std::string name;
  if (!SelectListedMod(window, &index, &name)) return;
  ShowDialog(window, IDD_INFO, InfoDialogProc);
}

void RunRename(HWND window) {
  int index;
  std::string name;
  if (!SelectListedMod(window, &index, &name)) return;
  // Names from the user fit the buffer; one from a hand-made settings file
  // may not, and the dialog then offers it cut to what fits.
  snprintf(app.nameBuffer, sizeof app.nameBuffer, "%s", name.c_str());
  if (ShowDialog(window, IDD_RENAME, RenameDialogProc) != 1) return;
  // A base game entry's name counts as in use even before the master scan
  // has made the entry: see DeriveModName.
  if (IsMasterName(app.nameBuffer) || !app.registry.RenameCurrent(app.nameBuffer)) {
    ShowMessage(window, "Name already in use.  Please use a unique mod name.", "Error");
    return;
  }
  HWND list = ModList(window);
  SendMessageA(list, LB_DELETESTRING, index, 0);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app.nameBuffer));
  SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(app.nameBuffer));
  UpdateSelectionInfo(window);
  SaveSettings();
}

void RunInstall(HWND window) {
  FileDialog& dialog = *app.zipDialog;
  if (!dialog.Run(Instance(), window, "Install Plugin...", kOpenFlags, 0)) return;
  char name[256];
  if (!DeriveModName(dialog.FileNamePart(), "", name, sizeof app.nameBuffer)) return;
  if (!InstallZip(dialog.CurrentPath(), name)) return;
  AddToListAndSave(window, name);
}

void RunScanPlugin(HWND window) {
  FileDialog& dialog = *app.pluginDialog;
  if (!dialog.Run(Instance(), window, "Scan Plugin...", kOpenFlags, 0)) return;
  char name[256];
  if (!DeriveModName(dialog.FileNamePart(), "", name, sizeof app.nameBuffer)) return;
  if (!ScanPlugin(dialog.CurrentPath(), name)) return;
  AddToListAndSave(window, name);
}

void RunArchive(HWND window) {
  int index;
  std::string name;
  if (!ReadSelectedName(window, &index, &name)) return;
  ProposeArchiveName(name.c_str());
  FileDialog& dialog = *app.zipDialog;
  if (!dialog.Run(Instance(), window, "Archive Plugin...", kSaveFlags, 1)) return;
  ArchiveTo(window, dialog.CurrentPath(), name.c_str());
}

void RunRemove(HWND window) {
  int index;
  std::string name;
  if (!ReadSelectedName(window, &index, &name)) return;
  if (app.header.promptOnRemove &&
      !AskYesNo(window, "Are you sure you want to remove the selected plugin?", "Remove")) {
    return;
  }
  if (!SelectListedMod(window, &index, &name)) return;
  app.registry.RemoveCurrent(app.dataFolder);
  SendMessageA(ModList(window), LB_DELETESTRING, index, 0);
  UpdateSelectionInfo(window);
  SaveSettings();
}

void RunScanAndArchive(HWND window) {
  FileDialog& plugins = *app.pluginDialog;
  if (!plugins.Run(Instance(), window, "Scan Plugin...", kOpenFlags, 0)) return;
  // The '|' marks the entry as temporary; no user name can begin with it.
  char name[256];
  if (!DeriveModName(plugins.FileNamePart(), "|", name, sizeof app.nameBuffer)) return;
  if (!ScanPlugin(plugins.CurrentPath(), name)) return;
  ProposeArchiveName(name + 1);
  FileDialog& zips = *app.zipDialog;
  if (zips.Run(Instance(), window, "Archive Plugin...", kSaveFlags, 1)) ArchiveTo(window, zips.CurrentPath(), name);
  // Only ever the temporary entry is forgotten; its files stay on disk.
  if (app.registry.SelectMod(name)) app.registry.ForgetCurrent();
  UpdateSelectionInfo(window);
}

void RunSettings(HWND window) {
  ShowDialog(window, IDD_SETTINGS, SettingsDialogProc);
  SaveSettings();
}

void RunAbout(HWND window) { ShowDialog(window, IDD_ABOUT, AboutDialogProc); }
