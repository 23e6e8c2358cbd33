// The 136-byte block at the start of the settings file, read and written
// byte for byte.
#pragma once

#include <cstdint>

#include "platform/version.h"

struct SettingsHeader {
  char magic[4];  // "KLVA"
  uint32_t version;  // little-endian in the file; always written as kSettingsVersion
  uint8_t promptOnRemove;
  uint8_t baseScanned;
  uint8_t tribunalScanned;
  uint8_t bloodmoonScanned;
  uint8_t reserved[124];  // carried over unchanged from the file read
};
static_assert(sizeof(SettingsHeader) == 136, "the header is stored as one 136-byte block");

const uint32_t kSettingsVersion = KELVANE_SETTINGS_VERSION;

// "KLVA", version kSettingsVersion, promptOnRemove 1, every other byte 0.
SettingsHeader DefaultSettingsHeader();

// The "scanned" flag of base master `master`, in the order of kBaseMasters
// (registry/mod_names.h): baseScanned, tribunalScanned, bloodmoonScanned.
uint8_t* MasterScannedFlag(SettingsHeader* header, int master);
