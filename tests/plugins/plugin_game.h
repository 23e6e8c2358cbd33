// Plugins built byte by byte for the plugin tests, and a game folder with
// its Data Files and Morrowind.ini to put them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/game_plugins.h"
#include "support/scratch_folder.h"

struct MasterSpec {
  std::string name;
  uint64_t size = 0;
};

std::string Le64Bytes(uint64_t value);
// The 300 bytes of a HEDR sub-record's data.
std::string HedrData();
// A plugin: its TES3 header with HEDR, then a MAST and a DATA for each
// master, then one small record, as the game's editor saves them.
std::string PluginBytes(const std::vector<MasterSpec>& masters = {});

// A game folder in a scratch folder: Morrowind.ini in it (unless `ini` is
// null) and an empty Data Files folder.
struct PluginGame {
  explicit PluginGame(const char* ini = "[Game Files]\r\n");

  // A plugin in Data Files, modified at `seconds` after 1970.
  void Put(const std::string& name, int64_t seconds, const std::vector<MasterSpec>& masters = {});
  void PutBytes(const std::string& name, int64_t seconds, const std::string& bytes);
  std::string Data(const std::string& name) const { return dataFolder + name; }
  // The file's time in whole seconds.
  int64_t Seconds(const std::string& name) const;
  std::string Ini() const;
  void WriteIni(const std::string& text) const;

  GamePlugins Read() const;
  // The names in load order, "*" before an active one.
  std::vector<std::string> Order() const;

  ScratchFolder scratch;
  std::string gameFolder;  // each ends in a separator
  std::string dataFolder;
};
