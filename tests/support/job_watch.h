// What the background jobs a test ran came to, seen by the wait the test
// installs (ResetAppState does): how many ran and the percent the last one
// ended at.
#pragma once

struct JobWatch {
  int jobs = 0;
  int lastPercent = -1;
  bool lastDone = false;
};

// Installs the watching wait and clears what it saw.
void WatchJobs();
const JobWatch& WatchedJobs();
