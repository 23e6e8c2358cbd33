// Plugin names: the extension tests and the tie-break of the load order.
#include "plugins/plugin_names.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace {

bool EndsWithNoCase(const char* name, const char* ending) {
  size_t length = strlen(name), size = strlen(ending);
  return length > size && EqualsNoCase(name + length - size, ending);
}

}  // namespace

bool IsPluginName(const char* name) {
  // A name with a line end or another control byte would break the line of
  // Morrowind.ini it is written on; Windows allows none in a file name.
  for (const char* c = name; *c; ++c) {
    if (static_cast<unsigned char>(*c) < 0x20) return false;
  }
  return EndsWithNoCase(name, ".esm") || EndsWithNoCase(name, ".esp");
}

bool IsMasterFileName(const char* name) { return EndsWithNoCase(name, ".esm"); }

bool IsBaseGameMaster(const char* name) {
  return EqualsNoCase(name, "Morrowind.esm") || EqualsNoCase(name, "Tribunal.esm") ||
         EqualsNoCase(name, "Bloodmoon.esm");
}

bool NameLoadsBefore(const char* a, const char* b) {
  int folded = CompareNoCase(a, b);
  return folded != 0 ? folded < 0 : strcmp(a, b) < 0;
}
