// The name rules of an install: the game's folders, the files placed at
// the top, and the leftovers of packing tools.
#include "archive/install_names.h"

#include <cstring>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"

namespace {

// The game's own folders, and those its script extender (MWSE, Scripts,
// L10n), its distant land (DistantLand) and graphics extenders (Shaders)
// read below Data Files.
const char* const kGameFolders[] = {"BookArt", "Fonts",  "Icons",   "Meshes",      "Music",   "Sound", "Splash",
                                    "Textures", "Video", "MWSE",    "Shaders",     "DistantLand", "Scripts", "L10n"};

// Content and archive files of the game and of the other engine, which
// both read them at the top of Data Files.
const char* const kTopSuffixes[] = {".esm", ".esp", ".bsa", ".omwaddon", ".omwgame", ".omwscripts"};

const char* LastComponent(const char* name) {
  const char* last = name;
  for (const char* p = name; *p; ++p) {
    if (IsSeparator(*p)) last = p + 1;
  }
  return last;
}

bool EndsWithNoCase(const char* name, const char* suffix) {
  size_t length = strlen(name), suffixLength = strlen(suffix);
  return length > suffixLength && EqualsNoCaseN(name + length - suffixLength, suffix, suffixLength);
}

bool HasTopSuffix(const char* name) {
  for (const char* suffix : kTopSuffixes) {
    if (EndsWithNoCase(name, suffix)) return true;
  }
  return false;
}

bool ComponentIs(const char* begin, const char* end, const char* word) {
  size_t length = static_cast<size_t>(end - begin);
  return length == strlen(word) && EqualsNoCaseN(begin, word, length);
}

}  // namespace

bool IsGameFolder(const char* name, size_t length) {
  for (const char* folder : kGameFolders) {
    if (strlen(folder) == length && EqualsNoCaseN(name, folder, length)) return true;
  }
  return false;
}

bool IsPlacedWhereItLies(const char* name) {
  size_t length = 0;
  while (name[length] && !IsSeparator(name[length])) ++length;
  if (!name[length]) return HasTopSuffix(name);
  return name[length + 1] != '\0' && IsGameFolder(name, length);
}

bool LooksLikeGameFile(const char* name) {
  const char* last = LastComponent(name);
  if (*last == '\0') return false;  // a folder
  if (HasTopSuffix(last) || ModRegistry::IsAssetName(last)) return true;
  const char* begin = name;
  for (const char* p = name; p < last; ++p) {
    if (!IsSeparator(*p)) continue;
    if (IsGameFolder(begin, static_cast<size_t>(p - begin))) return true;
    begin = p + 1;
  }
  return false;
}

bool IsPackingLeftover(const char* name) {
  const char* begin = name;
  for (const char* p = name;; ++p) {
    if (*p != '\0' && !IsSeparator(*p)) continue;
    if (ComponentIs(begin, p, "__MACOSX")) return true;
    if (*p == '\0') break;
    begin = p + 1;
  }
  const char* last = LastComponent(name);
  return strncmp(last, "._", 2) == 0 || EqualsNoCase(last, ".DS_Store") || EqualsNoCase(last, "Thumbs.db") ||
         EqualsNoCase(last, "desktop.ini");
}

bool IsFolderEntry(const char* name) {
  size_t length = strlen(name);
  return length > 0 && IsSeparator(name[length - 1]);
}
