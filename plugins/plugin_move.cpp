// The move of one plugin: the present load order with the plugin taken out
// and put back beside the other, then the times for that order.
#include "plugins/plugin_move.h"

#include "plugins/game_plugins.h"

MovePlan PlanMove(const GamePlugins& plugins, const char* name, const char* other, bool after) {
  MovePlan plan;
  int moving = FindPlugin(plugins, name), beside = FindPlugin(plugins, other);
  if (moving < 0 || beside < 0) {
    plan.verdict = kMoveNoSuchPlugin;
    plan.unknown = moving < 0 ? name : other;
    return plan;
  }
  if (moving == beside) {
    plan.verdict = kMoveSelf;
    return plan;
  }
  // plugins.files is in load order already.
  for (size_t i = 0; i < plugins.files.size(); ++i) {
    if (static_cast<int>(i) == moving) continue;
    if (static_cast<int>(i) == beside && !after) plan.wanted.push_back(static_cast<size_t>(moving));
    plan.wanted.push_back(i);
    if (static_cast<int>(i) == beside && after) plan.wanted.push_back(static_cast<size_t>(moving));
  }
  std::vector<bool> moved(plugins.files.size(), false);
  moved[static_cast<size_t>(moving)] = true;
  plan.order = PlanOrder(plugins.files, plan.wanted, moved);
  if (plan.order.verdict != kOrderPlanned) plan.verdict = kMoveRefused;
  return plan;
}
