// Finding and dropping the folders that wrap an archive's files.
#include "archive/wrapped_archive.h"

#include <cstring>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"

namespace {

// The folders the game and its common additions read below Data Files.
const char* const kGameFolders[] = {"BookArt", "Fonts",  "Icons", "Meshes",      "Music", "Sound", "Splash",
                                    "Textures", "Video", "Distantland", "MWSE", "Shaders"};

bool IsGameFolder(const char* name, size_t length) {
  for (const char* folder : kGameFolders) {
    if (strlen(folder) == length && EqualsNoCaseN(name, folder, length)) return true;
  }
  return false;
}

// The length of the name's first component when a separator follows it; 0
// for a name with no folder, or whose first component could not be a
// folder of the archive's own (empty, "." or "..", or a drive).
size_t TopFolderLength(const char* name) {
  size_t length = 0;
  while (name[length] && !IsSeparator(name[length])) ++length;
  if (!name[length] || length == 0) return 0;
  if (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))) return 0;
  if (memchr(name, ':', length)) return 0;
  return length;
}

// The name after `folder` and its separator, or null when it does not lie
// under that folder.
const char* Below(const char* name, const std::string& folder) {
  size_t length = TopFolderLength(name);
  if (length == 0 || length != folder.size() || !EqualsNoCaseN(name, folder.c_str(), length)) return nullptr;
  return name + length + 1;
}

}  // namespace

WrapFolders FindWrapFolders(const std::vector<std::string>& assetNames) {
  WrapFolders wrap;
  if (assetNames.empty()) return wrap;
  while (wrap.count < kMostWrapFolders) {
    const char* first = UnwrappedName(assetNames[0].c_str(), wrap);
    size_t length = TopFolderLength(first);
    if (length == 0 || IsGameFolder(first, length) ||
        (length == 10 && EqualsNoCaseN(first, "Data Files", 10))) {
      break;
    }
    std::string folder(first, length);
    bool shared = true;
    for (const std::string& name : assetNames) {
      if (!Below(UnwrappedName(name.c_str(), wrap), folder)) {
        shared = false;
        break;
      }
    }
    if (!shared) break;
    wrap.names[wrap.count++] = folder;
  }
  return wrap;
}

const char* UnwrappedName(const char* name, const WrapFolders& wrap) {
  const char* rest = name;
  for (int i = 0; i < wrap.count; ++i) {
    const char* below = Below(rest, wrap.names[i]);
    if (!below) return name;
    rest = below;
  }
  return rest;
}

bool LandsWhereTheGameReads(const char* name) {
  const char* rest = name + ModRegistry::DataFilesPrefixLength(name);
  size_t length = 0;
  while (rest[length] && !IsSeparator(rest[length])) ++length;
  return !rest[length] || IsGameFolder(rest, length);
}
