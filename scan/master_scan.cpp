// The master file scan: the shared sounds each base-game master names,
// recorded once under its master entry so that no mod records or removes
// them.
#include "scan/master_scan.h"

#include <cstring>

#include "jobs/background_job.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/prompts.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"
#include "scan/extensions.h"
#include "scan/format_whole.h"
#include "scan/offered_names.h"
#include "scan/reference_name.h"
#include "scan/run_scan_job.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"
#include "scan/size_probe.h"
#include "settings/settings_file.h"

namespace {

// The recorded plugin or master name and the job's title share one
// capacity, so that a name whose title fits is recorded whole too.
const size_t kTextSize = kTitleCapacity;

bool IsSoundGroup(const char* name) {
  return EqualsNoCaseN(name, "Cr", 2) || EqualsNoCaseN(name, "Fx", 2) || EqualsNoCaseN(name, "Vo", 2);
}

const char kSoundFolder[] = "Sound\\";
const size_t kSoundFolderLength = sizeof kSoundFolder - 1;

struct MasterWorkspace {
  ModRegistry* registry;
  char name[kPathCapacity];
  char soundName[kPathCapacity];
  // Every "Sound\" name already offered in this scan, as spelt. The registry
  // changes only through this worker meanwhile, so it would refuse such a
  // name again (accepted: now listed; refused: for the same reason); the
  // many repeats a master holds need not go through it.
  OfferedNames offered;
};

void VisitMasterDot(const unsigned char* bytes, size_t length, size_t dot, void* context) {
  if (!IsSoundExtension(bytes + dot)) return;
  MasterWorkspace* work = static_cast<MasterWorkspace*>(context);
  if (!ExtractReferenceName(bytes, length, dot, work->name)) return;
  if (!IsSoundGroup(work->name)) return;
  // A name too long to stand after "Sound\" is skipped rather than cut.
  size_t nameLength = strlen(work->name);
  if (kSoundFolderLength + nameLength >= kPathCapacity) return;
  memcpy(work->soundName, kSoundFolder, kSoundFolderLength);
  memcpy(work->soundName + kSoundFolderLength, work->name, nameLength + 1);
  if (!FirstOffer(&work->offered, work->soundName, kSoundFolderLength + nameLength)) return;
  work->registry->AddFileToCurrent(work->soundName);
}

// The master's path below the Data Files folder; false when it would not
// fit, which then counts as a master that cannot be opened.
bool MasterPath(const char* dataFolder, const BaseMaster& master, char* path) {
  size_t folder = strlen(dataFolder);
  return FormatWhole(path, kPathCapacity, "%s", dataFolder) && FormatWhole(path + folder, kPathCapacity - folder, "%s", master.file);
}

}  // namespace

bool MasterScanDue(SettingsHeader header, const char* dataFolder, int master) {
  char path[kPathCapacity];
  return *MasterScannedFlag(&header, master) == 0 &&
         MasterPath(dataFolder, kBaseMasters[master], path) && ProbeFileSize(path) > 0;
}

void ScanMasterWorker(void* scanJob) {
  ScanJob* job = static_cast<ScanJob*>(scanJob);
  {
    MasterWorkspace work;
    work.registry = job->workspace.registry;
    job->readFailed = !ScanPositions(job, "wm", VisitMasterDot, &work);
  }
  MarkDone(job->progress);
}

bool ScanMaster(const Workspace& workspace, const char* masterPath, const char* entryName) {
  char text[kTextSize];
  char recordedName[kTextSize];
  if (!FormatWhole(recordedName, kTextSize, "%s.esm", entryName) ||
      !FormatWhole(text, kTextSize, "Scanning %s.esm", entryName)) {
    return false;
  }
  // Only the master's own size counts; its sounds add nothing.
  return RunScanJob(workspace, masterPath, entryName, recordedName, text, ScanMasterWorker);
}

MasterScanOffer OfferMasterScan(Settings* settings, const char* dataFolder) {
  // A scan is due for each master that is there and was not scanned
  // whole yet: one missing now becomes due when it appears.
  bool due[kBaseMasterCount];
  bool anyDue = false;
  for (int m = 0; m < kBaseMasterCount; ++m) {
    due[m] = MasterScanDue(settings->header, dataFolder, m);
    anyDue = anyDue || due[m];
  }
  if (!anyDue) return kMastersNotDue;
  if (!AskYesNo("One or more master files must be scanned for sound effect dependencies.\n"
                "Would you like to scan them now?",
                "Scan master files")) {
    return kMastersDeclined;
  }
  Workspace workspace;
  workspace.registry = &settings->registry;
  workspace.dataFolder = dataFolder;
  // A flag is set only for a master read whole: one that could not be
  // opened or read is due again at the next start, since its sounds are
  // not protected yet. An entry of its name that is there already is
  // taken as its entry, as no scan could make another.
  for (int m = 0; m < kBaseMasterCount; ++m) {
    if (!due[m]) continue;
    const char* entry = kBaseMasters[m].entry;
    bool taken = settings->registry.NameInUse(entry);
    char path[kPathCapacity];
    bool scanned = !taken && MasterPath(dataFolder, kBaseMasters[m], path) && ScanMaster(workspace, path, entry);
    if (scanned || taken) *MasterScannedFlag(&settings->header, m) = 1;
  }
  return SaveSettings(settings) ? kMastersSaved : kMastersNotSaved;
}
