// The settings loader over arbitrary bytes: never a read past the data,
// and what it loaded saves to a file that loads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "platform/name_list.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app.settings.gameFolder[0] = app.settings.zipFolder[0] = '\0';
  NameList list;
  ParseSettings(&app.settings, data, size, &list);
  std::string saved;
  SerializeSettings(app.settings, &saved);
  int32_t count = app.settings.registry.count;

  NameList again;
  uint32_t version =
      ParseSettings(&app.settings, reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &again);
  std::string resaved;
  SerializeSettings(app.settings, &resaved);
  if (version != 0x15000 || app.settings.registry.count != count || again.names != list.names || resaved != saved) {
    __builtin_trap();
  }
  return 0;
}
