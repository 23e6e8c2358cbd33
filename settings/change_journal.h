// "Kelva.jnl", the journal of a change in progress: what a command that
// changes Data Files or the store is doing, written beside the record
// before it changes anything, so that a failed save or a kill in the middle
// leaves the record, the store and Data Files agreeing.
//
// A change commits when the record it wrote has replaced "Kelva.cfg"; the
// journal names the record as it was before (its stamp: length and hash),
// so whoever finds the journal knows which side of the commit the change
// stopped on: a record that is no longer that one is the change's own. Before the
// commit the change is undone: the files it made are deleted, the files it
// replaced get their old bytes back from the store, the folders it made go
// when empty, the store's index is what it was. After the commit it is
// completed: what a removal deletes is deleted only then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Settings;

enum ChangeKind : uint32_t {
  kChangeInstall = 1,    // files placed and replaced before the commit
  kChangeRemoval = 2,    // kept versions put back before the commit, files deleted after it
  kChangeStoreOnly = 3,  // only the store's index changes beside the record (a rename)
};

enum JournalStep : uint8_t {
  kStepCreated = 1,       // a file made where nothing was; undone: deleted
  kStepFolderMade = 2,    // a folder made where none was; undone: removed when empty
  kStepTemporary = 3,     // a temporary file; deleted either way
  kStepReplaced = 4,      // a file whose old bytes are kept copy `copy`; undone: given them back
  kStepDelete = 5,        // a removal's file, deleted once committed
  kStepRemoveFolder = 6,  // a removal's folder, removed once committed when empty
  kStepCommit = 7,        // (no longer written: the header's record stamp tells a commit)
  kStepStayed = 8,        // a removal's file that could not be deleted: recorded again
  kStepNotMade = 9,       // the file last noted at this path as made was not made after all
  kStepBegan = 10,        // `length`: the journal's last-write time (FileStamp) once its header was on the disk
};

struct JournalRecord {
  JournalStep step = kStepCreated;
  std::string path;  // a whole path, as the change named it
  uint32_t copy = 0;
  uint64_t length = 0;
  uint32_t crc = 0;
};

// What a journal file holds.
struct JournalContents {
  ChangeKind kind = kChangeInstall;
  std::string modName;         // the mod the change is about
  std::string dataFolder;      // the Data Files folder, ending in '\'
  std::string recordFolder;    // the folder of the record and its journal, ending in '\'
  std::string storeFolder;     // the store's folder, "...Kelva.store\"; empty without a store
  uint32_t nextCopy = 1;       // the store's next copy number as the change began
  // The record as the change found it: its stamp (settings/settings_file.h).
  bool recordThere = false;
  uint64_t recordLength = 0;
  uint64_t recordHash = 0;
  bool indexThere = false;     // the store's index file as the change began
  std::string index;
  std::vector<JournalRecord> records;  // in the order written; a torn last one is left out
  // When the change began, as the file system tells it (kStepBegan); 0 when
  // not known.
  int64_t began = 0;
};

// Parses a journal's bytes; false when they are not a journal (the header
// itself incomplete: the change had then not begun).
bool ParseJournal(const unsigned char* bytes, size_t length, JournalContents* contents);
void SerializeJournalHeader(const JournalContents& contents, std::string* out);
void SerializeJournalRecord(const JournalRecord& record, std::string* out);

// The journal as a running command writes it.
struct ChangeJournal {
  FILE* file = nullptr;
  std::string path;
  ChangeKind kind = kChangeInstall;
  // A note could not be written: the change must not commit.
  bool broken = false;
};

enum JournalStart {
  kJournalStarted,     // written and on the disk
  kJournalNotNeeded,   // the record's folder takes no new file: the change goes on unjournaled, as it must there
  kJournalFailed,      // it could not be written: nothing may be changed
};

// Writes the journal's header beside the record of `settings` (the store's
// index as it is now, its next copy number, the Data Files folder), synced
// to the disk, before the command changes anything.
JournalStart BeginChangeJournal(ChangeJournal* journal, const Settings& settings, ChangeKind kind,
                                const char* modName, const char* dataFolder);
// Appends a step (nothing without a journal). `sync` puts it on the disk
// before the caller goes on (a replacement, whose old bytes must be
// findable before they are gone). A file is noted before it is made, so
// that no kill can leave one behind that the journal does not name.
// False when the note could not be written: the caller must then not make
// the change it announced.
bool NoteChange(ChangeJournal* journal, JournalStep step, const char* path, uint32_t copy = 0, bool sync = false);
// The listeners of CreateTemporaryBeside and MakeParentFolders, noting into
// the journal given as `context`.
void NoteTemporary(void* journal, const char* temporary, bool made);
void NoteFolderMade(void* journal, const char* folder);

enum CommitOutcome {
  kCommitted,         // saved, and the change completed
  kCommittedInPart,   // saved, but files a removal could not delete stayed (`stayed`), recorded for their mod
  kUndone,            // the save failed: everything was undone
};

// Commits the change: the store's index, the commit step naming the new
// record, the record itself; then completes it and removes the journal.
// When anything before the record's replacement fails, undoes the change
// instead (the record in memory is then stale: reload it). `stayed`
// (when given) receives the files a removal could not delete, with why.
CommitOutcome CommitChange(Settings* settings, ChangeJournal* journal,
                           std::vector<std::string>* stayed = nullptr);
// Undoes the change without trying to commit (a command that failed).
void AbandonChange(Settings* settings, ChangeJournal* journal);

// The files of a removal that would not go (whole paths below
// `dataFolder`) recorded again under `modName` with their sizes now, the
// entry made again when it is gone: nothing on disk is left unrecorded.
struct ModRegistry;
void RecordStayedFiles(ModRegistry& registry, const std::string& modName, const std::vector<std::string>& stayed,
                       const std::string& dataFolder);

enum RecoveryOutcome { kNothingToRecover, kRecoveredUndone, kRecoveredCompleted };
// What a program does first when it takes the lock of the record's folder:
// a journal left by a killed change is undone or completed, then removed.
RecoveryOutcome RecoverInterruptedChange(const char* settingsFolder);
// True when a journal is there (a read-only command says so).
bool InterruptedChangeFound(const char* settingsFolder);
