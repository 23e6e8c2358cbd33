// One long operation on a worker thread while the progress window shows how
// far it has got. RunBackgroundJob returns when the worker has reported done.
#pragma once

#include "platform/threads.h"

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
// handlers are installed), otherwise a wait on the worker that samples the
// progress at least every 250 ms. Returns once done is 1.
void WaitInProgressWindow(const char* title);
