// Removing the current mod: delete each of its files that no other entry
// lists, then the folders that leaves empty, innermost first; then drop the
// entry. Failed deletions are passed over: the entry goes whatever happened.
#include <cstring>

#include "platform/files.h"
#include "registry/mod_registry.h"

namespace {

const size_t kPathCapacity = 256;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A component that names no folder of its own: empty, ".", or (as Windows
// trims trailing dots and spaces from a path's last component) made only of
// dots and spaces.
bool IsEmptyComponent(const char* begin, const char* end) {
  for (const char* p = begin; p < end; ++p) {
    if (*p != '.' && *p != ' ') return false;
  }
  return true;
}

// True when the first `length` bytes of the relative name name a folder
// below the Data Files folder, not the Data Files folder itself.
bool NamesSubfolder(const char* name, size_t length) {
  const char* end = name + length;
  for (const char* begin = name; begin < end;) {
    const char* stop = begin;
    while (stop < end && !IsSeparator(*stop)) ++stop;
    if (!IsEmptyComponent(begin, stop)) return true;
    begin = stop + 1;
  }
  return false;
}

void RemoveFileAndEmptiedFolders(const char* dataFolder, size_t folderLength, const char* name) {
  size_t nameLength = strlen(name);
  // A path the 256-byte buffer cannot hold is not addressed: the file stays.
  if (folderLength + nameLength >= kPathCapacity) return;
  // A stored name can come from a settings file as it was written; one that
  // would reach outside the Data Files folder is never deleted.
  if (LeadsOutsideDataFiles(name)) return;
  char path[kPathCapacity];
  memcpy(path, dataFolder, folderLength);
  memcpy(path + folderLength, name, nameLength + 1);
  RemoveFileAt(path);
  for (size_t i = nameLength; i-- > 1;) {
    if (name[i] != '\\') continue;
    if (!NamesSubfolder(name, i)) continue;
    path[folderLength + i] = '\0';
    RemoveEmptyFolder(path);
  }
}

}  // namespace

bool ModRegistry::RemoveCurrent(const char* dataFolder) {
  ModRecord* record = Current();
  if (!record) return false;
  size_t folderLength = strlen(dataFolder);
  for (int32_t i = 0; i < record->fileCount; ++i) {
    const char* name = record->files[i];
    if (!ListedByAnotherEntry(name)) RemoveFileAndEmptiedFolders(dataFolder, folderLength, name);
  }
  DropCurrentEntry();
  return true;
}
