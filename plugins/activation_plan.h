// Which plugins are active: the new [Game Files] list and the new text of
// Morrowind.ini, decided once; the command writes what the plan holds and
// prints the same plan, so the two cannot disagree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct GamePlugins;

// The game reads no more than this many active plugins.
const size_t kMaxActivePlugins = 255;

enum ActivationRefusal {
  kRefusedNotInDataFiles,  // no plugin of that name is in Data Files
  kRefusedNotAPlugin,      // the name does not end in .esm or .esp
  kRefusedTooMany,         // it would be the 256th active plugin
};
struct RefusedName {
  std::string name;
  ActivationRefusal why;
};

enum DropReason {
  kDroppedNotInDataFiles,  // the entry names no file in Data Files
  kDroppedTwice,           // an earlier entry names the same plugin
  kDroppedNumberTaken,     // an earlier line has the same number
  kDroppedEmpty,           // the entry names nothing
};
struct DroppedEntry {
  std::string name;  // the entry's value
  unsigned number;   // its GameFile number
  DropReason why;
};

struct ActivationPlan {
  // When any name is refused, nothing is to be written.
  std::vector<RefusedName> refused;
  std::vector<std::string> enabled;   // newly active, as Data Files spells them
  std::vector<std::string> disabled;  // no longer active
  // Entries of the old list that the new one leaves out for what they are.
  std::vector<DroppedEntry> dropped;
  std::vector<std::string> active;  // the new list, in load order
  std::string bytes;                // the new Morrowind.ini
  bool changes = false;             // whether `bytes` differ from the file
};

// Enables (or disables) the plugins named, in any case. A name to enable
// must be a plugin in Data Files; one to disable may also be one that
// Morrowind.ini lists without the file.
ActivationPlan PlanActivation(const GamePlugins& plugins, const std::vector<std::string>& names, bool enable);

// Makes exactly the files `active` marks (by index into plugins.files)
// active, listed in `order` (indices, every file once): the Plugins
// dialog's OK, which sets the times for that order as well.
ActivationPlan PlanActiveSet(const GamePlugins& plugins, const std::vector<bool>& active,
                             const std::vector<size_t>& order);

// Of `names`, those [Game Files] lists as active that are no longer in Data
// Files: the plugins a removal deleted, which then leave the list.
std::vector<std::string> ListedButGone(const GamePlugins& plugins, const std::vector<std::string>& names);
