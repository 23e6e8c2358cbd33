// "The record is being changed": the settings folder's exclusive lock
// (platform/folder_lock.h on "Kelva.lock"), held by every command that
// changes the record from before it reads "Kelva.cfg" until its save has
// replaced the file, so that two programs on one settings folder never
// save over each other's changes. Whatever else is kept in the settings
// folder beside the record is changed only inside such a scope too.
#pragma once

#include <cstdint>

// How long a command waits for another program's change to end.
const uint32_t kRecordChangeWaitMilliseconds = 10000;

enum RecordChangeStart {
  kRecordChangeBegun,     // the lock is held (or the folder takes no lock file at all)
  kRecordChangeBusy,      // another program held it all the time waited
  kRecordChangeLockUnusable,  // "Kelva.lock" is there but cannot be opened or locked
};

// Takes the lock of the settings folder (on POSIX, when "Kelva.cfg" is a
// symbolic link, of the folder of its target, where the save replaces the
// file), waiting up to `waitMilliseconds`. Scopes nest within a process: an
// inner Begin only counts, the outermost End releases. When the lock file
// cannot be had at all (a folder that cannot hold a new file) the change
// goes on unlocked: refusing would leave such a folder unusable. A
// "Kelva.lock" that is there but cannot be opened or locked refuses:
// going on unlocked could save over another program's change. Once the
// lock is held, a change a killed program left half done is undone or
// completed first (RecoverInterruptedChange).
RecordChangeStart BeginRecordChange(const char* settingsFolder,
                                    uint32_t waitMilliseconds = kRecordChangeWaitMilliseconds);
void EndRecordChange();
bool RecordChangeInProgress();

// Begin and End as a scope: check `held` before changing anything.
struct RecordChange {
  explicit RecordChange(const char* settingsFolder, uint32_t waitMilliseconds = kRecordChangeWaitMilliseconds)
      : held(BeginRecordChange(settingsFolder, waitMilliseconds) == kRecordChangeBegun) {}
  ~RecordChange() {
    if (held) EndRecordChange();
  }
  RecordChange(const RecordChange&) = delete;
  RecordChange& operator=(const RecordChange&) = delete;
  bool held;
};
