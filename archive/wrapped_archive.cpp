// Finding and dropping the folders that wrap an archive's files.
#include "archive/wrapped_archive.h"

#include <cstring>

#include "archive/install_names.h"
#include "platform/ascii_case.h"
#include "platform/paths.h"

size_t TopFolderLength(const char* name) {
  size_t length = 0;
  while (name[length] && !IsSeparator(name[length])) ++length;
  // Stopping at the terminator means no separator was found, so the whole name is a bare file
  // name.
  if (!name[length] || length == 0) return 0;
  if (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))) return 0;
  if (memchr(name, ':', length)) return 0;
  return length;
}

const char* BelowFolder(const char* name, const std::string& folder) {
  size_t length = TopFolderLength(name);
  // Without the length test, "Pa/x" would pass as lying under "Pack", as only its two characters
  // are compared.
  if (length == 0 || length != folder.size() || !EqualsNoCaseN(name, folder.c_str(), length)) return nullptr;
  return name + length + 1;
}

WrapFolders FindWrapFolders(const std::vector<std::string>& gameFileNames) {
  WrapFolders wrap;
  if (gameFileNames.empty()) return wrap;
  // With "A/B/x" and "a/C/y", the first round records "A"; the second finds "C" where "B" is
  // expected and stops at count 1.
  while (wrap.count < kMostWrapFolders) {
    const char* first = UnwrappedName(gameFileNames[0].c_str(), wrap);
    size_t length = TopFolderLength(first);
    if (length == 0 || IsGameFolder(first, length) ||
        (length == 10 && EqualsNoCaseN(first, "Data Files", 10))) {
      break;
    }
    std::string folder(first, length);
    bool shared = true;
    for (const std::string& name : gameFileNames) {
      // A name with no folder left also gives null, so a single file beside the folders ends the
      // search.
      if (!BelowFolder(UnwrappedName(name.c_str(), wrap), folder)) {
        shared = false;
        break;
      }
    }
    if (!shared) break;
    // Once recorded, this folder is stripped by UnwrappedName in the next round, which exposes the
    // one below.
    wrap.names[wrap.count++] = folder;
  }
  return wrap;
}

const char* UnwrappedName(const char* name, const WrapFolders& wrap) {
  const char* rest = name;
  for (int i = 0; i < wrap.count; ++i) {
    const char* below = BelowFolder(rest, wrap.names[i]);
    // A partial match drops nothing: under wraps "A" and "B", "A/C/y" comes back whole.
    if (!below) return name;
    rest = below;
  }
  return rest;
}
