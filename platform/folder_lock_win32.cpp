// The folder lock as LockFileEx on byte 0 of the lock file, tried without
// waiting and again every few milliseconds until the wait is over.
#include <windows.h>

#include "platform/folder_lock.h"

namespace {

const DWORD kRetryMilliseconds = 10;

bool TryLock(HANDLE file, bool* busy) {
  OVERLAPPED at = {};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
  DWORD error = GetLastError();
  *busy = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
  return false;
}

}  // namespace

FolderLockResult AcquireFolderLock(const char* path, uint32_t waitMilliseconds, FolderLock* lock) {
  lock->handle = -1;
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Only a folder that takes no new file goes without the lock; a lock
    // file that is there and refuses us may be another program's lock.
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? kFolderUnusable : kFolderUnavailable;
  }
  DWORD start = GetTickCount();
  for (;;) {
    bool busy = false;
    if (TryLock(file, &busy)) break;
    // GetTickCount wraps after 49 days; the difference stays right.
    if (!busy || GetTickCount() - start >= waitMilliseconds) {
      CloseHandle(file);
      return busy ? kFolderBusy : kFolderUnusable;
    }
    Sleep(kRetryMilliseconds);
  }
  lock->handle = reinterpret_cast<intptr_t>(file);
  return kFolderLocked;
}

void ReleaseFolderLock(FolderLock* lock) {
  if (lock->handle == -1) return;
  HANDLE file = reinterpret_cast<HANDLE>(lock->handle);
  OVERLAPPED at = {};
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
  lock->handle = -1;
}
