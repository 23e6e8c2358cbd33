// Starting a background job and waiting until its worker reports done.
#include "jobs/background_job.h"

#include "jobs/progress_sampling.h"

namespace {

JobWait installedWait = nullptr;

}  // namespace

void InstallJobWait(JobWait wait) { installedWait = wait; }

void RunBackgroundJob(ProgressState& progress, ThreadEntry worker, void* argument, const char* title) {
  RunBackgroundJobWith(StartWorkerThread, progress, worker, argument, title);
}

void RunBackgroundJobWith(ThreadStarter start, ProgressState& progress, ThreadEntry worker, void* argument,
                          const char* title) {
  // Reset before the worker exists: a done left at 1 by an earlier run
  // would otherwise end this job's wait at once.
  SetPercent(progress, 0);
  progress.done.store(0, std::memory_order_relaxed);
  if (!start(worker, argument)) {
    // No thread: the worker runs here and has set done when it returns,
    // so the wait below ends at its first look and the job's data is not
    // released while anything still uses it.
    worker(argument);
  }
  if (installedWait) {
    installedWait(progress, title);
  } else {
    SampleUntilDone(progress, title);
  }
}
