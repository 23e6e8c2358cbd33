// The base game's masters, scanned once each into the master entries
// "Morrowind", "Tribunal" and "Bloodmoon" with the shared sounds they name.
#pragma once

// Decides which master scans are due, asks once, runs them and saves the
// settings file.
void OfferMasterScan();
bool ScanMaster(const char* masterPath, const char* entryName);
void ScanMasterWorker(void* scanJob);

// OfferMasterScan with what came of it, for callers that report it.
enum MasterScanOffer { kMastersNotDue, kMastersDeclined, kMastersSaved, kMastersNotSaved };
MasterScanOffer OfferMasterScanWithOutcome();
