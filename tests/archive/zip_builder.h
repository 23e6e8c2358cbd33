// Zip archives built byte by byte for the tests, including the damaged and
// hostile ones no archiver would write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntryPlan {
  std::string name;
  std::string data;  // the uncompressed content
  // 0 stores, 8 deflates; any other method stores the bytes under that id.
  uint16_t method = 8;
  bool encrypted = false;       // sets flag bit 0 without encrypting anything
  bool dataDescriptor = false;  // sizes and CRC after the data, zero in the local header
  uint32_t crcChange = 0;       // XORed into the CRC the headers record
  int64_t declaredSize = -1;    // the uncompressed size the headers record, when not -1
  bool damageData = false;      // flips bytes in the middle of the stored or deflated bytes
  bool utf8Name = false;        // sets flag bit 11: the name is UTF-8
};

std::string BuildZip(const std::vector<ZipEntryPlan>& entries);
