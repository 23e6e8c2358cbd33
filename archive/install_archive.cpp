// Installing a mod from an archive: the entry is made on the calling
// thread, then a worker sums the sizes of the asset entries in a first pass
// and extracts every entry the registry accepts in a second, each whole
// into one buffer, straight to its place under the Data Files folder. The
// format is the entry reader's business; the flow is the same for all.
#include "archive/install_archive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "archive/entry_reader.h"
#include "jobs/background_job.h"
#include "registry/mod_registry.h"

namespace {

const char* PlaceFailure(PlaceOutcome outcome) {
  return outcome == kPlacePathTooLong ? "its path under Data Files is longer than 255 bytes"
                                      : "it could not be written";
}

void Skip(InstallReport* report, const char* name, const char* reason) {
  report->skipped.push_back(InstallSkip{name, reason ? reason : "the archive is damaged"});
}

// The first pass: the uncompressed sizes of the asset entries. False, with
// the reason, when the archive cannot be read at all: it does not open, or
// its list of entries is damaged before the first.
bool SumAssetSizes(const EntryReader& reader, const char* path, float* total, std::string* unreadable) {
  void* state;
  const char* reason = nullptr;
  if (!reader.open(path, &state, &reason)) {
    *unreadable = reason ? reason : "";
    return false;
  }
  *total = 0;
  ArchiveEntry entry;
  EntryStep step = reader.next(state, &entry, &reason);
  bool readable = step != kEntriesBroken;
  if (!readable) *unreadable = reason ? reason : "";
  for (; step == kEntryListed; step = reader.next(state, &entry, &reason)) {
    if (entry.nameState != kNameUsable || !ModRegistry::IsAssetName(entry.name)) continue;
    if (LeadsOutsideDataFiles(entry.name + ModRegistry::DataFilesPrefixLength(entry.name))) continue;
    *total += static_cast<float>(static_cast<uint32_t>(entry.size));
  }
  reader.close(state);
  return readable;
}

void ExtractAcceptedEntries(const EntryReader& reader, void* state, float bytesTotal, InstallReport* report) {
  ModRegistry& registry = app.registry;
  float bytesDone = 0;
  ArchiveEntry entry;
  const char* reason = nullptr;
  EntryStep step;
  while ((step = reader.next(state, &entry, &reason)) == kEntryListed) {
    if (entry.nameState == kNameUnwritable && ModRegistry::IsAssetName(entry.name)) {
      Skip(report, entry.name, "its name has a character this system cannot write in a file name");
      continue;
    }
    if (entry.nameState != kNameUsable || !registry.AddFileToCurrent(entry.name)) continue;
    ++report->accepted;
    bytesDone += static_cast<float>(static_cast<uint32_t>(entry.size));
    if (bytesTotal > 0) SetPercent(app.progress, static_cast<int32_t>(bytesDone / bytesTotal * 100.0f));
    unsigned char* bytes = nullptr;
    uint32_t length = 0;
    if (!reader.read(state, &bytes, &length, &reason)) {
      // Nothing of it was placed, so the mod must not claim the name: a
      // later removal would delete whatever other file stands there.
      registry.TakeBackLastFile();
      Skip(report, entry.name, reason);
      continue;
    }
    PlaceOutcome placed = registry.PlaceFile(app.dataFolder, bytes, length);
    free(bytes);
    if (placed == kPlaceWritten || placed == kPlaceLeftAsItWas) {
      ++report->installed;
    } else {
      Skip(report, entry.name, PlaceFailure(placed));
    }
  }
  if (step == kEntriesBroken) Skip(report, "", reason);
}

}  // namespace

bool InstallKeepsNoMod(const InstallReport& report) {
  return !report.opened || (report.installed == 0 && !report.skipped.empty());
}

void InstallArchiveWorker(void* argument) {
  InstallJob* job = static_cast<InstallJob*>(argument);
  InstallReport& report = job->report;
  report = InstallReport();
  const EntryReader& reader = *KindOfArchive(job->path).reader;
  float bytesTotal = 0;
  void* state;
  const char* reason = nullptr;
  if (SumAssetSizes(reader, job->path, &bytesTotal, &report.unreadable) && reader.open(job->path, &state, &reason)) {
    report.opened = true;
    ExtractAcceptedEntries(reader, state, bytesTotal, &report);
    reader.close(state);
  }
  MarkDone(app.progress);
}

InstallOutcome InstallArchive(const char* archivePath, const char* modName, InstallReport* report) {
  if (!app.registry.AddMod(modName)) return kInstallNameTaken;
  char title[128];
  snprintf(title, sizeof title, "Installing %s%s", modName, KindOfArchive(archivePath).extension);
  InstallJob job = {archivePath, InstallReport()};
  RunBackgroundJob(InstallArchiveWorker, &job, title);
  *report = job.report;
  if (!InstallKeepsNoMod(job.report)) return kInstallDone;
  // Only the entry this call added is forgotten; it is still current.
  app.registry.ForgetCurrent();
  return job.report.opened ? kInstallNothingInstalled : kInstallUnreadable;
}
