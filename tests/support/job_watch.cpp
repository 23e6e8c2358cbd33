// The watching wait: the window-less wait, then a note of what it saw.
#include "support/job_watch.h"

#include "jobs/background_job.h"
#include "jobs/progress_sampling.h"

namespace {

JobWatch watched;

void WaitAndWatch(ProgressState& progress, const char* title) {
  SampleUntilDone(progress, title);
  ++watched.jobs;
  watched.lastPercent = LoadPercent(progress);
  watched.lastDone = IsDone(progress);
}

}  // namespace

void WatchJobs() {
  watched = JobWatch();
  InstallJobWait(WaitAndWatch);
}

const JobWatch& WatchedJobs() { return watched; }
