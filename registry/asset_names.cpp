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

namespace {

// The component [begin, end): a device name, with or without an extension.
bool IsDeviceName(const char* begin, const char* end) {
  const char* stem = begin;
  while (stem < end && *stem != '.') ++stem;
  size_t length = static_cast<size_t>(stem - begin);
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kNames) {
    if (length == strlen(device) && EqualsNoCaseN(begin, device, length)) return true;
  }
  return length == 4 && (EqualsNoCaseN(begin, "COM", 3) || EqualsNoCaseN(begin, "LPT", 3)) && begin[3] >= '0' &&
         begin[3] <= '9';
}

}  // namespace

bool NamesAnotherPlaceOnWindows(const char* name) {
  const char* begin = name;
  for (const char* p = name;; ++p) {
    if (*p != '\0' && !IsSeparator(*p)) {
      if (*p == ':') return true;
      continue;
    }
    // Windows drops these from the end: "a.nif." would be "a.nif". "."
    // and ".." are no such names: they mean the same on every system
    // ("..", leading out, is refused on its own).
    if (p > begin && (p[-1] == '.' || p[-1] == ' ')) {
      size_t length = static_cast<size_t>(p - begin);
      bool dots = p[-1] == '.' && (length == 1 || (length == 2 && begin[0] == '.'));
      if (!dots) return true;
    }
    if (IsDeviceName(begin, p)) return true;
    if (*p == '\0') return false;
    begin = p + 1;
  }
}

bool LeadsOutsideDataFiles(const char* name) {
  if (NamesAnotherPlaceOnWindows(name)) return true;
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
