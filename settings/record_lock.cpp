// The one lock of the record per process, with its nesting depth: an fcntl
// lock is the process's, so a second acquisition here would not exclude
// anything and its release would drop the outer one.
#include "settings/record_lock.h"

#include <cstdio>

#include "app/app_state.h"
#include "platform/folder_lock.h"

namespace {

const char kLockFileName[] = "Kelva.lock";

FolderLock lock;
int depth = 0;

}  // namespace

bool BeginRecordChange(uint32_t waitMilliseconds, bool* unusable) {
  if (unusable) *unusable = false;
  if (depth > 0) {
    ++depth;
    return true;
  }
  char path[512];
  int length = snprintf(path, sizeof path, "%s%s", app.settingsFolder, kLockFileName);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) {
    FolderLockResult result = AcquireFolderLock(path, waitMilliseconds, &lock);
    if (result == kFolderBusy) return false;
    if (result == kFolderUnusable) {
      if (unusable) *unusable = true;
      return false;
    }
  }
  depth = 1;
  return true;
}

void EndRecordChange() {
  if (depth == 0) return;
  if (--depth == 0) ReleaseFolderLock(&lock);
}

bool RecordChangeInProgress() { return depth > 0; }
