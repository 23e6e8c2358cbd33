// The settings loader over arbitrary bytes: never a read past the data,
// what it loaded saves to a file that loads back to the same bytes, and
// the load that keeps its names in place in the bytes (as from disk)
// loads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "platform/name_list.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app.settings.gameFolder[0] = app.settings.zipFolder[0] = '\0';
  NameList list;
  ParseSettings(data, size, &list);
  std::string saved;
  SerializeSettings(&saved);
  int32_t count = app.settings.registry.count;

  unsigned char* owned = static_cast<unsigned char*>(malloc(size + 1));
  if (!owned) return 0;
  if (size) memcpy(owned, data, size);
  NameList inPlace;
  ParseOwnedSettings(owned, size, &inPlace);
  std::string savedInPlace;
  SerializeSettings(&savedInPlace);
  if (savedInPlace != saved || inPlace.names != list.names) __builtin_trap();

  NameList again;
  uint32_t version =
      ParseSettings(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &again);
  std::string resaved;
  SerializeSettings(&resaved);
  if (version != 0x15000 || app.settings.registry.count != count || again.names != list.names || resaved != saved) {
    __builtin_trap();
  }
  return 0;
}
