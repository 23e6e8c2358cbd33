// Installing a mod from an archive (.zip, .7z, .rar) into the Data Files
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/install_report.h"
#include "datafiles/workspace.h"
#include "jobs/progress_state.h"

// The worker's argument: where the files go, the archive, what the job
// found, how many threads read entries ahead of the placing (-1: as many as
// the machine has cores beside this one, at most 8; 0: none), and the
// job's progress.
struct InstallJob {
  Workspace workspace;
  const char* path = nullptr;
  InstallReport report;
  int readAheadThreads = -1;
  // The options chosen, in the order they install, for an archive of
  // options (archive_options.h).
  std::vector<std::string> options;
  ProgressState progress;
};

enum InstallOutcome {
  kInstallNameTaken,         // a mod of that name exists: nothing was done
  kInstallUnreadable,        // the archive could not be read: no mod was added
  kInstallNoFiles,           // the archive holds no file for the game: no mod was added
  kInstallNothingInstalled,  // no file for the game could be installed: no mod was added
  kInstallDeclined,          // the user would not install files the game does not read: no mod was added
  kInstallProtected,         // the archive is protected by a password: no mod was added
  kInstallNeedsOption,       // an archive of options, and none was chosen: `report.options` lists them
  kInstallNoSuchOption,      // an option chosen is not there (`report.optionNotThere`): nothing was done
  kInstallDone,              // the mod is recorded; `skipped` lists what was left out
};

// The question asked before installing an archive none of whose files
// lands where the game reads.
extern const char kNotWhereTheGameReads[];

// Adds the entry `modName` to the workspace's registry, runs the install
// job with the `options` chosen (for an archive of options) and keeps the
// entry or forgets it again as the outcome says.
InstallOutcome InstallArchive(const Workspace& workspace, const char* archivePath, const char* modName,
                              InstallReport* report, const std::vector<std::string>& options = {});
// The options of the archive in name order, none for an archive that is
// not one of options; false, with `report` saying why (unreadable or
// protected by a password), when it cannot be listed. Reads the list only.
bool ListArchiveOptions(const char* archivePath, std::vector<std::string>* options, InstallReport* report);
// The job's worker; `job` is an InstallJob. Its workspace's current mod
// receives the files.
void InstallArchiveWorker(void* job);
// True when the job's findings mean the mod is not kept.
bool InstallKeepsNoMod(const InstallReport& report);
