// What removing the current mod does to each of its files, decided once:
// the removal carries the plan out and the dry run prints it, so the two
// cannot disagree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/workspace.h"

struct KeptVersions;
struct ModRegistry;

enum RemovalAction {
  kRemovalDelete,
  kRemovalKeepListed,
  kRemovalKeepBaseGame,
  kRemovalPutBackVersion,
  kRemovalPutBackOriginal,
  kRemovalSkipNotFound,
  kRemovalSkipOutside,
  kRemovalSkipTooLong,
};

struct RemovalStep {
  std::string name;  // the recorded file name
  RemovalAction action = kRemovalDelete;
  // The entry that lists the file (keep) or whose version goes back.
  std::string entry;
  // For a put back: the record and the copy in the index.
  int32_t keptPath = -1;
  int32_t keptCopy = -1;
  // A name the mod lists a second time shares the decision of the first.
  int32_t sameAs = -1;
};

struct RemovalPlan {
  std::vector<RemovalStep> steps;  // one per recorded file, in order
  // The folders that would be left empty, innermost first.
  std::vector<std::string> folders;
};

// Decides for every file of the current mod. False when no mod is current.
// Reads the disk and changes nothing.
bool PlanRemoval(const Workspace& workspace, RemovalPlan* plan);
// "delete", "keep: listed by <entry>", "put back: original", ...
std::string RemovalStepText(const RemovalStep& step);

// After the planned removal was carried out and its entry `removed` left
// the registry: the index learns which versions are now on disk, drops the
// removed mod's own versions and those put back, and is pruned.
// `putBack[i]` tells whether step i's put back succeeded.
void SettleKeptVersions(KeptVersions* kept, ModRegistry& registry, const char* removed, const RemovalPlan& plan,
                        const std::vector<bool>& putBack);
