// Packing a recorded mod's files into a new .zip archive.
#pragma once

// Selects the mod named exactly `modName` and runs the archive job. False
// when no mod has that name. `archiveWritten`, when given, receives whether
// the archive was written whole and moved onto `archivePath`; on a failure
// nothing is left at `archivePath` that was not there before.
bool ArchiveMod(const char* archivePath, const char* modName, bool* archiveWritten);
void ArchiveModWorker(void* archivePath);

// How many threads deflate the files: 0 (the default) as many as the cores
// the process may use, 1 the one-thread path that deflates as it writes.
// The archive is the same byte for byte either way.
void SetArchiveThreads(int threads);
