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
#include "registry/keep_replace_prompt.h"
#include "registry/kept_versions.h"
#include "registry/mod_registry.h"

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

// Writes and closes a file just opened for it. False when not every byte
// reached it; a file left half written is removed, as no record will name it.
bool WriteAndClose(FILE* out, const char* path, const void* content, uint32_t length) {
  bool whole = fwrite(content, 1, length, out) == length;
  if (fclose(out) != 0) whole = false;
  if (!whole) RemoveFileAt(path);
  return whole;
}

// False when the file could not be opened (read-only, locked, unnamable, a
// folder in its place) or not every byte reached it.
bool WriteWhole(const char* path, const void* content, uint32_t length) {
  FILE* out = OpenFileStream(path, "wb");
  return out && WriteAndClose(out, path, content, length);
}

// One folder per '\' of the relative name, outermost first. The Data Files
// folder's own '\' lies before the start, so it is never made.
void MakeFoldersOf(const char* target, size_t folderLength) {
  char prefix[kPathCapacity];
  for (size_t i = folderLength; target[i]; ++i) {
    if (target[i] != '\\') continue;
    memcpy(prefix, target, i);
    prefix[i] = '\0';
    MakeFolder(prefix);
  }
}

// Over a file that is there: the new bytes go to a temporary file beside
// it, flushed to the disk, which then takes its place in one step. A write
// that fails (no room, a size limit) leaves the old file as it was and
// removes only the temporary one.
bool ReplaceWhole(const char* path, const void* content, uint32_t length) {
  std::string temporary;
  FILE* out = CreateTemporaryBeside(path, &temporary);
  if (!out) return false;
  CopyFileMode(path, out);
  bool whole = fwrite(content, 1, length, out) == length;
  whole = FlushStreamToDisk(out) && whole;
  if (fclose(out) != 0) whole = false;
  if (whole && ReplaceFileAtomically(temporary.c_str(), path)) return true;
  RemoveFileAt(temporary.c_str());
  return false;
}

// Writes the file unless the same bytes are there or the user keeps the
// different file that is. A file replaced has its bytes kept first; when
// they cannot be, it stays as it was rather than being lost.
PlaceOutcome WriteAtPlace(ModRegistry& registry, const char* dataFolder, const char* name, const void* content,
                          uint32_t length) {
  size_t folderLength = strlen(dataFolder);
  size_t nameLength = strlen(name);
  if (folderLength + nameLength >= kPathCapacity) return kPlacePathTooLong;
  char target[kPathCapacity];
  memcpy(target, dataFolder, folderLength);
  memcpy(target + folderLength, name, nameLength + 1);

  // The common case first: nothing is there yet. Made only where nothing
  // is (CREATE_NEW), it costs the one lookup of a missing name the system
  // must make anyway; the folders are made only when that finds one of
  // them missing.
  FILE* made = CreateNewFileStream(target);
  if (!made && OpenFoundNoFolder()) {
    MakeFoldersOf(target, folderLength);
    made = CreateNewFileStream(target);
  }
  if (made) {
    bool written = WriteAndClose(made, target, content, length);
    NotePlacement(registry.kept, registry, name, kPlacedNew, written, target, folderLength);
    return written ? kPlaceWritten : kPlaceNotWritten;
  }

  // Something is there, or the file cannot be made at all.
  Placement placement = kPlacedNew;
  if (FILE* existing = OpenFileStream(target, "rb")) {
    bool same = HoldsSameBytes(existing, static_cast<const unsigned char*>(content), length);
    fclose(existing);
    if (same) NotePlacement(registry.kept, registry, name, kPlacedSame, false, target, folderLength);
    if (same || AskKeepOrReplace(target) == 0) return kPlaceLeftAsItWas;
    if (!KeepBeforeOverwrite(registry.kept, registry, name, target)) return kPlaceLeftAsItWas;
    placement = kPlacedReplaced;
  }
  bool written = placement == kPlacedReplaced ? ReplaceWhole(target, content, length)
                                              : WriteWhole(target, content, length);
  NotePlacement(registry.kept, registry, name, placement, written, target, folderLength);
  return written ? kPlaceWritten : kPlaceNotWritten;
}

}  // namespace

PlaceOutcome ModRegistry::PlaceFile(const char* dataFolder, const void* content, uint32_t length) {
  ModRecord* record = Current();
  if (!record || record->fileCount == 0) return kPlaceNotWritten;
  PlaceOutcome outcome = WriteAtPlace(*this, dataFolder, record->files[record->fileCount - 1], content, length);
  // A file that stays as it was belongs to whoever put it there: recorded
  // here, this mod's removal would delete it. Only when another entry lists
  // it too is it this mod's as well, so that the removal of either spares it.
  bool keepName = outcome == kPlaceWritten ||
                  (outcome == kPlaceLeftAsItWas && ListedByAnotherEntry(record->files[record->fileCount - 1]));
  if (!keepName) {
    TakeBackLastFile();
    return outcome;
  }
  record->totalSize += length;
  return outcome;
}
