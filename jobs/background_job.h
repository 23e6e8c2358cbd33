// One long operation on a worker thread while the front end shows how far
// it has got. RunBackgroundJob returns when the worker has reported done.
#pragma once

#include <cstddef>

#include "jobs/progress_state.h"
#include "platform/threads.h"

// A job's title, the caption of its progress window: at most 127 bytes and
// the NUL. Each starting operation formats it into a buffer of its own.
const size_t kTitleCapacity = 128;

// Resets the job's progress, starts the worker and waits for it with
// `title` as the caption of whatever shows the wait. When no thread can be
// started the worker runs on the calling thread instead, so the job still
// completes and nothing waits for a done that would never come. The worker
// marks `progress` done as the last thing it does.
void RunBackgroundJob(ProgressState& progress, ThreadEntry worker, void* argument, const char* title);

// The same with the thread starter given: RunBackgroundJob passes
// StartWorkerThread. A starter that fails makes the worker run inline.
typedef bool (*ThreadStarter)(ThreadEntry entry, void* argument);
void RunBackgroundJobWith(ThreadStarter start, ProgressState& progress, ThreadEntry worker, void* argument,
                          const char* title);

// How the front end waits for a job: Kelva.exe shows its modal progress
// window. It returns once the job is done. Without one (kelvactl, a test)
// the wait samples the progress for the prompt handlers' progress member
// (jobs/progress_sampling.h); null puts that wait back.
typedef void (*JobWait)(ProgressState& progress, const char* title);
void InstallJobWait(JobWait wait);
