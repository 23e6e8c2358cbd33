// The process-wide state: one instance, `app`, for the life of the process.
#pragma once

#include <cstdint>

#include "jobs/progress_state.h"
#include "platform/paths.h"
#include "platform/window_handle.h"
#include "registry/kept_store.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"
#include "settings/settings_header.h"

struct FileDialog;

struct AppState {
  InstanceHandle instance = nullptr;
  char settingsFolder[kPathCapacity] = {};
  WindowHandle mainWindow = nullptr;
  char gameFolder[kPathCapacity] = {};
  char dataFolder[kPathCapacity] = {};
  char zipFolder[kPathCapacity] = {};
  char nameBuffer[kModNameCapacity] = {};
  SettingsHeader header = {};
  ModRegistry registry;
  // The store of replaced files' versions; LoadSettings opens it and
  // hands it to the registry.
  KeptVersions kept;
  ProgressState progress;
  // The two long-lived file dialogs belong to the window executable; the
  // core never touches them, so they are reached through pointers set there.
  FileDialog* pluginDialog = nullptr;
  FileDialog* zipDialog = nullptr;
};

extern AppState app;

// dataFolder = gameFolder, with its '\' where it lacks one, followed by
// "Data Files\". False, with dataFolder unchanged, when gameFolder is empty
// or the result would not fit. gameFolder itself is not changed.
bool DeriveDataFolder();
