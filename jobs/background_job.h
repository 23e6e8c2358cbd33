// One long operation on a worker thread while the progress window shows how
// far it has got. RunBackgroundJob returns when the worker has reported done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/threads.h"

// The argument of the two scan workers: the file and its length plus one
// (the value the scan also adds to the entry's totalSize). The bytes are
// either all in memory or read by the worker from the open stream, piece by
// piece through `buffer`; the starting operation owns all of it until the
// job has ended.
struct ScanJob {
  const unsigned char* bytes;  // the whole file, or null when read from `stream`
  int32_t size;
  FILE* stream = nullptr;
  unsigned char* buffer = nullptr;
  size_t bufferSize = 0;
};

// Resets percent and done, starts the worker and waits in the progress
// window with `title` as its caption. When no thread can be started the
// worker runs on the calling thread instead, so the job still completes and
// nothing waits for a done that would never come.
void RunBackgroundJob(ThreadEntry worker, void* argument, const char* title);

// The same with the thread starter given: RunBackgroundJob passes
// StartWorkerThread. A starter that fails makes the worker run inline.
typedef bool (*ThreadStarter)(ThreadEntry entry, void* argument);
void RunBackgroundJobWith(ThreadStarter start, ThreadEntry worker, void* argument, const char* title);

// The wait itself: the modal progress window on Windows (unless progress
// handlers are installed), a 250 ms sampling loop otherwise. Returns once
// done is 1.
void WaitInProgressWindow(const char* title);
