// Placing one extracted file under the Data Files folder: its folders
// outermost first, an identical file left alone, the Keep/Replace question
// for a different one, and the length counted into the mod's size whatever
// happens.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"
#include "registry/keep_replace_prompt.h"
#include "registry/mod_registry.h"

namespace {

const size_t kCompareChunk = 1 << 16;

// True when the open file holds exactly `length` bytes equal to `content`.
// A differing length settles it without reading. Equal lengths are compared
// a chunk at a time: the result is that of comparing the whole file, while
// memory stays at one chunk beside the caller's buffer.
bool HoldsSameBytes(FILE* file, const unsigned char* content, uint32_t length) {
  uint64_t size;
  if (!StreamLength(file, &size) || size != length) return false;
  unsigned char* chunk = static_cast<unsigned char*>(malloc(kCompareChunk));
  if (!chunk) return false;
  bool same = true;
  for (uint32_t offset = 0; same && offset < length;) {
    size_t want = length - offset < kCompareChunk ? length - offset : kCompareChunk;
    same = fread(chunk, 1, want, file) == want && memcmp(chunk, content + offset, want) == 0;
    offset += static_cast<uint32_t>(want);
  }
  free(chunk);
  return same;
}

void WriteWhole(const char* path, const void* content, uint32_t length) {
  FILE* out = OpenFileStream(path, "wb");
  if (!out) return;  // read-only, locked or unnamable: skipped, as the name stays recorded
  fwrite(content, 1, length, out);
  fclose(out);
}

}  // namespace

void ModRegistry::PlaceFile(const char* dataFolder, const void* content, uint32_t length) {
  ModRecord* record = Current();
  if (!record || record->fileCount == 0) return;
  const char* name = record->files[record->fileCount - 1];
  size_t folderLength = strlen(dataFolder);
  size_t nameLength = strlen(name);
  char target[kPathCapacity];
  // A path too long for the buffer is not written; the file still
  // counts towards the mod's size like any other placed entry.
  if (folderLength + nameLength < kPathCapacity) {
    memcpy(target, dataFolder, folderLength);
    memcpy(target + folderLength, name, nameLength + 1);

    // One folder per '\' of the relative name, outermost first. The Data
    // Files folder's own '\' lies before the start, so it is never made.
    char prefix[kPathCapacity];
    for (size_t i = folderLength; target[i]; ++i) {
      if (target[i] != '\\') continue;
      memcpy(prefix, target, i);
      prefix[i] = '\0';
      MakeFolder(prefix);
    }

    bool write = true;
    if (FILE* existing = OpenFileStream(target, "rb")) {
      bool same = HoldsSameBytes(existing, static_cast<const unsigned char*>(content), length);
      fclose(existing);
      write = !same && AskKeepOrReplace(target) != 0;
    }
    if (write) WriteWhole(target, content, length);
  }
  record->totalSize += length;
}
