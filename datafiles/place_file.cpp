// Placing one extracted file under the Data Files folder: its folders
// outermost first, an identical file left alone, the Keep/Replace question
// for a different one, and whether the mod keeps the name and counts the
// length.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temporary_name.h"
#include "datafiles/place_file.h"
#include "datafiles/keep_replace_prompt.h"
#include "registry/mod_registry.h"
#include "settings/change_journal.h"
#include "store/kept_versions.h"

namespace {

const size_t kCompareChunk = 1 << 16;

// True when the open file holds exactly `length` bytes equal to `content`.
// A differing length settles it without reading. Equal lengths are compared
// a chunk at a time: the result is that of comparing the whole file, while
// memory stays at one chunk beside the caller's buffer.
bool HoldsSameBytes(FILE* file, const unsigned char* content, uint32_t length) {
  uint64_t size;
  if (!StreamLength(file, &size) || size != length) return false;
  unsigned char* chunk = static_cast<unsigned char*>(malloc(kCompareChunk));
  if (!chunk) return false;
  bool same = true;
  for (uint32_t offset = 0; same && offset < length;) {
    size_t want = length - offset < kCompareChunk ? length - offset : kCompareChunk;
    same = fread(chunk, 1, want, file) == want && memcmp(chunk, content + offset, want) == 0;
    offset += static_cast<uint32_t>(want);
  }
  free(chunk);
  return same;
}

// Writes and closes a file just made for it. False when not every byte
// reached it; a file left half written is removed, as no record will name it.
bool WriteAndClose(FILE* out, const char* path, const void* content, uint32_t length) {
  bool whole = fwrite(content, 1, length, out) == length;
  if (fclose(out) != 0) whole = false;
  if (!whole) RemoveFileAt(path);
  return whole;
}

// The common case first: nothing is at the path yet. Made only where
// nothing is (CREATE_NEW), the file costs the one lookup of a missing name
// the system must make anyway; its folders are made only when that finds
// one of them missing. The journal hears of the file before it exists.
// Null, with the note taken back, when a file is there after all or none
// can be made.
FILE* CreateWhereNothingIs(const Workspace& workspace, const char* target, size_t folderLength) {
  if (!NoteChange(workspace.journal, kStepCreated, target)) return nullptr;
  FILE* made = CreateNewFileStream(target);
  if (!made && OpenFoundNoFolder()) {
    // One folder per '\' of the relative name, outermost first. The Data
    // Files folder's own '\' lies before the start, so it is never made.
    MakeParentFolders(target, folderLength, NoteFolderMade, workspace.journal);
    made = CreateNewFileStream(target);
  }
  if (!made) NoteChange(workspace.journal, kStepNotMade, target);
  return made;
}

// Over a file that is there: the new bytes go to a temporary file beside
// it, flushed to the disk, which then takes its place in one step. A write
// that fails (no room, a size limit) leaves the old file as it was and
// removes only the temporary one.
bool ReplaceWhole(ChangeJournal* journal, const char* path, const void* content, uint32_t length) {
  std::string temporary;
  FILE* out = CreateTemporaryBeside(path, &temporary, NoteTemporary, journal);
  if (!out) return false;
  CopyFileMode(path, out);
  bool whole = fwrite(content, 1, length, out) == length;
  whole = FlushStreamToDisk(out) && whole;
  if (fclose(out) != 0) whole = false;
  if (whole && ReplaceFileAtomically(temporary.c_str(), path)) {
    // Its name is gone; nothing may be deleted under it later.
    NoteChange(journal, kStepNotMade, temporary.c_str());
    return true;
  }
  RemoveFileAt(temporary.c_str());
  return false;
}

// Before a replacement: the old bytes kept in the store and, in a change
// that can go back, the journal told where they are, on the disk, before
// anything overwrites them. False when that cannot be done: the file then
// stays as it is, with `reason` saying why.
bool KeepOldBytes(const Workspace& workspace, const char* name, const char* target, const char** reason) {
  KeptVersions* kept = workspace.kept;
  if (!KeepBeforeOverwrite(kept, *workspace.registry, name, target, reason)) return false;
  const KeptPath* path = FindKeptPath(kept, name);
  if (!path || path->kept.empty()) return !workspace.journal;
  if (NoteChange(workspace.journal, kStepReplaced, target, path->kept.back().copy, true)) return true;
  *reason = "the journal of the change could not be written";
  return false;
}

// Writes the file unless the same bytes are there or the user keeps the
// different file that is. A file replaced has its bytes kept first; when
// they cannot be, it stays as it was rather than being lost. A file kept
// that another entry lists has the mod's bytes kept instead, so that they
// come when that entry goes.
PlaceOutcome WriteAtPlace(const Workspace& workspace, const char* name, const void* content, uint32_t length,
                          std::string* whyNotKept) {
  ModRegistry& registry = *workspace.registry;
  KeptVersions* kept = workspace.kept;
  const char* dataFolder = workspace.dataFolder;
  size_t folderLength = strlen(dataFolder);
  size_t nameLength = strlen(name);
  if (folderLength + nameLength >= kPathCapacity) return kPlacePathTooLong;
  char target[kPathCapacity];
  memcpy(target, dataFolder, folderLength);
  memcpy(target + folderLength, name, nameLength + 1);

  if (FILE* made = CreateWhereNothingIs(workspace, target, folderLength)) {
    bool written = WriteAndClose(made, target, content, length);
    NotePlacement(kept, registry, name, kPlacedNew, written, target, folderLength);
    return written ? kPlaceWritten : kPlaceNotWritten;
  }

  // Something is there, or the file cannot be made at all.
  if (FILE* existing = OpenFileStream(target, "rb")) {
    bool same = HoldsSameBytes(existing, static_cast<const unsigned char*>(content), length);
    fclose(existing);
    if (same) NotePlacement(kept, registry, name, kPlacedSame, false, target, folderLength);
    if (same) return kPlaceLeftAsItWas;
    const char* reason = "";
    if (AskKeepOrReplace(target) == 0) {
      if (!registry.ListedByAnotherEntry(name) || KeepDeclinedVersion(kept, registry, name, content, length, &reason)) {
        return kPlaceLeftAsItWas;
      }
      *whyNotKept = std::string("this mod's version could not be kept beside the file kept there: ") + reason;
      return kPlaceNotKept;
    }
    if (!KeepOldBytes(workspace, name, target, &reason)) {
      *whyNotKept = std::string("its old version could not be kept, so the file there stays as it was: ") + reason;
      return kPlaceNotKept;
    }
    bool written = ReplaceWhole(workspace.journal, target, content, length);
    NotePlacement(kept, registry, name, kPlacedReplaced, written, target, folderLength);
    return written ? kPlaceWritten : kPlaceNotWritten;
  }
  return kPlaceNotWritten;
}

}  // namespace

PlaceOutcome PlaceFile(const Workspace& workspace, const void* content, uint32_t length, std::string* whyNotKept) {
  ModRegistry& registry = *workspace.registry;
  ModRecord* record = registry.Current();
  if (!record || record->fileCount == 0) return kPlaceNotWritten;
  std::string why;
  PlaceOutcome outcome = WriteAtPlace(workspace, record->files[record->fileCount - 1], content, length, &why);
  if (whyNotKept) *whyNotKept = why;
  // A file that stays as it was belongs to whoever put it there: recorded
  // here, this mod's removal would delete it. Only when another entry lists
  // it too is it this mod's as well, so that the removal of either spares it.
  bool keepName = outcome == kPlaceWritten ||
                  (outcome == kPlaceLeftAsItWas && registry.ListedByAnotherEntry(record->files[record->fileCount - 1]));
  if (!keepName) {
    registry.TakeBackLastFile();
    return outcome;
  }
  record->totalSize += length;
  return outcome;
}
