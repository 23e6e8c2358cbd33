// The plugins in the Data Files folder together with what Morrowind.ini
// says of them: the one picture every plugin command starts from.
#pragma once

#include <string>
#include <vector>

#include "plugins/morrowind_ini.h"
#include "plugins/plugin_file.h"

struct GamePlugins {
  std::string gameFolder;  // each ends in a separator
  std::string dataFolder;
  MorrowindIni ini;
  std::vector<PluginFile> files;  // in load order
};

enum GamePluginsRead {
  kGamePluginsRead,
  kGamePluginsNoIni,          // Morrowind.ini is not in the game folder
  kGamePluginsIniUnreadable,  // it is there but cannot be read
  kGamePluginsNoDataFiles,    // the Data Files folder cannot be listed
};

// Reads Morrowind.ini, then every .esm and .esp directly in the Data Files
// folder (not below it: the game reads no other), with its stamp and its
// header, and puts them into load order. A plugin whose header cannot be
// read is listed all the same.
GamePluginsRead ReadGamePlugins(const char* gameFolder, const char* dataFolder, GamePlugins* plugins);

// The game folder (with its separator) of a Data Files folder given as
// the game folder followed by "Data Files" and a separator.
std::string GameFolderOfDataFolder(const char* dataFolder);

// Whether two readings found the same: the same Morrowind.ini and the same
// files with the same lengths and times. A change made between them by
// another program shows so.
bool SameGamePlugins(const GamePlugins& a, const GamePlugins& b);

// The index of the file of that name (in any case), or -1.
int FindPlugin(const GamePlugins& plugins, const char* name);
