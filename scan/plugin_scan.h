// Recording a loose plugin as a mod: the plugin and every asset it names
// that exists under the Data Files folder.
#pragma once

#include "datafiles/workspace.h"

// Reads the plugin, adds the entry `modName` (made current) to the
// workspace's registry and scans it on a background job. A temporary name (IsTemporaryName) is Scan &
// Archive's entry: its mark is left out of the recorded plugin name and the
// title. False, with nothing changed, when the plugin cannot be read, the
// name is taken, or the texts built from the name would not fit.
bool ScanPlugin(const Workspace& workspace, const char* pluginPath, const char* modName);
// True when the texts a scan builds from the mod name fit (the recorded
// "NAME.esp" and the title "Scanning NAME.esp"): ScanPlugin refuses any
// other name.
bool ScanFitsName(const char* modName);
void ScanPluginWorker(void* scanJob);
