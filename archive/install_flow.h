// What the install's two passes share between the plain second pass and the
// one that reads ahead: the survey of the first pass, and the handling of
// one entry in archive order (recording, reading, placing, the sums).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/entry_reader.h"
#include "archive/install_report.h"
#include "archive/wrapped_archive.h"
#include "datafiles/workspace.h"
#include "jobs/progress_state.h"

// What the install makes of an entry, from its name alone.
enum EntryRole {
  kEntryPassedOver,  // a folder, a packing leftover, an option not chosen,
                     // a file an option chosen later takes the place of
  kEntryPlaced,      // where it lies, the game or its extenders read it
  kEntryStray,       // an asset in no folder the game reads: placed only
                     // when the user says so
  kEntryLeftOut,     // a document, a picture, anything else: not placed
  kEntryRefused,     // a file for the game whose name leads outside Data
                     // Files or names another place: said as skipped
};

struct SurveyedEntry {
  std::string name;
  EntryNameState nameState;
  uint64_t size;
  uint64_t place;  // where a reader with random access finds it again
  bool passwordProtected;
  EntryRole role = kEntryPassedOver;
  // The name it is recorded under: below its wrapping folders, or below
  // its option.
  std::string target;
  // Its bytes will be asked for, unless the registry refuses its name for
  // what it already holds (a duplicate, a base game file).
  bool wanted = false;
};

// What the first pass learns.
struct ArchiveSurvey {
  WrapFolders wrap;
  // The archive's options in name order (archive_options.h); empty when
  // it is no archive of options.
  std::vector<std::string> options;
  float bytesTotal = 0;
  int32_t assets = 0;                  // the wanted entries
  std::vector<SurveyedEntry> entries;  // every entry listed, in order
  bool broken = false;                 // the list ended early ...
  std::string brokenReason;            // ... for this reason
};

// The first pass: lists the archive and finds its wrapping folders and its
// options. False, with the reason, when the archive cannot be read at all:
// it does not open, or its list of entries is damaged before the first.
bool SurveyArchive(const EntryReader& reader, const char* path, ArchiveSurvey* survey, std::string* unreadable);

enum PlacingChoice {
  kPlaceWhatLiesWhereTheGameReads,
  kPlaceOnlyIfAsked,  // nothing lies where the game reads, but strays do
  kPlaceNothing,      // options are missing or not there: the report says
};
// Gives each entry its role for the options `chosen` (in the order given;
// none for an archive without options).
PlacingChoice ChooseWhatIsPlaced(ArchiveSurvey* survey, const std::vector<std::string>& chosen,
                                 InstallReport* report);
// Marks the entries to read, strays too when `placeStrays`, and sums them;
// lists what is left out and says what cannot be installed for its name or
// its password. False, placing nothing, when every file to place is
// protected by a password.
bool MarkWhatIsRead(ArchiveSurvey* survey, bool placeStrays, InstallReport* report);

// Where bytes come from for the entry being installed: the reader itself,
// or the pieces a read-ahead thread reads.
struct EntryBytes {
  // Hands the entry's bytes to `sink` in order; true only when they came
  // whole and checked, `reason` saying why not.
  bool (*fetch)(void* context, const ByteSink& sink, std::string* reason);
  // The entry is done with: whatever was read of it and not taken goes.
  void (*release)(void* context);
  void* context;
};

struct SecondPass {
  // Where the entries go: the workspace's current mod records them.
  Workspace workspace;
  ProgressState* progress;
  const ArchiveSurvey* survey;
  InstallReport* report;
  float bytesDone;
  // The survey's entry the next listed entry is, and whether the listing
  // came out other than the survey's (the archive changed meanwhile).
  size_t next;
  bool changed;
};

// Installs one listed entry: records its name when the registry takes it,
// counts it, streams its bytes to their place, saying what was left out.
void InstallListedEntry(SecondPass* pass, const ArchiveEntry& entry, const EntryBytes& source);
void SkipEntry(InstallReport* report, const char* name, const char* reason);
// Says each entry the survey found a file for the game whose name cannot
// be installed: too long, leading outside Data Files, another place.
void SkipRefusedNames(const ArchiveSurvey& survey, InstallReport* report);

// The second pass with the next entries read on worker threads, up to a
// bound on entries and bytes held whatever their sizes, while this thread
// places in archive order. False, with nothing done, when no thread could
// be started.
bool ExtractWithReadAhead(const EntryReader& reader, const char* path, const ArchiveSurvey& survey, int threads,
                          SecondPass* pass);
