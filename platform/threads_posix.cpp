// The worker thread and sleeping, on POSIX threads.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/threads.h"

namespace {

// Starts detached workers, sleeps, and counts usable processors. The entry and its argument travel
// to the new thread in a heap block, which RunThread frees, or StartWorkerThread when no thread
// came up.
struct ThreadStart {
  ThreadEntry entry;
  void* argument;
};

void* RunThread(void* start) {
  ThreadStart copy = *static_cast<ThreadStart*>(start);
  // Freed before entry runs, so the block is gone even if entry never returns.
  free(start);
  copy.entry(copy.argument);
  return nullptr;
}

}  // namespace

bool StartWorkerThread(ThreadEntry entry, void* argument) {
  ThreadStart* start = static_cast<ThreadStart*>(malloc(sizeof(ThreadStart)));
  if (!start) return false;
  *start = ThreadStart{entry, argument};
  pthread_t thread;
  if (pthread_create(&thread, nullptr, RunThread, start) != 0) {
    free(start);
    return false;
  }
  pthread_detach(thread);
  return true;
}

void SleepMilliseconds(unsigned milliseconds) {
  timespec delay;
  delay.tv_sec = milliseconds / 1000;
  delay.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // An interrupted sleep leaves the time still to go in delay, and the loop resumes with that.
  while (nanosleep(&delay, &delay) != 0) {
  }
}

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}
