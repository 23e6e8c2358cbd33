// Starting a scan job: the shared opening sequence of the plugin and the
// master scan.
#include "scan/run_scan_job.h"

#include "app/app_state.h"
#include "jobs/background_job.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"

bool RunScanJob(const char* path, const char* entryName, const char* recordedName, const char* title,
                ThreadEntry worker) {
  ScanJob job;
  if (!OpenScanFile(path, &job)) return false;
  if (!app.registry.AddMod(entryName)) {
    CloseScanFile(&job);
    return false;
  }
  app.registry.AddFileToCurrent(recordedName);
  app.registry.Current()->totalSize += static_cast<uint32_t>(job.size);
  RunBackgroundJob(worker, &job, title);
  bool complete = !job.readFailed;
  CloseScanFile(&job);
  // A part of the file's names would be missing from the entry, and a
  // removal would then leave the rest behind.
  if (!complete) app.registry.ForgetCurrent();
  return complete;
}
