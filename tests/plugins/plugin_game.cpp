// The plugin tests' game folder and plugins.
#include "plugins/plugin_game.h"

#include <gtest/gtest.h>

#include "platform/file_attributes.h"
#include "scan/game_files.h"

// The low half comes first: 0x123456789 becomes 89 67 45 23 01 00 00 00.
std::string Le64Bytes(uint64_t value) {
  return Le32Bytes(static_cast<uint32_t>(value)) + Le32Bytes(static_cast<uint32_t>(value >> 32));
}

std::string HedrData() {
  std::string author = "Kelvane tests";
  std::string description = "A plugin made for a test.";
  // The parts add up to 4 + 4 + 32 + 256 + 4 = 300 bytes. The padding is an unsigned subtraction,
  // so the author must stay within 32 bytes and the description within 256.
  return Le32Bytes(0x3fa66666) + Le32Bytes(0) + author + std::string(32 - author.size(), '\0') + description +
         std::string(256 - description.size(), '\0') + Le32Bytes(1);
}

std::string PluginBytes(const std::vector<MasterSpec>& masters) {
  std::string subrecords = Subrecord("HEDR", HedrData());
  for (const MasterSpec& master : masters) {
    // Each DATA must directly follow the MAST whose size it gives.
    subrecords += Subrecord("MAST", master.name + '\0') + Subrecord("DATA", Le64Bytes(master.size));
  }
  return Record("TES3", subrecords) + Record("STAT", Subrecord("NAME", std::string("test_lamp") + '\0'));
}

PluginGame::PluginGame(const char* ini) {
  gameFolder = scratch.Path();
  // Takes over the separator that ends the scratch path, so that both folders can have a file name
  // appended as they are.
  dataFolder = scratch.At("Data Files") + gameFolder.substr(gameFolder.size() - 1);
  WriteTestFile(scratch.At("Data Files/placeholder.txt"), "");
  if (ini) WriteIni(ini);
}

void PluginGame::Put(const std::string& name, int64_t seconds, const std::vector<MasterSpec>& masters) {
  PutBytes(name, seconds, PluginBytes(masters));
}

void PluginGame::PutBytes(const std::string& name, int64_t seconds, const std::string& bytes) {
  ASSERT_TRUE(WriteTestFile(Data(name), bytes));
  // The time is set after the bytes are written, since writing would date the file now. A failed
  // ASSERT leaves only this function, not the test that called it.
  ASSERT_TRUE(SetModifiedTime(Data(name).c_str(), seconds * kTicksPerSecond));
}

int64_t PluginGame::Seconds(const std::string& name) const {
  FileStamp stamp;
  return ReadFileStamp(Data(name).c_str(), &stamp) ? stamp.modified / kTicksPerSecond : -1;
}

std::string PluginGame::Ini() const {
  std::string text;
  return ReadTestFile(gameFolder + "Morrowind.ini", &text) ? text : "<absent>";
}

void PluginGame::WriteIni(const std::string& text) const { WriteTestFile(gameFolder + "Morrowind.ini", text); }

GamePlugins PluginGame::Read() const {
  GamePlugins plugins;
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_EQ(ReadGamePlugins(gameFolder.c_str(), dataFolder.c_str(), &plugins), kGamePluginsRead);
  return plugins;
}

std::vector<std::string> PluginGame::Order() const {
  std::vector<std::string> names;
  // Reads the folder and Morrowind.ini anew at each call, so it shows whatever was written or
  // re-dated since.
  for (const PluginFile& file : Read().files) names.push_back((file.active ? "*" : "") + file.name);
  return names;
}
