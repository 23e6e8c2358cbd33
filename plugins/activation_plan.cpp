// Planning [Game Files]: the flags as asked, the load order they give, the
// old list's entries that the new one leaves out, and the new text.
#include "plugins/activation_plan.h"

#include <unordered_set>

#include "platform/ascii_case.h"
#include "plugins/game_files_rewrite.h"
#include "plugins/game_plugins.h"
#include "plugins/load_order.h"
#include "plugins/morrowind_ini.h"
#include "plugins/plugin_names.h"

namespace {

// Works out which plugins a new active list holds and returns it as a plan: PlanActivation
// switches named plugins on or off, PlanActiveSet takes ready flags and an order. Both collect
// refusals first, and a single refusal leaves the rest of the plan unfilled. Otherwise Finish
// derives the differences, the dropped entries and the new bytes. Flags and order refer to
// plugins.files by index, so they must match that vector.
bool ListedAsActive(const GamePlugins& plugins, const char* name) {
  for (const ListedPlugin& entry : ListPlugins(plugins.ini)) {
    if (entry.as == kListedActive && EqualsNoCase(entry.entry->name.c_str(), name)) return true;
  }
  return false;
}

DropReason DropReasonOf(ListedAs as) {
  switch (as) {
    case kListedTwice:
      return kDroppedTwice;
    case kListedNumberTaken:
      return kDroppedNumberTaken;
    case kListedEmpty:
      return kDroppedEmpty;
    case kListedActive:
      break;
  }
  return kDroppedNotInDataFiles;
}

// The rest of every plan once the flags and the order are known.
void Finish(const GamePlugins& plugins, const std::vector<bool>& active, const std::vector<size_t>& order,
            ActivationPlan* plan) {
  for (size_t i = 0; i < plugins.files.size(); ++i) {
    if (active[i] && !plugins.files[i].active) plan->enabled.push_back(plugins.files[i].name);
    if (!active[i] && plugins.files[i].active) plan->disabled.push_back(plugins.files[i].name);
  }
  for (const ListedPlugin& entry : ListPlugins(plugins.ini)) {
    // An active entry whose file is found is not dropped, even when it is being switched off: it
    // is then in disabled instead. An active entry without a file falls through DropReasonOf to
    // kDroppedNotInDataFiles.
    if (entry.as == kListedActive && FindPlugin(plugins, entry.entry->name.c_str()) >= 0) continue;
    plan->dropped.push_back(DroppedEntry{entry.entry->name, entry.entry->number, DropReasonOf(entry.as)});
  }
  for (size_t i : order) {
    if (active[i]) plan->active.push_back(plugins.files[i].name);
  }
  plan->bytes = RewriteGameFiles(plugins.ini, plan->active);
  plan->changes = plan->bytes != plugins.ini.bytes;
}

}  // namespace

ActivationPlan PlanActivation(const GamePlugins& plugins, const std::vector<std::string>& names, bool enable) {
  ActivationPlan plan;
  std::vector<bool> active(plugins.files.size());
  size_t count = 0;
  for (size_t i = 0; i < plugins.files.size(); ++i) count += (active[i] = plugins.files[i].active) ? 1 : 0;
  for (const std::string& name : names) {
    int found = FindPlugin(plugins, name.c_str());
    if (found < 0) {
      // Disabling a name whose file is gone is no refusal while the list still holds it as active:
      // Finish drops that entry anyway.
      if (!IsPluginName(name.c_str())) {
        plan.refused.push_back(RefusedName{name, kRefusedNotAPlugin});
      } else if (enable || !ListedAsActive(plugins, name.c_str())) {
        plan.refused.push_back(RefusedName{name, kRefusedNotInDataFiles});
      }
      continue;
    }
    size_t i = static_cast<size_t>(found);
    // A name given twice, or already in the wanted state, stops here without touching count, so it
    // cannot be refused as one too many.
    if (active[i] == enable) continue;
    if (enable && count >= kMaxActivePlugins) {
      plan.refused.push_back(RefusedName{plugins.files[i].name, kRefusedTooMany});
      continue;
    }
    active[i] = enable;
    // Adding the largest size_t wraps around to subtract one: 5 becomes 4. The flag was set until
    // now, so count is at least 1.
    count += enable ? 1 : static_cast<size_t>(-1);
  }
  if (!plan.refused.empty()) return plan;
  // The flags decide which masters pull others forward: the order is taken
  // again with the new ones.
  std::vector<PluginFile> files = plugins.files;
  for (size_t i = 0; i < files.size(); ++i) files[i].active = active[i];
  Finish(plugins, active, LoadOrder(files), &plan);
  return plan;
}

ActivationPlan PlanActiveSet(const GamePlugins& plugins, const std::vector<bool>& active,
                             const std::vector<size_t>& order) {
  ActivationPlan plan;
  size_t count = 0;
  for (size_t i : order) {
    // Inactive plugins do not move count. Each active one past the limit is refused by name, so
    // those latest in the order are named.
    if (!active[i] || ++count <= kMaxActivePlugins) continue;
    plan.refused.push_back(RefusedName{plugins.files[i].name, kRefusedTooMany});
  }
  if (plan.refused.empty()) Finish(plugins, active, order, &plan);
  return plan;
}

std::vector<std::string> ListedButGone(const GamePlugins& plugins, const std::vector<std::string>& names) {
  std::vector<std::string> gone;
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    // Names with the same folded text are looked up once, and the first spelling given is the one
    // returned.
    if (!seen.insert(FoldedText(name)).second) continue;
    if (FindPlugin(plugins, name.c_str()) < 0 && ListedAsActive(plugins, name.c_str())) gone.push_back(name);
  }
  return gone;
}
