// Installing a mod from an archive: the entry is made on the calling
// thread, then a worker sums the sizes of the asset entries in a first pass
// and extracts every entry the registry accepts in a second, each streamed
// a piece at a time to its place under the Data Files folder. The format
// is the entry reader's business; the flow is the same for all.
#include "archive/install_archive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/entry_reader.h"
#include "archive/install_flow.h"
#include "archive/install_names.h"
#include "archive/wrapped_archive.h"
#include "datafiles/keep_replace_prompt.h"
#include "datafiles/place_file.h"
#include "jobs/background_job.h"
#include "platform/code_page.h"
#include "platform/prompts.h"
#include "platform/threads.h"
#include "registry/mod_registry.h"

namespace {

const char* PlaceFailure(PlaceOutcome outcome, const std::string& why) {
  switch (outcome) {
    case kPlacePathTooLong:
      return "its path under Data Files is longer than 255 bytes";
    case kPlaceNotKept:
      return why.c_str();
    case kPlaceNotRead:
      return why.empty() ? "its data is damaged" : why.c_str();
    case kPlaceNoRoom:
      return "there is not enough free space on the disk for it";
    default:
      return "it could not be written";
  }
}

struct ReaderBytes {
  const EntryReader* reader;
  void* state;
};

bool FetchFromReader(void* context, const ByteSink& sink, std::string* reason) {
  ReaderBytes* source = static_cast<ReaderBytes*>(context);
  const char* said = nullptr;
  if (source->reader->read(source->state, sink, &said)) return true;
  *reason = said ? said : "its data is damaged";
  return false;
}

void ReleaseNothing(void*) {}

// The plain second pass: the list read again, each accepted entry read
// when its turn comes.
void ExtractInTurn(const EntryReader& reader, void* state, SecondPass* pass) {
  ReaderBytes source = {&reader, state};
  EntryBytes bytes = {FetchFromReader, ReleaseNothing, &source};
  ArchiveEntry entry;
  const char* reason = nullptr;
  EntryStep step;
  while ((step = reader.next(state, &entry, &reason)) == kEntryListed) InstallListedEntry(pass, entry, bytes);
  if (step == kEntriesBroken) SkipEntry(pass->report, "", reason);
}

// How many threads read ahead: none on one core, where they could only
// slow the placing down.
int ReadAheadThreads(int asked) {
  if (asked >= 0) return asked;
  unsigned cores = UsableProcessors();
  if (cores <= 1) return 0;
  return cores - 1 < 8 ? static_cast<int>(cores - 1) : 8;
}

// Names are kept in the ANSI code page, as the Windows programs write them
// (platform/code_page.h).
std::string UnwritableNameReason() {
  return "its name has a character that the ANSI code page (" + std::to_string(NameCodePage()) + ") cannot hold";
}

}  // namespace

void SkipEntry(InstallReport* report, const char* name, const char* reason) {
  report->skipped.push_back(InstallSkip{name, reason ? reason : "the archive is damaged"});
}

void InstallListedEntry(SecondPass* pass, const ArchiveEntry& entry, const EntryBytes& source) {
  ModRegistry& registry = *pass->workspace.registry;
  InstallReport* report = pass->report;
  const std::vector<SurveyedEntry>& entries = pass->survey->entries;
  const SurveyedEntry* listed = pass->next < entries.size() ? &entries[pass->next] : nullptr;
  ++pass->next;
  if (!pass->changed && (!listed || listed->name != entry.name)) {
    // What was decided of the first listing does not hold for this one.
    pass->changed = true;
    SkipEntry(report, "", "the archive changed while it was installed");
  }
  if (pass->changed) {
    source.release(source.context);
    return;
  }
  if (entry.nameState == kNameUnwritable && LooksLikeGameFile(entry.name)) {
    SkipEntry(report, entry.name, UnwritableNameReason().c_str());
    source.release(source.context);
    return;
  }
  FileVerdict verdict =
      listed->wanted ? registry.RecordInstalledFileInCurrent(listed->target.c_str()) : kFileNotRecorded;
  if (verdict != kFileRecorded) {
    // Another spelling of a file placed already would otherwise be asked
    // about as if it were there before, and replace the mod's own.
    if (verdict == kFileListedTwice) SkipEntry(report, entry.name, "an earlier entry of the archive names the same file");
    source.release(source.context);
    return;
  }
  ++report->accepted;
  pass->bytesDone += static_cast<float>(static_cast<uint32_t>(entry.size));
  float bytesTotal = pass->survey->bytesTotal;
  if (bytesTotal > 0) SetPercent(*pass->progress, static_cast<int32_t>(pass->bytesDone / bytesTotal * 100.0f));
  // When nothing of it was placed, PlaceFile takes the name back: the mod
  // must not claim it, or a later removal would delete whatever other file
  // stands there.
  std::string why;
  PlaceOutcome placed = PlaceFile(pass->workspace, FileSource{entry.size, source.fetch, source.context}, &why);
  source.release(source.context);
  if (placed == kPlaceWritten || placed == kPlaceLeftAsItWas) {
    ++report->installed;
  } else {
    SkipEntry(report, entry.name, PlaceFailure(placed, why));
  }
}

