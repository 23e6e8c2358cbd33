// The modification times that make the game load the plugins in a chosen
// order, changing as few files as can be: decided here, carried out by
// ApplyOrderPlan, so that what a command prints is what it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PluginFile;

// The steps between the times Kelvane gives: FAT keeps times to two
// seconds, so no two it sets are closer; a plugin placed before the first
// or after the last of its group goes a minute beyond it.
const int64_t kTimeStep = 2 * 10000000LL;
const int64_t kTimeBeyond = 60 * 10000000LL;

struct TimeChange {
  size_t file;  // index into the files
  int64_t from;
  int64_t to;
};

enum OrderVerdict {
  kOrderPlanned,      // `changes` (perhaps none) give the order
  kOrderMixed,        // an .esp would load before an .esm
  kOrderMasterLate,   // an active .esm would load before an active master it names
  kOrderNoRoom,       // no times fit without re-dating a base game master
};

struct OrderPlan {
  OrderVerdict verdict = kOrderPlanned;
  std::vector<TimeChange> changes;
  // For kOrderMixed and kOrderMasterLate: the file that would load too
  // early, and the one it would load before.
  size_t early = 0;
  size_t late = 0;
};

// The times for `desired` (every index of `files` once). The base game's
// masters keep their times. Of the ways to give the order, the one that
// changes the fewest files; among those, one that changes the files
// `moved` marks (the ones the user moved, when given) rather than others.
// Every file it changes gets a time of its own, a multiple of kTimeStep
// and at least that far from its neighbours.
OrderPlan PlanOrder(const std::vector<PluginFile>& files, const std::vector<size_t>& desired,
                    const std::vector<bool>& moved = {});

// Sets the planned times in the Data Files folder. When one cannot be set,
// those already set are set back and `failed` names the file. False then.
bool ApplyOrderPlan(const std::string& dataFolder, const std::vector<PluginFile>& files, const OrderPlan& plan,
                    std::string* failed);
// Sets the times ApplyOrderPlan changed back, when what should follow them
// (a new Morrowind.ini) could not be written.
void UndoOrderPlan(const std::string& dataFolder, const std::vector<PluginFile>& files, const OrderPlan& plan);
