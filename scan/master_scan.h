// The base game's masters, scanned once each into the master entries
// "Morrowind", "Tribunal" and "Bloodmoon" with the shared sounds they name.
#pragma once

#include "datafiles/workspace.h"
#include "settings/settings_file.h"

enum MasterScanOffer { kMastersNotDue, kMastersDeclined, kMastersSaved, kMastersNotSaved };

// Decides which master scans are due (by the header's flags and the
// masters below `dataFolder`), asks once, runs them into the settings'
// registry and saves the settings file.
MasterScanOffer OfferMasterScan(Settings* settings, const char* dataFolder);
bool ScanMaster(const Workspace& workspace, const char* masterPath, const char* entryName);
void ScanMasterWorker(void* scanJob);
