// Plugins, masters and meshes made for the scan tests.
#include "scan/game_files.h"

#include <cstring>

#include "app/app_state.h"
#include "scan/scan_pass.h"

// Builds plugin and mesh bytes in memory, writes them below a scratch game folder, and reads back
// what a scan left in the registry. The byte builders nest, records around subrecords, and lengths
// go through Le32Bytes low byte first, so 0x3fa66666 becomes 66 66 a6 3f. GameFolder, the registry
// readers and the scans share the global `app`, so a GameFolder must be made after a reset of it,
// not before. FailingScanReads swaps the scans' read function for one that runs dry.
std::string Le32Bytes(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

std::string Subrecord(const char* type, const std::string& data) {
  return std::string(type, 4) + Le32Bytes(static_cast<uint32_t>(data.size())) + data;
}

// The length leaves out the record's own 16 header bytes: around one subrecord with 4 data bytes
// it says 12, and the record is 28 bytes long.
std::string Record(const char* type, const std::string& subrecords) {
  return std::string(type, 4) + Le32Bytes(static_cast<uint32_t>(subrecords.size())) + Le32Bytes(0) +
         Le32Bytes(0) + subrecords;
}

std::string GamePlugin(const std::vector<std::string>& names) {
  std::string header = Subrecord("HEDR", Le32Bytes(0x3fa66666) + Le32Bytes(0) + std::string(32, '\0') +
                                             std::string("Made for a test.") + std::string(240, '\0') +
                                             Le32Bytes(static_cast<uint32_t>(names.size())));
  std::string out = Record("TES3", header);
  uint32_t serial = 0;
  for (const std::string& name : names) {
    ++serial;
    std::string id = "test_object_" + std::to_string(serial);
    // Weights and flags as floats and counts: bytes such as 0x00, 0x3f,
    // 0x80 and '.'-like 0x2e that a scan must pass over.
    std::string fields = Le32Bytes(0x3f800000u + serial) + Le32Bytes(0x2e2e0000u) + Le32Bytes(serial);
    // The byte before the name is the top byte of its length, 0 for names of test size, and a NUL
    // follows it, so the name has a stop byte on both sides.
    out += Record("STAT", Subrecord("NAME", id + '\0') + Subrecord("DATA", fields) +
                              Subrecord("MODL", name + '\0') + Subrecord("INDX", Le32Bytes(serial)));
  }
  return out;
}

std::string GameMesh(const std::vector<std::string>& textures) {
  std::string out = "NetImmerse File Format, Version 4.0.0.2\n";
  out += Le32Bytes(0x04000002) + Le32Bytes(static_cast<uint32_t>(textures.size() + 1));
  std::string node = "NiNode";
  out += Le32Bytes(static_cast<uint32_t>(node.size())) + node + Le32Bytes(7) + std::string(12, '\x80');
  for (const std::string& texture : textures) {
    std::string block = "NiSourceTexture";
    out += Le32Bytes(static_cast<uint32_t>(block.size())) + block + Le32Bytes(0) + '\x01';
    out += Le32Bytes(static_cast<uint32_t>(texture.size())) + texture;
    out += Le32Bytes(2) + Le32Bytes(3) + Le32Bytes(0xffffffffu);
  }
  // The explicit length is needed because the bytes begin with a NUL: read as a C string they
  // would add nothing.
  out += std::string("\x00\x00\x80\x3f", 4);
  return out;
}

GameFolder::GameFolder() {
  gameFolder = scratch.Path();
  dataFolder = gameFolder + "Data Files\\";
  strcpy(app.settings.gameFolder, gameFolder.c_str());
  strcpy(app.dataFolder, dataFolder.c_str());
}

void GameFolder::Put(const std::string& relative, const std::string& content) {
  WriteTestFile(At(relative), content);
}

std::string GameFolder::At(const std::string& relative) const { return scratch.At("Data Files/" + relative); }

namespace {

std::vector<std::string> Files(const ModRecord& record) {
  std::vector<std::string> files;
  for (int32_t i = 0; i < record.fileCount; ++i) files.push_back(record.files[i]);
  return files;
}

// The compare is exact in case, so a test also checks the spelling an entry was given.
const ModRecord* Named(const char* name) {
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    if (strcmp(app.settings.registry.items[i].name, name) == 0) return &app.settings.registry.items[i];
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> CurrentFiles() {
  ModRecord* record = app.settings.registry.Current();
  return record ? Files(*record) : std::vector<std::string>();
}

std::vector<std::string> FilesOf(const char* name) {
  const ModRecord* record = Named(name);
  return record ? Files(*record) : std::vector<std::string>();
}

uint32_t TotalSizeOf(const char* name) {
  const ModRecord* record = Named(name);
  return record ? record->totalSize : 0;
}

namespace {

size_t readBudget = 0;

// With a budget of 10, reads of 8 get 8, 2 and then 0 bytes. The budget is shared by all files
// read while it is installed; it does not start again for the next file.
size_t ReadWithinBudget(void* into, size_t size, size_t count, FILE* stream) {
  if (size != 1) return 0;
  if (count > readBudget) count = readBudget;
  size_t got = count ? fread(into, 1, count, stream) : 0;
  readBudget -= got;
  return got;
}

}  // namespace

FailingScanReads::FailingScanReads(size_t bytes) {
  readBudget = bytes;
  SetScanReadForTests(ReadWithinBudget);
}

// Null takes the replacement out, so later scans read whole files again. Two of these must not
// overlap: the first to end would remove it for both.
FailingScanReads::~FailingScanReads() { SetScanReadForTests(nullptr); }
