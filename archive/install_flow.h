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

struct SurveyedEntry {
  std::string name;
  EntryNameState nameState;
  uint64_t size;
  uint64_t place;  // where a reader with random access finds it again
  // Its bytes will be asked for, unless the registry refuses its name for
  // what it already holds (a duplicate, a base game file).
  bool wanted;
};

// What the first pass learns.
struct ArchiveSurvey {
  WrapFolders wrap;
  float bytesTotal = 0;
  int32_t assets = 0;
  bool anyWhereTheGameReads = false;
  std::vector<SurveyedEntry> entries;  // every entry listed, in order
  bool broken = false;                 // the list ended early ...
  std::string brokenReason;            // ... for this reason
};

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
};

// Installs one listed entry: records its name when the registry takes it,
// counts it, streams its bytes to their place, saying what was left out.
void InstallListedEntry(SecondPass* pass, const ArchiveEntry& entry, const EntryBytes& source);
void SkipEntry(InstallReport* report, const char* name, const char* reason);

// The second pass with the next entries read on worker threads, up to a
// bound on entries and bytes held whatever their sizes, while this thread
// places in archive order. False, with nothing done, when no thread could
// be started.
bool ExtractWithReadAhead(const EntryReader& reader, const char* path, const ArchiveSurvey& survey, int threads,
                          SecondPass* pass);
