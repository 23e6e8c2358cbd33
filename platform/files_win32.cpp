// Win32 file system: the paths go to the system as they are; NTFS and FAT
// already match names without regard to case.
#include <windows.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_faults.h"
#include "platform/files.h"

// Carries out file operations through Win32 calls and the C runtime, passing each path on
// unchanged, so the path-mapping functions simply return their argument. Opening, creating,
// deleting and moving ask FileOperationFails first and report failure before the disk is touched.
// Functions that sync or resize a stream flush its C buffer before working on the descriptor
// beneath it.
std::string HostPath(const char* path) { return path; }

std::string WindowsFormOfPath(const char* path) { return path; }

// Names are not looked up folder by folder here, so there is nothing to cache and the pair does
// nothing.
void BeginFolderCache() {}
void EndFolderCache() {}

// A write fault fails the open itself here: Windows has no device whose
// writes fail as a full disk's do.
FILE* OpenFileStream(const char* path, const char* mode) {
  bool writes = strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+');
  // The write fault is consulted only for modes that can write, since && stops at a plain read.
  if (FileOperationFails(kFileOpen) || (writes && FileOperationFails(kFileWrite))) return nullptr;
  return fopen(path, mode);
}

FILE* CreateNewFileStream(const char* path) {
  if (FileOperationFails(kFileOpen) || FileOperationFails(kFileWrite)) return nullptr;
  // CREATE_NEW makes the existence check and the creation one step, so an existing file is
  // refused, never emptied.
  HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // On success the descriptor owns the handle; only a failure here leaves it for CloseHandle.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileA(path);
    return nullptr;
  }
  FILE* stream = _fdopen(fd, "wb");
  if (!stream) {
    // Closes the handle too, which must come before the delete because the file was opened without
    // FILE_SHARE_DELETE.
    _close(fd);
    DeleteFileA(path);
  }
  return stream;
}

bool MakeFolder(const char* path) { return !FileOperationFails(kFileMakeFolder) && CreateDirectoryA(path, nullptr) != 0; }

bool RemoveFileAt(const char* path) { return !FileOperationFails(kFileDelete) && DeleteFileA(path) != 0; }

bool RemoveEmptyFolder(const char* path) { return !FileOperationFails(kFileDelete) && RemoveDirectoryA(path) != 0; }

bool ReadCurrentFolder(char* out, size_t capacity) {
  DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(capacity), out);
  // On success the length excludes the terminator; when the buffer is too small it is the size
  // needed, terminator included. For C:\data, capacity 8 gives 7 and passes, while capacity 7
  // gives 8 and fails.
  return length > 0 && length < capacity;
}

bool FlushStreamToDisk(FILE* stream) {
  if (fflush(stream) != 0 || FileOperationFails(kFileSync)) return false;
  return _commit(_fileno(stream)) == 0;
}

bool ReplaceFileAtomically(const char* from, const char* to) {
  if (FileOperationFails(kFileRename)) return false;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when anything is at `to`.
bool MoveFileNoReplace(const char* from, const char* to) {
  if (FileOperationFails(kFileRename)) return false;
  return MoveFileExA(from, to, 0) != 0;
}

bool FreeDiskSpace(const char* folder, uint64_t* bytes) {
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr)) return false;
  *bytes = available.QuadPart;
  return true;
}

bool StreamLength(FILE* stream, uint64_t* length) {
  if (_fseeki64(stream, 0, SEEK_END) != 0) return false;
  __int64 end = _ftelli64(stream);
  // The stream is left at its start, wherever it stood before.
  if (end < 0 || _fseeki64(stream, 0, SEEK_SET) != 0) return false;
  *length = static_cast<uint64_t>(end);
  return true;
}

bool SeekStreamTo(FILE* stream, uint64_t offset) {
  // The range test comes first because a larger offset would turn negative in the cast.
  return offset <= static_cast<uint64_t>(INT64_MAX) && _fseeki64(stream, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool FileExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileLengthAt(const char* path, uint64_t* length) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  *length = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

std::string SaveTargetPath(const char* path) { return path; }

void CopyFileMode(const char*, FILE*) {}

bool ExtendStream(FILE* stream, uint64_t length) {
  // Buffered bytes must reach the file first, or the length read next would be too small.
  if (fflush(stream) != 0) return false;
  __int64 now = _filelengthi64(_fileno(stream));
  if (now < 0) return false;
  if (static_cast<uint64_t>(now) >= length) return true;
  // The sync also consults the kFileSync fault, so extending can fail after the file has grown.
  return _chsize_s(_fileno(stream), static_cast<__int64>(length)) == 0 && FlushStreamToDisk(stream);
}

// The C library's open keeps the system's own error for the thread.
bool OpenWasDenied() { return GetLastError() == ERROR_ACCESS_DENIED; }

// A missing file in an existing folder gives ERROR_FILE_NOT_FOUND instead, so it does not count.
// Ask right after the failed open, before another call changes the error.
bool OpenFoundNoFolder() { return GetLastError() == ERROR_PATH_NOT_FOUND; }

bool TruncateStream(FILE* stream, uint64_t length) {
  // Without the flush first, bytes still buffered could be written after the cut and lengthen the
  // file again.
  return fflush(stream) == 0 && _chsize_s(_fileno(stream), static_cast<__int64>(length)) == 0;
}
