// The settings loader over arbitrary bytes: never a read past the data;
// what it loaded saves to a file that loads back to the same bytes; and
// bytes that are not a whole record leave the state as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/name_list.h"
#include "registry/mod_names.h"
#include "settings/settings_file.h"

namespace {

// The state as a save would write it, and the list a load gives of it.
struct Seen {
  std::string saved;
  std::vector<std::string> listed;
};

Seen Look() {
  Seen seen;
  SerializeSettings(app.settings, &seen.saved);
  NameList list;
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    const char* name = app.settings.registry.items[i].name;
    if (!IsListedMasterNameExact(name)) ListAddString(&list, name);
  }
  seen.listed = list.names;
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The state the last input left stands for the record held before.
  Seen before = Look();
  NameList list;
  SettingsLoad loaded = ParseSettings(&app.settings, data, size, &list);
  if (loaded == kSettingsDamaged || loaded == kSettingsUnreadable) {
    Seen after = Look();
    if (after.saved != before.saved || after.listed != before.listed || list.names != before.listed) __builtin_trap();
    return 0;
  }
  std::string saved;
  SerializeSettings(app.settings, &saved);
  int32_t count = app.settings.registry.count;

  NameList again;
  uint32_t version = 0;
  loaded = ParseSettings(&app.settings, reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &again,
                         &version);
  std::string resaved;
  SerializeSettings(app.settings, &resaved);
  if (loaded != kSettingsLoaded || version != 0x15000 || app.settings.registry.count != count ||
      again.names != list.names || resaved != saved) {
    __builtin_trap();
  }
  return 0;
}
