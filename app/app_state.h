// The process-wide state of Kelva.exe and kelvactl: one instance, `app`,
// for the life of the process. The core below this floor never reads it:
// each front end hands the core what a command works on.
#pragma once

#include "datafiles/workspace.h"
#include "platform/paths.h"
#include "platform/window_handle.h"
#include "registry/mod_names.h"
#include "settings/settings_file.h"

struct FileDialog;

struct AppState {
  InstanceHandle instance = nullptr;
  // Set when the main window's initialisation begins, so that what the
  // start-up sequence shows has its owner.
  WindowHandle mainWindow = nullptr;
  // What "Kelva.cfg" holds (its settingsFolder, gameFolder, zipFolder,
  // header and registry) and the store beside it.
  Settings settings;
  // The Data Files folder derived from the game folder.
  char dataFolder[kPathCapacity] = {};
  char nameBuffer[kModNameCapacity] = {};
  // The two long-lived file dialogs belong to the window executable; the
  // core never touches them, so they are reached through pointers set there.
  FileDialog* pluginDialog = nullptr;
  FileDialog* zipDialog = nullptr;
};

extern AppState app;

// The Data Files folder of `gameFolder` into `out` (kPathCapacity bytes):
// the game folder, with its '\' where it lacks one, followed by
// "Data Files\". False, with `out` unchanged, when the game folder is empty
// or the result would not fit.
bool DataFolderOf(const char* gameFolder, char* out);
// dataFolder = DataFolderOf(the game folder). False, with dataFolder
// unchanged, when there is none. The game folder is not changed.
bool DeriveDataFolder();

// The record, its store and the Data Files folder, as the core's commands
// take them.
Workspace AppWorkspace();
