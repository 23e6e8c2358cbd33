// Installing a mod from a .zip archive into the Data Files folder.
#pragma once

// Adds the entry `modName` and runs the install job. False, with nothing
// changed, when the name is taken.
bool InstallZip(const char* archivePath, const char* modName);
void InstallZipWorker(void* archivePath);
