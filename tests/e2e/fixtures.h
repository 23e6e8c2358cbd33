// The game folders, plugins, meshes and archives the window tests work on,
// generated fresh for every scenario, and reading back what the program
// left in its settings file and its archives.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A generated game folder: Morrowind.exe, Data Files with a base master
// that names shared sounds, a loose plugin "Kel Lamps.esp" with a mesh,
// two textures, an icon and a sound it names, and a folder of archives.
struct GameFixture {
  std::string root;  // ends in '\'
  std::string data;  // root + "Data Files\"
  std::string zips;  // root + "Zips\"
};
bool MakeGame(const std::string& root, GameFixture* game);

typedef std::vector<std::pair<std::string, std::string>> ZipContent;  // name, bytes
bool WriteZip(const std::string& path, const ZipContent& entries);
bool WriteHalfDamagedZip(const std::string& path);
bool ReadZipNames(const std::string& path, std::vector<std::string>* names);

// A plugin whose TES3 header names `masters` (each with the size it
// records), last changed `seconds` after 1970.
typedef std::vector<std::pair<std::string, uint64_t>> PluginMasters;
bool WritePlugin(const std::string& path, const PluginMasters& masters, int64_t seconds);
// The length the header of a plugin without masters gives it.
uint64_t PluginLength(const PluginMasters& masters);

// What a settings file holds.
struct SavedMod {
  std::string name;
  uint32_t totalSize = 0;
  std::vector<std::string> files;
};
struct SavedSettings {
  uint32_t version = 0;
  bool promptOnRemove = false;
  bool baseScanned = false;
  std::string gameFolder;
  std::string zipFolder;
  std::vector<SavedMod> mods;
  const SavedMod* Find(const std::string& name) const;
  std::vector<std::string> Names() const;
};
// False when the folder has no settings file, or one that does not read whole.
bool ReadSettings(const std::string& folder, SavedSettings* settings);
// Writes a settings file as the program would: the game folder, the zip
// folder, promptOnRemove and the base master already scanned into a
// "Morrowind" entry that lists the shared sounds, followed by `mods`.
bool WriteSettings(const std::string& folder, const GameFixture& game, bool promptOnRemove,
                   const std::vector<SavedMod>& mods = {});

// A settings file of an older `version` (0x10000 holds no folders) or a
// damaged one of the current version, with mods of these names and nothing
// scanned.
bool WriteSettingsBytes(const std::string& folder, uint32_t version, const std::string& gameFolder,
                        const std::vector<std::string>& names);

// The size display's text for a total, as the program formats it.
std::string SizeText(uint32_t total);
// The length of a file plus one, as a scan counts it.
uint32_t ScanSize(const std::string& path);
uint32_t FileLength(const std::string& path);

// What a scan of "Kel Lamps.esp" records, in order.
std::vector<std::string> KelLampsFiles();
uint32_t ScanSizeOf(const GameFixture& game, const std::vector<std::string>& files);

// The content of the archives the scenarios install.
ZipContent TreePackContent();
ZipContent ConflictContent(const GameFixture& game);
