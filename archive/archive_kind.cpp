// Telling an archive's format by its signature.
#include <cstdio>
#include <cstring>

#include "archive/entry_reader.h"
#include "platform/files.h"

ArchiveKind KindOfArchive(const char* path) {
  static const unsigned char k7zSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
  // RAR 4 and RAR 5 share these first bytes; what follows tells them apart.
  static const unsigned char kRarSignature[] = {'R', 'a', 'r', '!', 0x1A, 0x07};
  unsigned char head[sizeof k7zSignature] = {};
  size_t got = 0;
  if (FILE* file = OpenFileStream(path, "rb")) {
    got = fread(head, 1, sizeof head, file);
    fclose(file);
  }
  if (got == sizeof head && memcmp(head, k7zSignature, sizeof head) == 0) return {&kLibarchiveEntryReader, ".7z"};
  if (got == sizeof head && memcmp(head, kRarSignature, sizeof head) == 0) return {&kLibarchiveEntryReader, ".rar"};
  return {&kZipEntryReader, ".zip"};
}
