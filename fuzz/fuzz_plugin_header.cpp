// The plugin header reader over arbitrary bytes: never a read past the
// data; a header it reads reads the same with any bytes after it, and not
// at all without its last byte; and the masters it found, written into a
// header of their own, read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/plugin_header.h"

namespace {

std::string Le32(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

std::string Subrecord(const char* tag, const std::string& data) {
  return std::string(tag, 4) + Le32(static_cast<uint32_t>(data.size())) + data;
}

bool Same(const PluginHeader& a, const PluginHeader& b) {
  if (a.masters.size() != b.masters.size()) return false;
  for (size_t i = 0; i < a.masters.size(); ++i) {
    const PluginMaster& x = a.masters[i];
    const PluginMaster& y = b.masters[i];
    if (x.name != y.name || x.sized != y.sized || (x.sized && x.size != y.size)) return false;
  }
  return true;
}

bool Parse(const std::string& bytes, PluginHeader* header) {
  std::vector<unsigned char> exact(bytes.begin(), bytes.end());
  return ParsePluginHeader(exact.data(), exact.size(), header);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PluginHeader header;
  bool read = ParsePluginHeader(data, size, &header);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!read) {
    if (!header.masters.empty()) __builtin_trap();
    return 0;
  }
  PluginHeader longer;
  if (!Parse(bytes + "TES3 and a record after the header", &longer) || !Same(header, longer)) __builtin_trap();
  // The header record's length is bytes 4 to 8; one byte less is a cut one.
  uint32_t record = static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8 |
                    static_cast<uint32_t>(data[6]) << 16 | static_cast<uint32_t>(data[7]) << 24;
  PluginHeader cut;
  if (Parse(bytes.substr(0, 16 + record - 1), &cut) || !cut.masters.empty()) __builtin_trap();

  std::string subrecords = Subrecord("HEDR", std::string(300, '\0'));
  for (const PluginMaster& master : header.masters) {
    if (master.name.find('\0') != std::string::npos) __builtin_trap();
    subrecords += Subrecord("MAST", master.name + '\0');
    if (master.sized) {
      std::string size64 = Le32(static_cast<uint32_t>(master.size)) + Le32(static_cast<uint32_t>(master.size >> 32));
      subrecords += Subrecord("DATA", size64);
    }
  }
  PluginHeader again;
  std::string rewritten = "TES3" + Le32(static_cast<uint32_t>(subrecords.size())) + std::string(8, '\0') + subrecords;
  if (!Parse(rewritten, &again) || !Same(header, again)) __builtin_trap();
  return 0;
}
