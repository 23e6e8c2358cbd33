// Whole-file reads, the way every reader of game files and archives wants
// them: open, seek to the end, take the length, seek back, read.
#include <climits>
#include <cstdlib>

#include "platform/files.h"

bool ReadWholeStream(FILE* file, unsigned char** bytes, size_t* length) {
  *bytes = nullptr;
  *length = 0;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  if (size < 0 || fseek(file, 0, SEEK_SET) != 0) return false;
  // One byte more than the file so that an empty file still gets a block.
  unsigned char* block = static_cast<unsigned char*>(malloc(static_cast<size_t>(size) + 1));
  if (!block) return false;
  size_t got = fread(block, 1, static_cast<size_t>(size), file);
  if (got != static_cast<size_t>(size)) {
    free(block);
    return false;
  }
  block[size] = 0;
  *bytes = block;
  *length = static_cast<size_t>(size);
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
