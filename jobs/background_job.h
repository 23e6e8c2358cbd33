// One long operation on a worker thread while the progress window shows how
// far it has got. RunBackgroundJob returns when the worker has reported done.
#pragma once

#include <cstdint>

#include "platform/threads.h"

// The argument of the two scan workers: the whole file and its length plus
// one (the value the scan also adds to the entry's totalSize).
struct ScanJob {
  const unsigned char* bytes;
  int32_t size;
};

// Resets percent and done, starts the worker and waits in the progress
// window with `title` as its caption. When no thread can be started the
// worker runs on the calling thread instead, so the job still completes and
// nothing waits for a done that would never come.
void RunBackgroundJob(ThreadEntry worker, void* argument, const char* title);

// The wait itself: the modal progress window on Windows (unless progress
// handlers are installed), a 250 ms sampling loop otherwise. Returns once
// done is 1.
void WaitInProgressWindow(const char* title);
