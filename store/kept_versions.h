// Kept versions: before an install replaces a file, its bytes are copied to
// "Kelva.store\" in the settings folder, so that removing the mod can put
// back what it replaced. The store has an index of its own (see
// store/store_index.h); "Kelva.cfg" knows nothing of it, and without a
// store the record works as it always did.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temporary_name.h"
#include "store/store_index.h"

struct ModRegistry;

// The store as a process holds it: where it lives, its index, and what is
// known about the index file.
struct KeptVersions {
  // "<settings folder>Kelva.store\"; empty when that would not fit.
  char folder[kPathCapacity] = {};
  StoreIndex index;
  // The index file was there but could not be read whole: nothing is swept,
  // and the file is set aside as "index.bad" before it is first replaced.
  bool damaged = false;
  // The index file was there but could not be read at all: nothing about
  // the store is known, and nothing may change it (or the record, whose
  // removals and replacements it must follow).
  bool unreadable = false;
  // The index in memory differs from the file.
  bool changed = false;
  // The leftovers of an interrupted operation are gone (see
  // SweepKeptVersions).
  bool swept = false;
  // The index file as this process last read or wrote it (its size and
  // CRC-32; none when absent), to see another program's change.
  bool indexThere = false;
  uint64_t indexSize = 0;
  uint32_t indexCrc = 0;
  // Tests interrupt the writes here: a step refused ends the operation as
  // a crash would at that point.
  bool (*allowStep)(void* context, int step) = nullptr;
  void* stepContext = nullptr;
};

// The steps of keeping a version, after those of an index save.
enum KeepStep { kKeepStepCopy = 10, kKeepStepCopySync, kKeepStepDeleteDropped };

// Reads the index of the store below `settingsFolder` (ending in '\'). An
// absent store is an empty one; nothing is created until a version is kept,
// and nothing is changed by opening it.
void OpenKeptVersions(KeptVersions* kept, const char* settingsFolder);
// Deletes the copies an interrupted operation left unnamed: those the index
// lists as dropped, and any numbered from its next copy on. Done once,
// before the first write to the store, so that only a process that changes
// the record (and holds the settings folder for it) ever deletes anything;
// after damage to the index nothing is known to be unnamed and nothing goes.
void SweepKeptVersions(KeptVersions* kept);
// Writes the index when it changed, then (with `deleteDropped`) deletes the
// copies it no longer names. False when the index could not be written.
// A change that must be able to go back keeps the dropped copies until it
// has committed, then deletes them with DeleteDroppedCopies.
bool SaveKeptVersions(KeptVersions* kept, bool deleteDropped = true);
void DeleteDroppedCopies(KeptVersions* kept);
// True when the index file is not what this process last read or wrote:
// another program changed the store.
bool KeptVersionsChangedOnDisk(const KeptVersions* kept);

// Before the current mod's file `name` at `target` is overwritten: copies
// the file into the store, syncs it and saves the index naming it. False,
// with `reason` saying why in words for a person, when that could not be
// done whole (no store, a store folder that takes no new file, a full
// disk); the file must then stay as it is. True, doing nothing, when
// `kept` is null: the caller keeps no versions.
bool KeepBeforeOverwrite(KeptVersions* kept, ModRegistry& registry, const char* name, const char* target,
                         const char** reason);
// When the user keeps the file at the current mod's `name` that another
// entry lists, rather than the mod's different bytes: those go into the
// store as the mod's version, so that they take the file's place when the
// version there loses its last owner. False, with `reason`, as above.
bool KeepDeclinedVersion(KeptVersions* kept, ModRegistry& registry, const char* name, const void* content,
                         uint32_t length, const char** reason);
// The same with the mod's bytes in the file at `version`.
bool KeepDeclinedFile(KeptVersions* kept, ModRegistry& registry, const char* name, const char* version,
                      const char** reason);

enum Placement { kPlacedNew, kPlacedSame, kPlacedKept, kPlacedReplaced };
// What placing the current mod's file `name` at `target` came to;
// `written` when the new bytes reached it. A replacement that could not be
// written puts the kept version back at `target` (the first `dataLength`
// bytes are the Data Files folder) and takes it out of the store; when
// even that fails, the version stays kept.
void NotePlacement(KeptVersions* kept, ModRegistry& registry, const char* name, Placement placement, bool written,
                   const char* target, size_t dataLength);

// Drops every kept version and deletes every copy in the store folder.
bool ClearKeptVersions(KeptVersions* kept);

// The index's record for a name below the Data Files folder (compared
// ignoring case), or null.
KeptPath* FindKeptPath(KeptVersions* kept, const char* name);
const KeptPath* FindKeptPath(const KeptVersions* kept, const char* name);
// The path of a copy in the store.
std::string KeptCopyPath(const KeptVersions& kept, uint32_t copy);

enum CopyCheck { kCopyIntact, kCopyMissing, kCopyDamaged };
// Reads the copy whole and compares its size and CRC-32 with the index.
CopyCheck CheckKeptCopy(const KeptVersions& kept, const KeptCopy& copy);
// The CRC-32 (as zip uses) of a whole file, and its size; false when it
// cannot be read.
bool FileSizeAndCrc(const char* path, uint64_t* size, uint32_t* crc);

// Who hears of the temporary files and the folders a put back makes (a
// change's journal, which must know of everything it may leave behind).
struct MadeListeners {
  TemporaryAnnouncer temporary = nullptr;
  FolderMadeListener folder = nullptr;
  void* context = nullptr;
};

// Writes kept copy `copy` of record `path` to `target`, making its folders
// (`dataLength` bytes of `target` are the Data Files folder) and syncing it;
// a file that is there is replaced in one step, so that a failure leaves it
// as it was. True when the bytes written are the copy's own.
bool PutBackKeptCopy(const KeptVersions& kept, const KeptCopy& copy, const char* target, size_t dataLength,
                     const MadeListeners& listeners = MadeListeners());
// Writes the bytes of copy number `copy` to `target` (folders made after
// its first `dataLength` bytes), synced; no check of their sum. An undo's
// way to give a file back what a change kept of it.
bool PutBackCopyNumber(const KeptVersions& kept, uint32_t copy, const char* target, size_t dataLength);
// Copies the file at `target` into the store under a new number, synced,
// named by no record and listed as dropped: a change that overwrites a
// file it must be able to give back keeps its bytes this way until it
// commits, after which the copy goes. False when that cannot be done
// whole (or there is no store); the file must then stay as it is.
bool KeepCopyUntilCommitted(KeptVersions* kept, const char* target, uint32_t* copy);
// After an entry left the registry: names that no longer belong to an
// entry leave the owner lists; a copy that nothing can put back any more
// (no owner left and not the one from before any mod, or a path no entry
// lists) is dropped, and a record left with nothing to say goes.
void PruneKeptVersions(KeptVersions* kept, ModRegistry& registry);
