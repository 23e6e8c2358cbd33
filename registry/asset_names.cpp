// The name rules of the registry: which names are assets, the optional
// leading "Data Files" folder, and names that would escape the folder.
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"

bool ModRegistry::IsAssetName(const char* name) {
  size_t length = strlen(name);
  if (length <= 4) return false;
  const char* last3 = name + length - 3;
  static const char* const kSuffixes[] = {"nif", "bmp", "tga", "dds", "esp", "esm", "wav", "mp3"};
  for (const char* suffix : kSuffixes) {
    if (EqualsNoCaseN(last3, suffix, 3)) return true;
  }
  return EqualsNoCaseN(name + length - 2, "kf", 2);
}

int ModRegistry::DataFilesPrefixLength(const char* name) {
  if (strlen(name) > 10 && EqualsNoCaseN(name, "Data Files", 10)) return 11;
  return 0;
}

bool LeadsOutsideDataFiles(const char* name) {
  if (IsSeparator(name[0])) return true;
  if (name[0] != '\0' && name[1] == ':') return true;
  // A '..' component: at the start or after a separator, and ending at a
  // separator or at the end of the name.
  for (const char* p = name; *p; ++p) {
    bool atComponentStart = (p == name) || IsSeparator(p[-1]);
    if (atComponentStart && p[0] == '.' && p[1] == '.' && (p[2] == '\0' || IsSeparator(p[2]))) {
      return true;
    }
  }
  return false;
}
