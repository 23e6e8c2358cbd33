// The per-plugin report.
#include "plugins/plugin_report.h"

#include <unordered_map>

#include "platform/ascii_case.h"
#include "plugins/game_plugins.h"
#include "plugins/mod_plugins.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"

namespace {

// The mods the record lists each plugin of the Data Files folder under:
// recorded names without a folder, by their folded name.
std::unordered_map<std::string, std::string> ModsOfPlugins(const ModRegistry& registry) {
  std::unordered_map<std::string, std::string> mods;
  for (int32_t e = 0; e < registry.count; ++e) {
    const ModRecord& record = registry.items[e];
    if (IsMasterName(record.name) || IsTemporaryName(record.name)) continue;
    // Assigning overwrites, so when two records list a plugin the one with the higher index stays.
    for (const std::string& plugin : PluginsOfMod(record)) mods[FoldedText(plugin)] = record.name;
  }
  return mods;
}

}  // namespace

namespace {

// `position` gives each file's place in `order` by its folded name.
PluginReport ReportOne(const std::vector<PluginFile>& files, const std::vector<size_t>& order,
                       const std::unordered_map<std::string, size_t>& position, size_t at) {
  const PluginFile& file = files[order[at]];
  PluginReport report;
  report.name = file.name;
  report.active = file.active;
  report.readable = file.readable;
  // A header that could not be read has an empty master list, so this loop adds nothing and the
  // lists stay empty.
  for (const PluginMaster& master : file.header.masters) {
    report.masters.push_back(master.name);
    auto found = position.find(FoldedText(master.name));
    // A missing master goes in no other list: there is no file whose flag, place or size could be
    // compared.
    if (found == position.end()) {
      report.missing.push_back(master.name);
      continue;
    }
    // The map gives a place in `order`, not an index into `files`, so it takes two steps to reach
    // the file.
    const PluginFile& present = files[order[found->second]];
    // An inactive master counts as late wherever it stands. For an active one the place decides:
    // with `at` 2, a master at place 4 is late and one at 0 is not.
    if (!present.active || found->second > at) report.late.push_back(master.name);
    if (!present.active) report.inactive.push_back(master.name);
    // Without a DATA size in the header there is nothing to compare, so such a master is never
    // reported as changed.
    if (master.sized && present.stamp.size != master.size) report.changed.push_back(master.name);
  }
  return report;
}

}  // namespace

// Builds the name map anew on each call, so the answer follows the `order` passed in, even one not
// yet written to disk. `at` must be below order.size().
PluginReport ReportPluginAt(const std::vector<PluginFile>& files, const std::vector<size_t>& order, size_t at) {
  std::unordered_map<std::string, size_t> position;
  for (size_t i = 0; i < order.size(); ++i) position.emplace(FoldedText(files[order[i]].name), i);
  return ReportOne(files, order, position, at);
}

std::vector<PluginReport> ReportPlugins(const GamePlugins& plugins, const ModRegistry& registry) {
  // plugins.files is in load order already, so the order is the identity and a place equals an
  // index.
  std::vector<size_t> order(plugins.files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::unordered_map<std::string, size_t> position;
  // emplace keeps the first of two names that fold alike, as in ReportPluginAt.
  for (size_t i = 0; i < plugins.files.size(); ++i) position.emplace(FoldedText(plugins.files[i].name), i);
  std::unordered_map<std::string, std::string> mods = ModsOfPlugins(registry);
  std::vector<PluginReport> reports;
  for (size_t i = 0; i < plugins.files.size(); ++i) {
    PluginReport report = ReportOne(plugins.files, order, position, i);
    auto mod = mods.find(FoldedText(report.name));
    if (mod != mods.end()) report.mod = mod->second, report.hasMod = true;
    reports.push_back(report);
  }
  return reports;
}

namespace {

// "A.esm", "A.esm and B.esm", "A.esm, B.esm and C.esm".
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // Of three names, the second is preceded by a comma and the last by "and".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// `names` must not be empty: NeedsSentence checks each list before it calls this.
std::string Needs(const std::vector<std::string>& names, const char* one, const char* several) {
  return "Needs " + Listed(names) + (names.size() == 1 ? one : several);
}

}  // namespace

std::string NeedsSentence(const PluginReport& report) {
  // Comes first because an unreadable header leaves every list empty, which would otherwise read
  // as needing nothing.
  if (!report.readable) return "Its header cannot be read, so what it needs is not known.";
  if (!report.missing.empty()) {
    return Needs(report.missing, ", which is not in Data Files.", ", which are not in Data Files.");
  }
  // Must come before `late`, which holds the inactive masters too. Past this line every late
  // master is active and does load after the plugin, so the next sentence is true of each.
  if (!report.inactive.empty()) return Needs(report.inactive, ", which is not active.", ", which are not active.");
  if (!report.late.empty()) return Needs(report.late, ", which loads after it.", ", which load after it.");
  if (!report.changed.empty()) {
    return Needs(report.changed, ", which has changed since it was saved.",
                 ", which have changed since it was saved.");
  }
  return "";
}
