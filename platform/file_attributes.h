// What a file carries besides its bytes: its length, its last-write time and
// its read-only mark, read and set one file at a time. The game orders its
// plugins by the last-write time, so that is what moving a plugin changes.
#pragma once

#include <cstdint>

// Times are 100-nanosecond ticks since 1970-01-01 UTC on every system:
// NTFS keeps that resolution, ext4 a finer one, FAT two seconds.
const int64_t kTicksPerSecond = 10000000;

struct FileStamp {
  uint64_t size = 0;
  int64_t modified = 0;
  // When the file was made, or later than that, never earlier: its creation
  // time on Windows, its inode's last change on POSIX (which a write moves
  // on too). A file made after a moment has a `made` no earlier than it.
  int64_t made = 0;
};

// The length and last-write time of the file (not a folder) at the path.
// False when there is none or it cannot be asked.
bool ReadFileStamp(const char* path, FileStamp* stamp);
// Sets the file's last-write time and nothing else (not its access time,
// not its bytes). The file need not be writable. False when it cannot be
// set.
bool SetModifiedTime(const char* path, int64_t modified);
// True when the file is marked read-only: FILE_ATTRIBUTE_READONLY on
// Windows, no write permission for anyone in its mode elsewhere. A file
// that cannot be asked counts as not marked.
bool IsReadOnlyFile(const char* path);
