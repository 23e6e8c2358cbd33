// Installing a mod from an archive (.zip, .7z, .rar) into the Data Files
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An entry for the game that could not be installed: its name as the
// archive spells it (empty for the unlisted rest of a damaged archive) and
// why, in words for a person.
struct InstallSkip {
  std::string name;
  std::string reason;
};

struct InstallReport {
  bool opened = false;
  // Why it did not open, in words for a person.
  std::string unreadable;
  // Entries the mod accepted, and of them those that ended at their place
  // (written, or found there and left as they were).
  int32_t accepted = 0;
  int32_t installed = 0;
  // The user said No to installing files that the game would not read.
  bool declined = false;
  std::vector<InstallSkip> skipped;
};

// The worker's argument: the archive, what the job found, and how many
// threads read entries ahead of the placing (-1: as many as the machine
// has cores beside this one, at most 8; 0: none).
struct InstallJob {
  const char* path;
  InstallReport report;
  int readAheadThreads = -1;
};

enum InstallOutcome {
  kInstallNameTaken,         // a mod of that name exists: nothing was done
  kInstallUnreadable,        // the archive could not be read: no mod was added
  kInstallNothingInstalled,  // no file for the game could be installed: no mod was added
  kInstallDeclined,          // the user would not install files the game does not read: no mod was added
  kInstallDone,              // the mod is recorded; `skipped` lists what was left out
};

// The question asked before installing an archive none of whose files
// lands where the game reads.
extern const char kNotWhereTheGameReads[];

// Adds the entry `modName`, runs the install job and keeps the entry or
// forgets it again as the outcome says.
InstallOutcome InstallArchive(const char* archivePath, const char* modName, InstallReport* report);
// The job's worker; `job` is an InstallJob. The current mod receives the files.
void InstallArchiveWorker(void* job);
// True when the job's findings mean the mod is not kept.
bool InstallKeepsNoMod(const InstallReport& report);
