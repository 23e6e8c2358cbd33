// The base game's masters, scanned once each into the master entries
// "Morrowind", "Tribunal" and "Bloodmoon" with the shared sounds they name.
#pragma once

#include "datafiles/workspace.h"
#include "settings/settings_file.h"

enum MasterScanOffer { kMastersNotDue, kMastersDeclined, kMastersSaved, kMastersNotSaved };

// Decides which master scans are due (a master below `dataFolder` whose
// flag in the header is 0), asks once, runs them into the settings'
// registry, sets the flag of each master read whole (or whose entry name
// is taken already) and saves the settings file.
MasterScanOffer OfferMasterScan(Settings* settings, const char* dataFolder);
// The scan of kBaseMasters[master] is due: its master is below `dataFolder`
// and its flag in the header is 0.
bool MasterScanDue(SettingsHeader header, const char* dataFolder, int master);
bool ScanMaster(const Workspace& workspace, const char* masterPath, const char* entryName);
void ScanMasterWorker(void* scanJob);
