// The one lock of the record per process, with its nesting depth: an fcntl
// lock is the process's, so a second acquisition here would not exclude
// anything and its release would drop the outer one.
#include "settings/record_lock.h"

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "settings/settings_file.h"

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
  // Beside the file a save replaces: when "Kelva.cfg" is a link, every
  // settings folder whose link leads to one record shares one lock.
  char record[kPathCapacity];
  std::string folder = app.settingsFolder;
  if (SettingsFilePath(record, sizeof record)) {
    std::string target = SaveTargetPath(record);
    size_t cut = target.find_last_of("\\/");
    if (cut != std::string::npos) folder = target.substr(0, cut + 1);
  }
  char path[512];
  int length = snprintf(path, sizeof path, "%s%s", folder.c_str(), kLockFileName);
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
