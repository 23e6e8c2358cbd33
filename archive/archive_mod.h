// Packing a recorded mod's files into a new .zip archive.
#pragma once

#include "datafiles/workspace.h"

enum ArchiveOutcome {
  kArchiveWritten,     // the archive was written whole and moved onto its path
  kArchiveNoSuchMod,   // no mod has that name: nothing was done
  kArchiveNotWritten,  // it could not be written; nothing is left at the path that was not there before
};

// Selects the mod named exactly `modName` in the workspace's registry and
// runs the archive job over its files below the Data Files folder.
ArchiveOutcome ArchiveMod(const Workspace& workspace, const char* archivePath, const char* modName);
void ArchiveModWorker(void* archiveJob);

// How many threads deflate the files: 0 (the default) as many as the cores
// the process may use, 1 the one-thread path that deflates as it writes.
// The archive is the same byte for byte either way.
void SetArchiveThreads(int threads);
