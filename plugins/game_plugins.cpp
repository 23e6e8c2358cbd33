// Reading the game's plugins: the folder listing, each file's stamp and
// header, and the active flags from Morrowind.ini.
#include "plugins/game_plugins.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "platform/folder_listing.h"
#include "plugins/load_order.h"
#include "plugins/morrowind_ini_file.h"
#include "plugins/plugin_names.h"

// Builds one snapshot of the ini and the folder, in which each file's active flag comes from the
// ini and its place from the final sort. The flags must be set before SortIntoLoadOrder runs,
// since only active .esm files pull their masters forward. On a result other than kGamePluginsRead
// the file list is empty, though the folder names are already filled in. SameGamePlugins and
// FindPlugin work on such finished snapshots.
GamePluginsRead ReadGamePlugins(const char* gameFolder, const char* dataFolder, GamePlugins* plugins) {
  *plugins = GamePlugins();
  plugins->gameFolder = gameFolder;
  plugins->dataFolder = dataFolder;
  switch (ReadMorrowindIniFile(gameFolder, &plugins->ini)) {
    case kIniFileMissing:
      return kGamePluginsNoIni;
    case kIniFileUnreadable:
      return kGamePluginsIniUnreadable;
    case kIniFileRead:
      break;
  }
  std::vector<FolderItem> items;
  if (!ListFolder(dataFolder, &items)) return kGamePluginsNoDataFiles;
  std::unordered_map<std::string, bool> listed;
  for (const ListedPlugin& entry : ListPlugins(plugins->ini)) {
    if (entry.as == kListedActive) listed[FoldedText(entry.entry->name)] = true;
  }
  // A case-sensitive disk may hold two names the game would take for one:
  // only the first in byte order is listed.
  std::sort(items.begin(), items.end(), [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
  std::unordered_map<std::string, bool> seen;
  for (const FolderItem& item : items) {
    if (item.folder || !IsPluginName(item.name.c_str())) continue;
    if (!seen.emplace(FoldedText(item.name), true).second) continue;
    PluginFile file;
    file.name = item.name;
    std::string path = plugins->dataFolder + item.name;
    // A file without a stamp has no time to sort by and is left out; its name stays in `seen`, so
    // another spelling of it does not take its place.
    if (!ReadFileStamp(path.c_str(), &file.stamp)) continue;
    file.readable = ReadPluginHeader(path.c_str(), &file.header);
    file.active = listed.count(FoldedText(item.name)) > 0;
    plugins->files.push_back(file);
  }
  SortIntoLoadOrder(&plugins->files);
  return kGamePluginsRead;
}

std::string GameFolderOfDataFolder(const char* dataFolder) {
  std::string data = dataFolder;
  const size_t kDataFiles = sizeof "Data Files\\" - 1;
  // Only the length is cut, the text is not compared: the last 11 characters go, and a shorter
  // path gives an empty string.
  return data.size() >= kDataFiles ? data.substr(0, data.size() - kDataFiles) : std::string();
}

bool SameGamePlugins(const GamePlugins& a, const GamePlugins& b) {
  // Files are compared place by place, as both lists are in load order. The active flags need no
  // test: they follow from the ini bytes and the names.
  if (a.ini.bytes != b.ini.bytes || a.files.size() != b.files.size()) return false;
  for (size_t i = 0; i < a.files.size(); ++i) {
    const PluginFile& x = a.files[i];
    const PluginFile& y = b.files[i];
    if (x.name != y.name || x.stamp.size != y.stamp.size || x.stamp.modified != y.stamp.modified) return false;
  }
  return true;
}

int FindPlugin(const GamePlugins& plugins, const char* name) {
  for (size_t i = 0; i < plugins.files.size(); ++i) {
    if (EqualsNoCase(plugins.files[i].name.c_str(), name)) return static_cast<int>(i);
  }
  return -1;
}
