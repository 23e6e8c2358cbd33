// Which kept version takes a file's place when the version on disk loses
// its owner: decided here, for the removal plan and for anything else that
// must agree with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/kept_versions.h"

struct PutBackChoice {
  int32_t copy = -1;      // the version's place in KeptPath::kept
  std::string owner;      // whose version it is; empty for the original
  bool original = false;  // it is the file from before any mod
};

// When `mod`'s own version is the one on disk (the index names it there
// and no other entry that still lists the file beside it): the newest kept
// version that can go back, one from before any mod or one whose owner is
// among `listers` (the other entries that list the file). Its copy must be
// in the store. False when none can.
bool ChooseVersionToPutBack(const KeptVersions& kept, const KeptPath& path, const char* mod,
                            const std::vector<std::string>& listers, PutBackChoice* choice);

// When no entry will list the file any more: the newest kept version from
// before any mod whose copy is in the store. False when there is none.
bool ChooseOriginalToPutBack(const KeptVersions& kept, const KeptPath& path, PutBackChoice* choice);
