// The Plugins dialog's working copy: the order and the active flags the
// player is choosing, kept always as the game would load them, and the
// plans that make it so once the choice is taken.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plugins/activation_plan.h"
#include "plugins/order_plan.h"
#include "plugins/plugin_file.h"

struct GamePlugins;

struct OrderEdit {
  std::vector<PluginFile> files;  // as read, with the chosen active flags
  std::vector<size_t> order;      // the chosen load order, indices into files
  std::vector<bool> moved;        // the files the player moved
};

// The plugins as they are now.
OrderEdit StartOrderEdit(const GamePlugins& plugins);

// Whether the file at `position` may change places with its neighbour
// above (or below): not across the line between .esm and .esp, and not
// before an active master it names (or after an active file naming it).
bool CanMoveUp(const OrderEdit& edit, size_t position);
bool CanMoveDown(const OrderEdit& edit, size_t position);
// Moves it when it may; false otherwise.
bool MoveUp(OrderEdit* edit, size_t position);
bool MoveDown(OrderEdit* edit, size_t position);

// Makes the file at `position` active or not. A master that becomes active
// comes before the active masters naming it, as the game loads them: the
// order may change.
void SetActiveAt(OrderEdit* edit, size_t position, bool active);

// NeedsSentence for the file at `position`, as the working order has it.
std::string NeedsAt(const OrderEdit& edit, size_t position);

// What OK does: the times for the order, and Morrowind.ini for the flags.
struct OrderEditPlans {
  OrderPlan order;
  ActivationPlan activation;
};
OrderEditPlans PlanOrderEdit(const GamePlugins& plugins, const OrderEdit& edit);
