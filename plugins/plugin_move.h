// "Move NAME before (or after) OTHER": the load order that asks for, and
// the times that give it.
#pragma once

#include <string>

#include "plugins/order_plan.h"

struct GamePlugins;

enum MoveVerdict {
  kMovePlanned,      // `order` holds the times (none when it is there already)
  kMoveNoSuchPlugin, // NAME or OTHER is no plugin in Data Files (`unknown`)
  kMoveSelf,         // NAME and OTHER are one file
  kMoveRefused,      // the order cannot be had: `order.verdict` says why
};

struct MovePlan {
  MoveVerdict verdict = kMovePlanned;
  std::string unknown;
  // The wanted load order, indices into plugins.files.
  std::vector<size_t> wanted;
  OrderPlan order;
};

MovePlan PlanMove(const GamePlugins& plugins, const char* name, const char* other, bool after);
