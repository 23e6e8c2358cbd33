// Starting a scan job: the shared opening sequence of the plugin and the
// master scan.
#include "scan/run_scan_job.h"

#include "jobs/background_job.h"
#include "registry/mod_registry.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"

bool RunScanJob(const Workspace& workspace, const char* path, const char* entryName, const char* recordedName,
                const char* title, ThreadEntry worker) {
  ModRegistry& registry = *workspace.registry;
  ScanJob job;
  job.workspace = workspace;
  if (!OpenScanFile(path, &job)) return false;
  if (!registry.AddMod(entryName)) {
    CloseScanFile(&job);
    return false;
  }
  registry.AddFileToCurrent(recordedName);
  registry.Current()->totalSize += static_cast<uint32_t>(job.size);
  RunBackgroundJob(job.progress, worker, &job, title);
  bool complete = !job.readFailed;
  CloseScanFile(&job);
  // A part of the file's names would be missing from the entry, and a
  // removal would then leave the rest behind.
  if (!complete) registry.ForgetCurrent();
  return complete;
}
