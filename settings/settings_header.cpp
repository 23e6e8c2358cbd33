// The settings header a new file starts with, and its flags by master.
#include "settings/settings_header.h"

#include <cstring>

#include "registry/mod_names.h"

SettingsHeader DefaultSettingsHeader() {
  SettingsHeader header;
  memset(&header, 0, sizeof header);
  memcpy(header.magic, "KLVA", 4);
  header.version = kSettingsVersion;
  header.promptOnRemove = 1;
  return header;
}

uint8_t* MasterScannedFlag(SettingsHeader* header, int master) {
  static_assert(kBaseMasterCount == 3, "one flag per base master");
  switch (master) {
    case 0: return &header->baseScanned;
    case 1: return &header->tribunalScanned;
    default: return &header->bloodmoonScanned;
  }
}
