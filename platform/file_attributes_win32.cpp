// File stamps on Windows: the attributes GetFileAttributesExA reads, and
// SetFileTime on a handle opened for its attributes alone.
#include <windows.h>

#include "platform/file_attributes.h"

namespace {

// FILETIME counts 100 ns ticks from 1601-01-01.
const int64_t kTicksFrom1601To1970 = 116444736000000000LL;

int64_t TicksOf(const FILETIME& time) {
  uint64_t since1601 = static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  return static_cast<int64_t>(since1601) - kTicksFrom1601To1970;
}

}  // namespace

bool ReadFileStamp(const char* path, FileStamp* stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  stamp->size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  stamp->modified = TicksOf(data.ftLastWriteTime);
  stamp->made = TicksOf(data.ftCreationTime);
  return true;
}

bool SetModifiedTime(const char* path, int64_t modified) {
  if (modified < -kTicksFrom1601To1970) return false;
  uint64_t since1601 = static_cast<uint64_t>(modified + kTicksFrom1601To1970);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(since1601);
  time.dwHighDateTime = static_cast<DWORD>(since1601 >> 32);
  // FILE_WRITE_ATTRIBUTES is granted on a read-only file too; sharing
  // everything lets the game or an editor keep the plugin open meanwhile.
  HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool set = SetFileTime(file, nullptr, nullptr, &time) != 0;
  return CloseHandle(file) != 0 && set;
}

bool IsReadOnlyFile(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}
