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
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/entry_reader.h"
#include "archive/wrapped_archive.h"
#include "jobs/background_job.h"
#include "platform/prompts.h"
#include "registry/mod_registry.h"

namespace {

const char* PlaceFailure(PlaceOutcome outcome) {
  return outcome == kPlacePathTooLong ? "its path under Data Files is longer than 255 bytes"
                                      : "it could not be written";
}

void Skip(InstallReport* report, const char* name, const char* reason) {
  report->skipped.push_back(InstallSkip{name, reason ? reason : "the archive is damaged"});
}

// What the first pass learns: the folders that wrap the files, the sum of
// the sizes of the asset entries, and whether any lands where the game
// reads.
struct ArchiveSurvey {
  WrapFolders wrap;
  float bytesTotal = 0;
  int32_t assets = 0;
  bool anyWhereTheGameReads = false;
};

// The first pass. False, with the reason, when the archive cannot be read
// at all: it does not open, or its list of entries is damaged before the
// first.
bool SurveyArchive(const EntryReader& reader, const char* path, ArchiveSurvey* survey, std::string* unreadable) {
  void* state;
  const char* reason = nullptr;
  if (!reader.open(path, &state, &reason)) {
    *unreadable = reason ? reason : "";
    return false;
  }
  std::vector<std::string> names;
  std::vector<uint64_t> sizes;
  ArchiveEntry entry;
  EntryStep step = reader.next(state, &entry, &reason);
  bool readable = step != kEntriesBroken;
  if (!readable) *unreadable = reason ? reason : "";
  for (; step == kEntryListed; step = reader.next(state, &entry, &reason)) {
    if (entry.nameState != kNameUsable || !ModRegistry::IsAssetName(entry.name)) continue;
    names.push_back(entry.name);
    sizes.push_back(entry.size);
  }
  reader.close(state);
  survey->wrap = FindWrapFolders(names);
  for (size_t i = 0; i < names.size(); ++i) {
    const char* name = UnwrappedName(names[i].c_str(), survey->wrap);
    if (LeadsOutsideDataFiles(name + ModRegistry::DataFilesPrefixLength(name))) continue;
    ++survey->assets;
    survey->bytesTotal += static_cast<float>(static_cast<uint32_t>(sizes[i]));
    if (LandsWhereTheGameReads(name)) survey->anyWhereTheGameReads = true;
  }
  return readable;
}

void ExtractAcceptedEntries(const EntryReader& reader, void* state, const ArchiveSurvey& survey,
                            InstallReport* report) {
  float bytesTotal = survey.bytesTotal;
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
    if (entry.nameState != kNameUsable || !registry.AddFileToCurrent(UnwrappedName(entry.name, survey.wrap))) {
      continue;
    }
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

const char kNotWhereTheGameReads[] =
    "None of the files of this archive is in a folder the game reads, such as Meshes or Textures. Install it anyway?";

bool InstallKeepsNoMod(const InstallReport& report) {
  return !report.opened || report.declined || (report.installed == 0 && !report.skipped.empty());
}

void InstallArchiveWorker(void* argument) {
  InstallJob* job = static_cast<InstallJob*>(argument);
  InstallReport& report = job->report;
  report = InstallReport();
  const EntryReader& reader = *KindOfArchive(job->path).reader;
  ArchiveSurvey survey;
  void* state;
  const char* reason = nullptr;
  if (SurveyArchive(reader, job->path, &survey, &report.unreadable)) {
    report.opened = true;
    // Files that would all land where the game never looks are most likely
    // a mistake: nothing is placed unless the user says so.
    if (survey.assets > 0 && !survey.anyWhereTheGameReads &&
        !AskYesNoDefaultNo(app.mainWindow, kNotWhereTheGameReads, "Install")) {
      report.declined = true;
    } else if (reader.open(job->path, &state, &reason)) {
      ExtractAcceptedEntries(reader, state, survey, &report);
      reader.close(state);
    } else {
      report.opened = false;
      report.unreadable = reason ? reason : "";
    }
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
  if (!job.report.opened) return kInstallUnreadable;
  return job.report.declined ? kInstallDeclined : kInstallNothingInstalled;
}
