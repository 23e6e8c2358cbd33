// The plugins a mod of the record holds: its recorded names that stand
// directly in the Data Files folder and end in .esm or .esp, the only ones
// the game loads.
#pragma once

#include <string>
#include <vector>

struct ModRecord;

bool IsLoadablePluginName(const char* recordedName);
std::vector<std::string> PluginsOfMod(const ModRecord& record);
