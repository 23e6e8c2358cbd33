// Without a window, a job is waited for by sampling its progress.
#include "jobs/background_job.h"
#include "jobs/progress_sampling.h"

void WaitInProgressWindow(const char* title) { SampleUntilDone(title); }
