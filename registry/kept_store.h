// The store of kept versions as a process holds it: where it lives, its
// index, and what is known about the index file. The registry knows the
// store only through this, so that a rename can follow into the index;
// everything else is in registry/kept_versions.h.
#pragma once

#include <cstdint>

#include "platform/paths.h"
#include "settings/store_index.h"

struct KeptVersions {
  // "<settings folder>Kelva.store\"; empty when that would not fit.
  char folder[kPathCapacity] = {};
  StoreIndex index;
  // The index file was there but could not be read whole: nothing is swept,
  // and the file is set aside as "index.bad" before it is first replaced.
  bool damaged = false;
  // The index in memory differs from the file.
  bool changed = false;
  // The leftovers of an interrupted operation are gone (see
  // SweepKeptVersions).
  bool swept = false;
  // The index file as this process last read or wrote it (its size and
  // CRC-32; none when absent), to see another program's change.
  bool indexThere = false;
  uint64_t indexSize = 0;
  uint32_t indexCrc = 0;
  // Tests interrupt the writes here: a step refused ends the operation as
  // a crash would at that point.
  bool (*allowStep)(void* context, int step) = nullptr;
  void* stepContext = nullptr;
};

// A mod's new name, in every owner list of the index. Nothing without a
// store.
void RenameKeptOwner(KeptVersions* kept, const char* from, const char* to);
