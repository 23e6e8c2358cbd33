// A mod's plugins, from its recorded names.
#include "plugins/mod_plugins.h"

#include "platform/paths.h"
#include "plugins/plugin_names.h"
#include "registry/mod_registry.h"

// Picks a mod's loadable plugins from the recorded names alone, without looking at the disk: a
// name with a separator anywhere in it is refused before its ending is tested.
bool IsLoadablePluginName(const char* recordedName) {
  for (const char* c = recordedName; *c; ++c) {
    if (IsSeparator(*c)) return false;
  }
  return IsPluginName(recordedName);
}

std::vector<std::string> PluginsOfMod(const ModRecord& record) {
  std::vector<std::string> plugins;
  for (int32_t f = 0; f < record.fileCount; ++f) {
    if (IsLoadablePluginName(record.files[f])) plugins.push_back(record.files[f]);
  }
  return plugins;
}
