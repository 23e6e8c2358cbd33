// The master file scan: the shared sounds each base-game master names,
// recorded once under its master entry so that no mod records or removes
// them.
#include "scan/master_scan.h"

#include <cstring>

#include "app/app_state.h"
#include "app/text.h"
#include "platform/paths.h"
#include "platform/prompts.h"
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

const size_t kTextSize = 128;

bool IsSoundGroup(const char* name) {
  return EqualsNoCaseN(name, "Cr", 2) || EqualsNoCaseN(name, "Fx", 2) || EqualsNoCaseN(name, "Vo", 2);
}

const char kSoundFolder[] = "Sound\\";
const size_t kSoundFolderLength = sizeof kSoundFolder - 1;

struct MasterWorkspace {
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
  app.registry.AddFileToCurrent(work->soundName);
}

// The master's path from its format and dataFolder; false when it would
// not fit, which then counts as a master that cannot be opened.
bool MasterPath(char* path, const char* format) {
  return FormatWhole(path, kPathCapacity, format, app.dataFolder);
}

bool MasterExists(const char* format) {
  char path[kPathCapacity];
  return MasterPath(path, format) && ProbeFileSize(path) > 0;
}

void ScanMasterAt(const char* format, const char* entryName) {
  char path[kPathCapacity];
  if (MasterPath(path, format)) ScanMaster(path, entryName);
}

}  // namespace

void ScanMasterWorker(void* scanJob) {
  {
    MasterWorkspace work;
    ScanJob* job = static_cast<ScanJob*>(scanJob);
    job->readFailed = !ScanPositions(job, "wm", VisitMasterDot, &work);
  }
  MarkDone(app.progress);
}

bool ScanMaster(const char* masterPath, const char* entryName) {
  char text[kTextSize];
  char recordedName[kTextSize];
  if (!FormatWhole(recordedName, kTextSize, "%s.esm", entryName) ||
      !FormatWhole(text, kTextSize, "Scanning %s.esm", entryName)) {
    return false;
  }
  // Only the master's own size counts; its sounds add nothing.
  return RunScanJob(masterPath, entryName, recordedName, text, ScanMasterWorker);
}

MasterScanOffer OfferMasterScanWithOutcome() {
  bool tribunalDue = app.header.tribunalScanned == 0 && MasterExists("%stribunal.esm");
  bool bloodmoonDue = app.header.bloodmoonScanned == 0 && MasterExists("%sbloodmoon.esm");
  if (app.header.baseScanned != 0 && !tribunalDue && !bloodmoonDue) return kMastersNotDue;
  if (!AskYesNo(app.mainWindow,
                "One or more master files must be scanned for sound effect dependencies.\n"
                "Would you like to scan them now?",
                "Scan master files")) {
    return kMastersDeclined;
  }
  // Each flag is set once its scan has been started, whatever came of it.
  if (app.header.baseScanned == 0) {
    ScanMasterAt("%smorrowind.esm", "Morrowind");
    app.header.baseScanned = 1;
  }
  if (tribunalDue) {
    ScanMasterAt("%stribunal.esm", "Tribunal");
    app.header.tribunalScanned = 1;
  }
  if (bloodmoonDue) {
    ScanMasterAt("%sbloodmoon.esm", "Bloodmoon");
    app.header.bloodmoonScanned = 1;
  }
  return SaveSettings() ? kMastersSaved : kMastersNotSaved;
}

void OfferMasterScan() { OfferMasterScanWithOutcome(); }
