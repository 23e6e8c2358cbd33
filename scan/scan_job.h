// The argument of the two scan workers: where the scan records and looks,
// the file and its length plus one (the value the scan also adds to the
// entry's totalSize), and the job's progress. The bytes are either all in
// memory or read by the worker from the open stream, piece by piece through
// `buffer`; the starting operation owns all of it until the job has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "datafiles/workspace.h"
#include "jobs/progress_state.h"

struct ScanJob {
  // The current mod of its registry receives what the scan finds below its
  // Data Files folder; the store is not used.
  Workspace workspace;
  const unsigned char* bytes = nullptr;  // the whole file, or null when read from `stream`
  int32_t size = 0;
  FILE* stream = nullptr;
  unsigned char* buffer = nullptr;
  size_t bufferSize = 0;
  // Set by the worker when a read failed before the pass reached the end:
  // the entry it filled is then not kept.
  bool readFailed = false;
  ProgressState progress;
};
