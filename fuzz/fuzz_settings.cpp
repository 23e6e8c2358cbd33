// The settings loader over arbitrary bytes: never a read past the data,
// and what it loaded saves back without trouble.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "platform/name_list.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app.gameFolder[0] = app.zipFolder[0] = '\0';
  NameList list;
  ParseSettings(data, size, &list);
  std::string saved;
  SerializeSettings(&saved);
  // What was loaded must load again to the same registry.
  int32_t count = app.registry.count;
  NameList again;
  ParseSettings(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &again);
  if (app.registry.count != count || again.names.size() != list.names.size()) __builtin_trap();
  return 0;
}