const char kNotWhereTheGameReads[] =
    "None of the files of this archive is in a folder the game reads, such as Meshes or Textures. Install it anyway?";

bool InstallKeepsNoMod(const InstallReport& report) {
  return !report.opened || report.declined || report.holdsNothing || report.passwordProtected ||
         report.optionNeeded || !report.optionNotThere.empty() || (report.installed == 0 && !report.skipped.empty());
}

void InstallArchiveWorker(void* argument) {
  InstallJob* job = static_cast<InstallJob*>(argument);
  InstallReport& report = job->report;
  report = InstallReport();
  // "Keep All" and "Replace All" answer for this install only.
  StartKeepOrReplaceQuestions();
  const EntryReader& reader = *KindOfArchive(job->path).reader;
  ArchiveSurvey survey;
  SecondPass pass = {job->workspace, &job->progress, &survey, &report, 0, 0, false};
  void* state;
  const char* reason = nullptr;
  if (!SurveyArchive(reader, job->path, &survey, &report.unreadable)) {
    report.passwordProtected = report.unreadable == kProtectedByPassword;
    MarkDone(job->progress);
    return;
  }
  report.opened = true;
  PlacingChoice choice = ChooseWhatIsPlaced(&survey, job->options, &report);
  // Files that would all land where the game never looks are most likely
  // a mistake: nothing is placed unless the user says so.
  if (choice == kPlaceOnlyIfAsked && !AskYesNoDefaultNo(kNotWhereTheGameReads, "Install")) {
    report.declined = true;
  } else if (choice != kPlaceNothing && MarkWhatIsRead(&survey, choice == kPlaceOnlyIfAsked, &report)) {
    SkipRefusedNames(survey, &report);
    if (ExtractWithReadAhead(reader, job->path, survey, ReadAheadThreads(job->readAheadThreads), &pass)) {
      // Done on the threads.
    } else if (reader.open(job->path, &state, &reason)) {
      ExtractInTurn(reader, state, &pass);
      reader.close(state);
    } else {
      report.opened = false;
      report.unreadable = reason ? reason : "";
    }
    // Entries the base game lists were taken by no mod either: an archive
    // of nothing else has nothing of its own to install.
    report.holdsNothing = report.opened && report.accepted == 0 && report.skipped.empty();
  }
  MarkDone(job->progress);
}

InstallOutcome InstallArchive(const Workspace& workspace, const char* archivePath, const char* modName,
                              InstallReport* report, const std::vector<std::string>& options) {
  if (!workspace.registry->AddMod(modName)) return kInstallNameTaken;
  char title[kTitleCapacity];
  snprintf(title, sizeof title, "Installing %s%s", modName, KindOfArchive(archivePath).extension);
  InstallJob job;
  job.workspace = workspace;
  job.path = archivePath;
  job.options = options;
  RunBackgroundJob(job.progress, InstallArchiveWorker, &job, title);
  *report = job.report;
  if (!InstallKeepsNoMod(job.report)) return kInstallDone;
  // Only the entry this call added is forgotten; it is still current.
  workspace.registry->ForgetCurrent();
  if (job.report.passwordProtected) return kInstallProtected;
  if (job.report.optionNeeded) return kInstallNeedsOption;
  if (!job.report.optionNotThere.empty()) return kInstallNoSuchOption;
  if (!job.report.opened) return kInstallUnreadable;
  if (job.report.declined) return kInstallDeclined;
  return job.report.holdsNothing ? kInstallNoFiles : kInstallNothingInstalled;
}

bool ListArchiveOptions(const char* archivePath, std::vector<std::string>* options, InstallReport* report) {
  ArchiveSurvey survey;
  if (!SurveyArchive(*KindOfArchive(archivePath).reader, archivePath, &survey, &report->unreadable)) {
    report->passwordProtected = report->unreadable == kProtectedByPassword;
    return false;
  }
  report->opened = true;
  *options = survey.options;
  return true;
}
