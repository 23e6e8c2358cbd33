// RAR archives built byte by byte for the tests: stored entries under RAR 4
// and RAR 5 headers, and the damage no archiver would write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RarEntryPlan {
  std::string name;  // '/' or '\' as the test wants them stored
  std::string data;
  bool folder = false;
  bool encrypted = false;      // the password flag, with the bytes left plain
  uint32_t crcChange = 0;      // XORed into the data CRC the header records
  bool damageHeader = false;   // the header's own CRC made wrong
};

enum RarVersion { kRar4, kRar5 };

struct RarPlan {
  RarVersion version = kRar4;
  bool volume = false;  // the main header marks one volume of a set
  // The list of files is encrypted: RAR 4's main header flag, RAR 5's
  // encryption header first (with nothing real after either).
  bool encryptedList = false;
  std::vector<RarEntryPlan> entries;
};

std::string BuildRar(const RarPlan& plan);
