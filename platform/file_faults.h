// The test seam of the file operations: a test makes the Nth operation of a
// command fail, as a full disk, a file in use or a lost device would, and
// so tries every point at which a command can fail, one after another. Off
// (nothing ever fails on purpose) unless a test turns it on.
#pragma once

enum FileOperation {
  kFileOpen,        // an open or creation of a file
  kFileWrite,       // the writes of a stream just opened for writing
  kFileSync,        // a flush to the disk
  kFileRename,      // a move over another name
  kFileDelete,      // a file or folder removed
  kFileMakeFolder,  // a folder made
};

// Counts file operations from now on; the `failAt`th one (from 1) fails,
// and with `failAll` every one after it too (the disk stays full). 0 counts
// without failing anything.
void StartCountingFileOperations(long failAt, bool failAll = false);
// Stops counting; nothing fails any more.
void StopCountingFileOperations();
// How many were counted, and whether one was made to fail.
long FileOperationsCounted();
bool FileOperationFailed();

// Called by each operation of platform/files: true when this one is to
// fail. Free when nothing is being counted.
bool FileOperationFails(FileOperation operation);
