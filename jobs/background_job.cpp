// Starting a background job and waiting until its worker reports done.
#include "jobs/background_job.h"

#include "app/app_state.h"

void RunBackgroundJob(ThreadEntry worker, void* argument, const char* title) {
  RunBackgroundJobWith(StartWorkerThread, worker, argument, title);
}

void RunBackgroundJobWith(ThreadStarter start, ThreadEntry worker, void* argument, const char* title) {
  // Reset before the worker exists: a done left at 1 by the previous job
  // would otherwise end this job's window at its first tick.
  SetPercent(app.progress, 0);
  app.progress.done.store(0, std::memory_order_relaxed);
  if (!start(worker, argument)) {
    // No thread: the worker runs here and has set done when it returns,
    // so the wait below ends at its first tick and the job's data is not
    // released while anything still uses it.
    worker(argument);
  }
  WaitInProgressWindow(title);
}
