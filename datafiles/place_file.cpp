// Placing one extracted file under the Data Files folder: its folders
// outermost first, its bytes checked whole before anything takes the
// place (held in memory when small, else streamed into a temporary file
// beside it), an identical file left alone, the Keep/Replace question for a
// different one, and whether the mod keeps the name and counts the size.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
// Up to this size a file is held whole in memory, read and checked there
// before anything is written, and written at its place in one go: a new
// file then costs the one lookup of a missing name it always did. A larger
// one goes through a temporary file beside its place, whatever its size,
// in fixed memory; only for it is the free space asked first.
const uint64_t kMostHeldWhole = 1 << 20;

// The folders made for this file, outermost first, each noted in the
// journal as it is made.
struct FoldersMade {
  ChangeJournal* journal;
  std::vector<std::string> folders;
};

void NoteFolder(void* context, const char* folder) {
  FoldersMade* made = static_cast<FoldersMade*>(context);
  NoteFolderMade(made->journal, folder);
  made->folders.push_back(folder);
}

// A file whose bytes never came leaves no empty folder of its own behind.
void RemoveFoldersMade(const FoldersMade& made) {
  for (size_t i = made.folders.size(); i-- > 0;) RemoveEmptyFolder(made.folders[i].c_str());
}

// Whether the disk of the folder `target` lies in has room for `size` more
// bytes; true when that cannot be told, and the write will.
bool RoomFor(const char* target, uint64_t size) {
  const char* name = target;
  for (const char* p = target; *p; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  uint64_t free;
  return !FreeDiskSpace(std::string(target, static_cast<size_t>(name - target)).c_str(), &free) || free >= size;
}

// The temporary file's side of the pour: each piece written as it comes.
struct FileWriter {
  FILE* out;
  uint64_t written;
  bool failed;
};

bool WritePiece(void* context, const unsigned char* bytes, size_t length) {
  FileWriter* writer = static_cast<FileWriter*>(context);
  if (fwrite(bytes, 1, length, writer->out) != length) writer->failed = true;
  writer->written += length;
  return !writer->failed;
}

bool DiscardPiece(void*, const unsigned char*, size_t) { return true; }

// For a file that cannot be written at all: its bytes are still read, so
// that a damaged entry is said as damaged, whatever else stands in its way.
PlaceOutcome UnlessNotRead(const FileSource& source, PlaceOutcome outcome, std::string* why) {
  return source.pour(source.context, ByteSink{DiscardPiece, nullptr}, why) ? outcome : kPlaceNotRead;
}

// A temporary file that does not take the place goes. Only once it is gone
// is the journal told so; otherwise the commit or the undo removes it.
void DropTemporary(ChangeJournal* journal, const std::string& temporary) {
  if (RemoveFileAt(temporary.c_str())) NoteChange(journal, kStepNotMade, temporary.c_str());
}

enum Comparison { kSameBytes, kOtherBytes, kOursUnread };

// Whether the open file holds exactly the `size` bytes of the file at
// `ours`. A differing length settles it without reading; equal lengths are
// compared a chunk at a time. kOursUnread when our own file cannot be read
// back, which tells nothing about the file there.
Comparison CompareWith(FILE* file, const std::string& ours, uint64_t size) {
  uint64_t there;
  if (!StreamLength(file, &there) || there != size) return kOtherBytes;
  FILE* other = OpenFileStream(ours.c_str(), "rb");
  unsigned char* chunks = static_cast<unsigned char*>(malloc(2 * kCompareChunk));
  if (!other || !chunks) {
    if (other) fclose(other);
    free(chunks);
    return kOursUnread;
  }
  Comparison found = kSameBytes;
  for (uint64_t offset = 0; found == kSameBytes && offset < size;) {
    size_t want = size - offset < kCompareChunk ? static_cast<size_t>(size - offset) : kCompareChunk;
    if (fread(chunks + kCompareChunk, 1, want, other) != want) {
      found = kOursUnread;
    } else if (fread(chunks, 1, want, file) != want || memcmp(chunks, chunks + kCompareChunk, want) != 0) {
      found = kOtherBytes;
    }
    offset += want;
  }
  free(chunks);
  fclose(other);
  return found;
}

// True when the open file holds exactly `length` bytes equal to `content`,
// compared a chunk at a time after the lengths.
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
FILE* CreateWhereNothingIs(ChangeJournal* journal, const char* target, size_t folderLength) {
  if (!NoteChange(journal, kStepCreated, target)) return nullptr;
  FILE* made = CreateNewFileStream(target);
  if (!made && OpenFoundNoFolder()) {
    // One folder per '\' of the relative name, outermost first. The Data
    // Files folder's own '\' lies before the start, so it is never made.
    MakeParentFolders(target, folderLength, NoteFolderMade, journal);
    made = CreateNewFileStream(target);
  }
  if (!made) NoteChange(journal, kStepNotMade, target);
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

// The temporary file moved to a name where nothing is, noted in the
// journal as made first. False when the note could not be written, or
// something is there after all (the move never replaces), or the move
// failed; the note is then taken back.
bool MoveInNew(ChangeJournal* journal, const std::string& temporary, const char* target) {
  if (!NoteChange(journal, kStepCreated, target)) return false;
  if (!MoveFileNoReplace(temporary.c_str(), target)) {
    NoteChange(journal, kStepNotMade, target);
    return false;
  }
  // Its name is gone; nothing may be deleted under it later.
  NoteChange(journal, kStepNotMade, temporary.c_str());
  return true;
}

// Over a file that is there: the temporary file, given the old file's
// permissions and flushed to the disk, takes its place in one step, so
// that a failure leaves the old file as it was.
bool ReplaceWith(ChangeJournal* journal, const std::string& temporary, const char* target) {
  FILE* again = OpenFileStream(temporary.c_str(), "r+b");
  if (!again) return false;
  CopyFileMode(target, again);
  bool flushed = FlushStreamToDisk(again);
  if (fclose(again) != 0) flushed = false;
  if (!flushed || !ReplaceFileAtomically(temporary.c_str(), target)) return false;
  NoteChange(journal, kStepNotMade, temporary.c_str());
  return true;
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

// A file's bytes once they came whole and checked: held in memory, or in a
// temporary file beside its place.
struct WholeBytes {
  const unsigned char* held;  // null: they are in `temporary`
  uint64_t size;
  std::string temporary;
};

Comparison CompareWith(FILE* file, const WholeBytes& bytes) {
  if (!bytes.held) return CompareWith(file, bytes.temporary, bytes.size);
  return HoldsSameBytes(file, bytes.held, static_cast<uint32_t>(bytes.size)) ? kSameBytes : kOtherBytes;
}

bool PutNew(ChangeJournal* journal, const WholeBytes& bytes, const char* target, size_t folderLength) {
  if (!bytes.held) return MoveInNew(journal, bytes.temporary, target);
  FILE* made = CreateWhereNothingIs(journal, target, folderLength);
  return made && WriteAndClose(made, target, bytes.held, static_cast<uint32_t>(bytes.size));
}

bool PutOver(ChangeJournal* journal, const WholeBytes& bytes, const char* target) {
  if (bytes.held) return ReplaceWhole(journal, target, bytes.held, static_cast<uint32_t>(bytes.size));
  return ReplaceWith(journal, bytes.temporary, target);
}

bool KeepDeclined(const Workspace& workspace, const char* name, const WholeBytes& bytes, const char** reason) {
  if (bytes.held) {
    return KeepDeclinedVersion(workspace.kept, *workspace.registry, name, bytes.held,
                               static_cast<uint32_t>(bytes.size), reason);
  }
  return KeepDeclinedFile(workspace.kept, *workspace.registry, name, bytes.temporary.c_str(), reason);
}

// Whatever did not take the place goes.
void Drop(ChangeJournal* journal, const WholeBytes& bytes) {
  if (!bytes.held) DropTemporary(journal, bytes.temporary);
}

// Writes the file unless the same bytes are there or the user keeps the
// different file that is. A file replaced has its bytes kept first; when
// they cannot be, it stays as it was rather than being lost. A file kept
// that another entry lists has the mod's bytes kept instead, so that they
// come when that entry goes.
PlaceOutcome PutAtPlace(const Workspace& workspace, const char* name, const char* target, size_t folderLength,
                        const WholeBytes& bytes, std::string* why) {
  ModRegistry& registry = *workspace.registry;
  KeptVersions* kept = workspace.kept;
  ChangeJournal* journal = workspace.journal;
  FILE* existing = OpenFileStream(target, "rb");
  if (!existing) {
    bool written = PutNew(journal, bytes, target, folderLength);
    if (!written) Drop(journal, bytes);
    NotePlacement(kept, registry, name, kPlacedNew, written, target, folderLength);
    return written ? kPlaceWritten : kPlaceNotWritten;
  }
  Comparison compared = CompareWith(existing, bytes);
  fclose(existing);
  if (compared != kOtherBytes) {
    Drop(journal, bytes);
    if (compared == kOursUnread) return kPlaceNotWritten;
    NotePlacement(kept, registry, name, kPlacedSame, false, target, folderLength);
    return kPlaceLeftAsItWas;
  }
  const char* reason = "";
  if (AskKeepOrReplace(target) == 0) {
    bool versionKept = !registry.ListedByAnotherEntry(name) || KeepDeclined(workspace, name, bytes, &reason);
    Drop(journal, bytes);
    if (versionKept) return kPlaceLeftAsItWas;
    *why = std::string("this mod's version could not be kept beside the file kept there: ") + reason;
    return kPlaceNotKept;
  }
  if (!KeepOldBytes(workspace, name, target, &reason)) {
    Drop(journal, bytes);
    *why = std::string("its old version could not be kept, so the file there stays as it was: ") + reason;
    return kPlaceNotKept;
  }
  bool written = PutOver(journal, bytes, target);
  if (!written) Drop(journal, bytes);
  NotePlacement(kept, registry, name, kPlacedReplaced, written, target, folderLength);
  return written ? kPlaceWritten : kPlaceNotWritten;
}

// A small file's bytes, gathered whole into one block of their declared
// size.
struct HeldBlock {
  unsigned char* bytes;
  uint64_t capacity;
  uint64_t length;
};

bool HoldPiece(void* context, const unsigned char* bytes, size_t length) {
  HeldBlock* block = static_cast<HeldBlock*>(context);
  if (length > block->capacity - block->length) return false;
  memcpy(block->bytes + block->length, bytes, length);
  block->length += length;
  return true;
}

// A small file: read and checked whole in memory first, then written at
// its place, its folders made only when the file finds one missing.
PlaceOutcome PlaceHeldWhole(const Workspace& workspace, const char* name, const FileSource& source,
                            std::string* why, uint64_t* poured) {
  HeldBlock block = {static_cast<unsigned char*>(malloc(source.size ? source.size : 1)), source.size, 0};
  if (!block.bytes) {
    *why = "there is not enough memory for it";
    return kPlaceNotRead;
  }
  bool whole = source.pour(source.context, ByteSink{HoldPiece, &block}, why);
  const char* dataFolder = workspace.dataFolder;
  size_t folderLength = strlen(dataFolder);
  size_t nameLength = strlen(name);
  PlaceOutcome outcome = whole ? kPlacePathTooLong : kPlaceNotRead;
  if (whole && folderLength + nameLength < kPathCapacity) {
    char target[kPathCapacity];
    memcpy(target, dataFolder, folderLength);
    memcpy(target + folderLength, name, nameLength + 1);
    *poured = block.length;
    if (FILE* made = CreateWhereNothingIs(workspace.journal, target, folderLength)) {
      bool written = WriteAndClose(made, target, block.bytes, static_cast<uint32_t>(block.length));
      NotePlacement(workspace.kept, *workspace.registry, name, kPlacedNew, written, target, folderLength);
      outcome = written ? kPlaceWritten : kPlaceNotWritten;
    } else {
      // Something is there, or the file cannot be made at all.
      outcome = PutAtPlace(workspace, name, target, folderLength, WholeBytes{block.bytes, block.length, ""}, why);
    }
    if (outcome == kPlaceNotWritten && !RoomFor(target, block.length)) outcome = kPlaceNoRoom;
  }
  free(block.bytes);
  return outcome;
}

// A larger file: streamed into a temporary file beside its place, which
// takes the place once every byte came and checked.
PlaceOutcome PlaceStreamed(const Workspace& workspace, const char* name, const FileSource& source,
                           std::string* why, uint64_t* poured) {
  const char* dataFolder = workspace.dataFolder;
  size_t folderLength = strlen(dataFolder);
  size_t nameLength = strlen(name);
  if (folderLength + nameLength >= kPathCapacity) return UnlessNotRead(source, kPlacePathTooLong, why);
  char target[kPathCapacity];
  memcpy(target, dataFolder, folderLength);
  memcpy(target + folderLength, name, nameLength + 1);

  FoldersMade made = {workspace.journal, {}};
  MakeParentFolders(target, folderLength, NoteFolder, &made);
  if (!RoomFor(target, source.size)) {
    RemoveFoldersMade(made);
    return kPlaceNoRoom;
  }
  WholeBytes bytes = {nullptr, 0, ""};
  FILE* out = CreateTemporaryBeside(target, &bytes.temporary, NoteTemporary, workspace.journal);
  if (!out) return UnlessNotRead(source, kPlaceNotWritten, why);
  FileWriter writer = {out, 0, false};
  bool whole = source.pour(source.context, ByteSink{WritePiece, &writer}, why);
  if (fclose(out) != 0) writer.failed = true;
  if (writer.failed) {
    // Whatever the source said, the write cut it off.
    DropTemporary(workspace.journal, bytes.temporary);
    why->clear();
    return RoomFor(target, source.size) ? kPlaceNotWritten : kPlaceNoRoom;
  }
  if (!whole) {
    DropTemporary(workspace.journal, bytes.temporary);
    RemoveFoldersMade(made);
    return kPlaceNotRead;
  }
  bytes.size = writer.written;
  *poured = writer.written;
  return PutAtPlace(workspace, name, target, folderLength, bytes, why);
}

struct HeldBytes {
  const void* content;
  uint32_t length;
};

bool PourHeld(void* context, const ByteSink& sink, std::string*) {
  const HeldBytes* held = static_cast<const HeldBytes*>(context);
  return sink.take(sink.context, static_cast<const unsigned char*>(held->content), held->length);
}

}  // namespace

PlaceOutcome PlaceFile(const Workspace& workspace, const FileSource& source, std::string* why) {
  ModRegistry& registry = *workspace.registry;
  ModRecord* record = registry.Current();
  if (!record || record->fileCount == 0) return kPlaceNotWritten;
  std::string said;
  uint64_t poured = 0;
  const char* name = record->files[record->fileCount - 1];
  PlaceOutcome outcome = source.size <= kMostHeldWhole ? PlaceHeldWhole(workspace, name, source, &said, &poured)
                                                       : PlaceStreamed(workspace, name, source, &said, &poured);
  if (why) *why = said;
  // A file that stays as it was belongs to whoever put it there: recorded
  // here, this mod's removal would delete it. Only when another entry lists
  // it too is it this mod's as well, so that the removal of either spares it.
  bool keepName = outcome == kPlaceWritten || (outcome == kPlaceLeftAsItWas && registry.ListedByAnotherEntry(name));
  if (!keepName) {
    registry.TakeBackLastFile();
    return outcome;
  }
  record->totalSize += static_cast<uint32_t>(poured);
  return outcome;
}

PlaceOutcome PlaceBytes(const Workspace& workspace, const void* content, uint32_t length, std::string* why) {
  HeldBytes held = {content, length};
  return PlaceFile(workspace, FileSource{length, PourHeld, &held}, why);
}
