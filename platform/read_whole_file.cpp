// Whole-file reads, the way every reader of game files and archives wants
// them: open, seek to the end, take the length, seek back, read.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"

bool ReadWholeStream(FILE* file, unsigned char** bytes, size_t* length) {
  *bytes = nullptr;
  *length = 0;
  uint64_t fileLength;
  // One byte more than the file so that an empty file still gets a block;
  // a length that block cannot have is not read at all.
  if (!StreamLength(file, &fileLength) || fileLength >= SIZE_MAX) return false;
  size_t size = static_cast<size_t>(fileLength);
  unsigned char* block = static_cast<unsigned char*>(malloc(size + 1));
  if (!block) return false;
  if (fread(block, 1, size, file) != size) {
    free(block);
    return false;
  }
  block[size] = 0;
  *bytes = block;
  *length = size;
  return true;
}

bool ReadWholeFile(const char* path, unsigned char** bytes, size_t* length) {
  *bytes = nullptr;
  *length = 0;
  FILE* file = OpenFileStream(path, "rb");
  if (!file) return false;
  bool read = ReadWholeStream(file, bytes, length);
  fclose(file);
  return read;
}

WholeFileRead ReadWholeFileOrMissing(const char* path, unsigned char** bytes, size_t* length) {
  *bytes = nullptr;
  *length = 0;
  errno = 0;
  FILE* file = OpenFileStream(path, "rb");
  // The C library turns ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND into
  // ENOENT as well; a sharing violation or a denied access is EACCES.
  // ENOTDIR: a file stands where a folder of the path would be, so nothing
  // is at the path either.
  if (!file) return errno == ENOENT || errno == ENOTDIR ? kWholeFileMissing : kWholeFileUnread;
  bool read = ReadWholeStream(file, bytes, length);
  fclose(file);
  return read ? kWholeFileRead : kWholeFileUnread;
}
