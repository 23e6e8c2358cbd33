// The worker threads of a background job.
#pragma once

typedef void (*ThreadEntry)(void* argument);

// Starts a detached thread running entry(argument) (_beginthread with the
// default stack size on Windows). False when no thread could be started.
bool StartWorkerThread(ThreadEntry entry, void* argument);

// Sleeps the calling thread for about the given time.
void SleepMilliseconds(unsigned milliseconds);

// The processors this process may run on (its affinity, as `taskset` sets
// it), at least 1.
unsigned UsableProcessors();
