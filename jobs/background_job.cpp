#include "jobs/background_job.h"

#include "app/app_state.h"
#include "platform/prompts.h"

void RunBackgroundJob(ThreadEntry worker, void* argument, const char* title) {
  // Reset before the worker exists: a done left at 1 by the previous job
  // would otherwise end this job's window at its first tick.
  app.progress.percent.store(0, std::memory_order_relaxed);
  app.progress.done.store(0, std::memory_order_relaxed);
  if (!StartWorkerThread(worker, argument)) {
    worker(argument);  // the worker sets done itself
  }
  WaitInProgressWindow(title);
}
