// The working order of the Plugins dialog.
#include "plugins/order_edit.h"

#include <utility>

#include "plugins/game_plugins.h"
#include "plugins/load_order.h"
#include "plugins/plugin_names.h"
#include "plugins/plugin_report.h"

namespace {

// Whether the files at `upper` and upper + 1 may change places.
bool CanSwap(const OrderEdit& edit, size_t upper) {
  if (upper + 1 >= edit.order.size()) return false;
  const PluginFile& a = edit.files[edit.order[upper]];
  const PluginFile& b = edit.files[edit.order[upper + 1]];
  // Every .esm loads before every .esp whatever the dates, so a swap across that border could not
  // last.
  if (IsMasterFileName(a.name.c_str()) != IsMasterFileName(b.name.c_str())) return false;
  std::vector<size_t> swapped = edit.order;
  std::swap(swapped[upper], swapped[upper + 1]);
  size_t dependent, master;
  // Tried on a copy of the order: the swap is refused if it leaves an active .esm after another
  // that names it as a master.
  return !MasterLoadsLate(edit.files, swapped, &dependent, &master);
}

bool Swap(OrderEdit* edit, size_t upper, size_t moving) {
  if (!CanSwap(*edit, upper)) return false;
  // Marked before the swap, while order[moving] is still the file the player moves and not its
  // neighbour. The mark goes by file index, so it stays with the file.
  edit->moved[edit->order[moving]] = true;
  std::swap(edit->order[upper], edit->order[upper + 1]);
  return true;
}

}  // namespace

OrderEdit StartOrderEdit(const GamePlugins& plugins) {
  OrderEdit edit;
  edit.files = plugins.files;
  // The files are already in load order, so the order starts as 0, 1, 2 and so on.
  for (size_t i = 0; i < edit.files.size(); ++i) edit.order.push_back(i);
  edit.moved.assign(edit.files.size(), false);
  return edit;
}

// At 0, position - 1 would wrap round and pass the bounds test in CanSwap, so 0 is ruled out
// first.
bool CanMoveUp(const OrderEdit& edit, size_t position) { return position > 0 && CanSwap(edit, position - 1); }
bool CanMoveDown(const OrderEdit& edit, size_t position) { return CanSwap(edit, position); }
bool MoveUp(OrderEdit* edit, size_t position) { return position > 0 && Swap(edit, position - 1, position); }
bool MoveDown(OrderEdit* edit, size_t position) { return Swap(edit, position, position); }

void SetActiveAt(OrderEdit* edit, size_t position, bool active) {
  if (position >= edit->order.size()) return;
  edit->files[edit->order[position]].active = active;
  // An .esm made active can bring master links into force, so masters are pulled forward at once.
  // Another file may stand at `position` afterwards.
  edit->order = WithMastersFirst(edit->files, edit->order);
}

std::string NeedsAt(const OrderEdit& edit, size_t position) {
  if (position >= edit.order.size()) return "";
  return NeedsSentence(ReportPluginAt(edit.files, edit.order, position));
}

OrderEditPlans PlanOrderEdit(const GamePlugins& plugins, const OrderEdit& edit) {
  OrderEditPlans plans;
  // Indices are shared between plugins.files and the edit, which reorders only `order`; `plugins`
  // must therefore list the same files as at StartOrderEdit.
  plans.order = PlanOrder(plugins.files, edit.order, edit.moved);
  std::vector<bool> active(edit.files.size());
  for (size_t i = 0; i < active.size(); ++i) active[i] = edit.files[i].active;
  plans.activation = PlanActiveSet(plugins, active, edit.order);
  return plans;
}
