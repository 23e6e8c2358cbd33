// Scan plugin: a loose plugin recorded as a mod with every asset it names
// that exists under the Data Files folder.
#include "scan/plugin_scan.h"

#include "jobs/background_job.h"
#include "platform/paths.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"
#include "scan/asset_lookup.h"
#include "scan/extensions.h"
#include "scan/format_whole.h"
#include "scan/lookup_cache.h"
#include "scan/reference_name.h"
#include "scan/run_scan_job.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"

namespace {

// The recorded plugin or master name and the job's title share one
// capacity, so that a name whose title fits is recorded whole too.
const size_t kTextSize = kTitleCapacity;

struct PluginWorkspace {
  const Workspace* workspace;
  char name[kPathCapacity];
};

void VisitPluginDot(const unsigned char* bytes, size_t length, size_t dot, void* context) {
  if (!IsPluginExtension(bytes + dot)) return;
  PluginWorkspace* work = static_cast<PluginWorkspace*>(context);
  if (!ExtractReferenceName(bytes, length, dot, work->name)) return;
  int32_t size = FindAsset(*work->workspace, work->name);
  ModRegistry& registry = *work->workspace->registry;
  if (size > 0 && registry.AddFileToCurrent(work->name)) {
    registry.Current()->totalSize += static_cast<uint32_t>(size);
  }
}

// The texts built from the name go whole into their 128-byte buffers or
// the scan is refused.
bool FormatScanTexts(const char* modName, char* recordedName, char* text) {
  const char* plainName = ShownModName(modName);
  return FormatWhole(recordedName, kTextSize, "%s.esp", plainName) &&
         FormatWhole(text, kTextSize, "Scanning %s.esp", plainName);
}

}  // namespace

void ScanPluginWorker(void* scanJob) {
  OpenLookupCache();
  ScanJob* job = static_cast<ScanJob*>(scanJob);
  PluginWorkspace work = {&job->workspace, {}};
  job->readFailed = !ScanPositions(job, "ntbdwm", VisitPluginDot, &work);
  CloseLookupCache();
  // The last thing the worker does: the starting operation may release the
  // job as soon as it sees done.
  MarkDone(job->progress);
}

bool ScanFitsName(const char* modName) {
  char text[kTextSize];
  char recordedName[kTextSize];
  return FormatScanTexts(modName, recordedName, text);
}

bool ScanPlugin(const Workspace& workspace, const char* pluginPath, const char* modName) {
  char text[kTextSize];
  char recordedName[kTextSize];
  if (!FormatScanTexts(modName, recordedName, text)) return false;
  return RunScanJob(workspace, pluginPath, modName, recordedName, text, ScanPluginWorker);
}
