// What `plugins` says of each plugin: whether it is active, what it needs,
// what of that is missing, inactive or loads after it, which masters
// changed since it was saved, and which mod installed it.
#pragma once

#include <string>
#include <vector>

struct GamePlugins;
struct ModRegistry;
struct PluginFile;

struct PluginReport {
  std::string name;
  bool active = false;
  bool readable = false;  // false: its header could not be read, and the lists are empty
  std::vector<std::string> masters;  // as its header names them, in its order
  std::vector<std::string> missing;  // not in Data Files
  std::vector<std::string> late;     // in Data Files, but inactive or loading after it
  std::vector<std::string> inactive; // those of `late` that are inactive
  std::vector<std::string> changed;  // of another size than its header recorded
  std::string mod;                   // the mod the record lists it under
  bool hasMod = false;
};

// The report of the file at place `at` of `order` (indices into `files`,
// the load order): without its mod.
PluginReport ReportPluginAt(const std::vector<PluginFile>& files, const std::vector<size_t>& order, size_t at);
// One report per plugin, in load order. The mod is the last entry of the
// record that lists the plugin, leaving out the base game's own entries.
std::vector<PluginReport> ReportPlugins(const GamePlugins& plugins, const ModRegistry& registry);

// "Needs Tamriel_Data.esm, which is not in Data Files." and the like: one
// sentence on the gravest thing the plugin lacks (an unreadable header,
// missing masters, inactive ones, late ones, changed ones), or empty when
// it lacks nothing.
std::string NeedsSentence(const PluginReport& report);
