// The one lock of the record per process, with its nesting depth: an fcntl
// lock is the process's, so a second acquisition here would not exclude
// anything and its release would drop the outer one.
#include "settings/record_lock.h"

#include <cstdio>
#include <string>

#include "platform/folder_lock.h"
#include "settings/change_journal.h"
#include "settings/settings_file.h"

namespace {

const char kLockFileName[] = "Kelva.lock";

FolderLock lock;
int depth = 0;

}  // namespace

RecordChangeStart BeginRecordChange(const char* settingsFolder, uint32_t waitMilliseconds) {
  if (depth > 0) {
    ++depth;
    return kRecordChangeBegun;
  }
  // Beside the file a save replaces: when "Kelva.cfg" is a link, every
  // settings folder whose link leads to one record shares one lock.
  std::string folder = RecordFolder(settingsFolder);
  char path[512];
  int length = snprintf(path, sizeof path, "%s%s", folder.c_str(), kLockFileName);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) {
    FolderLockResult result = AcquireFolderLock(path, waitMilliseconds, &lock);
    if (result == kFolderBusy) return kRecordChangeBusy;
    if (result == kFolderUnusable) return kRecordChangeLockUnusable;
  }
  depth = 1;
  // Whatever a killed command left half done is undone or completed before
  // this one looks at the record.
  RecoverInterruptedChange(settingsFolder);
  return kRecordChangeBegun;
}

void EndRecordChange() {
  if (depth == 0) return;
  if (--depth == 0) ReleaseFolderLock(&lock);
}

bool RecordChangeInProgress() { return depth > 0; }
