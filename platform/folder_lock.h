// An exclusive lock that programs on one machine take on a folder, held as
// a lock on byte 0 of one lock file in it: LockFileEx on Windows, an fcntl
// record lock elsewhere. Wine turns the former into the latter, so a
// program under Wine and a native one exclude each other. The system
// releases the lock of a process that ends, so no lock is ever stale.
#pragma once

#include <cstdint>

struct FolderLock {
  // The open lock file: a HANDLE on Windows, a descriptor elsewhere; -1
  // when no lock is held.
  intptr_t handle = -1;
};

enum FolderLockResult {
  kFolderLocked,       // the lock is held
  kFolderBusy,         // another holder kept it for the whole wait
  kFolderUnavailable,  // no lock file is there and none can be created
  kFolderUnusable,     // the lock file is there but cannot be opened or
                       // locked (permission, sharing, no locks on it)
};

// Opens (creating it when missing) the lock file at `path` and takes the
// lock, trying again until `waitMilliseconds` have passed. The file stays
// open until ReleaseFolderLock: on POSIX closing any descriptor of it drops
// the process's lock, so nothing else in the process may open that file.
FolderLockResult AcquireFolderLock(const char* path, uint32_t waitMilliseconds, FolderLock* lock);
// Releases the lock and closes the file; nothing when none is held.
void ReleaseFolderLock(FolderLock* lock);
