// Settings-file bytes built by hand, field by field as the file lays them
// out, so that tests never take the writer's word for the format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 32-bit little-endian integer.
inline std::string Le32(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

// A stored string: its length, then its bytes.
inline std::string Stored(const std::string& text) { return Le32(static_cast<uint32_t>(text.size())) + text; }

// The 136-byte header: "KLVA", the version, the four option bytes, then the
// reserved bytes, each `reserved` (0 in a header the system makes).
inline std::string HeaderBytes(uint32_t version, uint8_t promptOnRemove, uint8_t baseScanned = 0,
                               uint8_t tribunalScanned = 0, uint8_t bloodmoonScanned = 0, char reserved = 0) {
  std::string out = "KLVA" + Le32(version);
  out += static_cast<char>(promptOnRemove);
  out += static_cast<char>(baseScanned);
  out += static_cast<char>(tribunalScanned);
  out += static_cast<char>(bloodmoonScanned);
  out.append(124, reserved);
  return out;
}

// One entry record: name, totalSize, fileCount, 32 reserved bytes, files.
inline std::string EntryBytes(const std::string& name, uint32_t totalSize, const std::vector<std::string>& files) {
  std::string out = Stored(name) + Le32(totalSize) + Le32(static_cast<uint32_t>(files.size()));
  out.append(32, '\0');
  for (const std::string& file : files) out += Stored(file);
  return out;
}
