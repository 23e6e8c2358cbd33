// The settings header a new file starts with.
#include <cstring>

#include "settings/settings_header.h"

SettingsHeader DefaultSettingsHeader() {
  SettingsHeader header;
  memset(&header, 0, sizeof header);
  memcpy(header.magic, "KLVA", 4);
  header.version = kSettingsVersion;
  header.promptOnRemove = 1;
  return header;
}
