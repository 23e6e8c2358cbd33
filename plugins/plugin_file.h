// One plugin in the Data Files folder as the plugin commands see it: its
// name, length and time, its header and whether it is active.
#pragma once

#include <string>

#include "platform/file_attributes.h"
#include "plugins/plugin_header.h"

struct PluginFile {
  std::string name;  // as the Data Files folder spells it
  FileStamp stamp;
  bool readable = false;  // whether its header could be read
  PluginHeader header;
  bool active = false;  // listed in [Game Files]
};
