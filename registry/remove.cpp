// Removing the current mod: delete each of its files that no other entry
// lists, then the folders that leaves empty, innermost first; then drop the
// entry. Failed deletions are passed over: the entry goes whatever happened.
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"

namespace {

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

// Whether the file is deleted at all: not when its path does not fit the
// path buffer (it stays), nor when the stored name, which may come from
// a settings file as it was written, would reach outside the Data Files
// folder.
bool CanBeAddressed(size_t folderLength, const char* name) {
  return folderLength + strlen(name) < kPathCapacity && !LeadsOutsideDataFiles(name);
}

// Calls visit(length) for each folder the name lies in, innermost first:
// the name cut at each '\' after its first character.
template <typename Visit>
void ForEachFolderInnermostFirst(const char* name, Visit visit) {
  for (size_t i = strlen(name); i-- > 1;) {
    if (name[i] == '\\' && NamesSubfolder(name, i)) visit(i);
  }
}

}  // namespace

bool ModRegistry::RemoveCurrent(const char* dataFolder) {
  ModRecord* record = Current();
  if (!record) return false;
  size_t folderLength = strlen(dataFolder);
  // Every path below is built on the folder: one that leaves no room in
  // the buffer refuses the removal, with the entry kept.
  if (folderLength >= kPathCapacity) return false;

  // Which files go, and for each folder the last of them that lies in it.
  // Deleting only removes files, so a folder not empty after its last
  // file's deletion was not empty before either: trying to remove it once,
  // after that file, ends exactly as trying after every file, without the
  // thousands of removals that can only fail.
  std::vector<bool> deleting(static_cast<size_t>(record->fileCount));
  std::unordered_map<std::string_view, int32_t> lastInFolder;
  for (int32_t i = 0; i < record->fileCount; ++i) {
    const char* name = record->files[i];
    deleting[i] = CanBeAddressed(folderLength, name) && !ListedByAnotherEntry(name);
    if (!deleting[i]) continue;
    ForEachFolderInnermostFirst(name, [&](size_t length) { lastInFolder[std::string_view(name, length)] = i; });
  }

  char path[kPathCapacity];
  memcpy(path, dataFolder, folderLength);
  for (int32_t i = 0; i < record->fileCount; ++i) {
    if (!deleting[i]) continue;
    const char* name = record->files[i];
    strcpy(path + folderLength, name);
    RemoveFileAt(path);
    ForEachFolderInnermostFirst(name, [&](size_t length) {
      if (lastInFolder[std::string_view(name, length)] != i) return;
      path[folderLength + length] = '\0';
      RemoveEmptyFolder(path);
    });
  }
  DropCurrentEntry();
  return true;
}
