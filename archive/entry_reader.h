// The reading side of an install: one table of functions per archive
// format, through which the install flow lists entries and streams their
// bytes without knowing the format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_sink.h"
#include "platform/paths.h"

// 255 bytes and the NUL: the longest name a path buffer can hold.
const size_t kEntryNameCapacity = kPathCapacity;
// The most bytes of an entry a reader hands on at once.
const size_t kEntryPieceSize = 256 << 10;

enum EntryNameState {
  kNameUsable,
  kNameTooLong,    // 256 bytes or longer: the entry is refused; `name` holds
                   // its beginning and its end, for saying which entry it was
  kNameUnwritable, // a character the ANSI code page names are kept in lacks
                   // (platform/code_page.h); `name` shows it with '?' for
                   // saying which entry it was
};

struct ArchiveEntry {
  // As the archive spells it (a Unicode name in the ANSI code page),
  // NUL-terminated, with '/' after a folder's.
  char name[kEntryNameCapacity];
  EntryNameState nameState;
  // The uncompressed size the archive declares.
  uint64_t size;
  // Its data is encrypted: no password is ever asked for, so it cannot be
  // installed.
  bool passwordProtected;
};

// Why an entry is not installed, or (as `next`'s reason for a list that
// cannot be read from its first entry) why the archive is not: the reason
// the install tells apart from the others.
const char kProtectedByPassword[] = "it is protected by a password";

// For a name of `length` bytes that does not fit `entry->name`: its first
// and last bytes with "..." between them, and the state kNameTooLong.
void TakeTooLongName(const char* name, size_t length, ArchiveEntry* entry);

enum EntryStep { kEntryListed, kEntriesEnd, kEntriesBroken };

struct EntryReader {
  // Opens the archive for one pass over its entries; false, with `reason`
  // saying why, when it cannot be read as this format at all.
  bool (*open)(const char* path, void** reader, const char** reason);
  // The first entry after open, then the next one each call. kEntriesBroken:
  // the list of entries ends early because the archive is damaged, with
  // `reason` saying how.
  EntryStep (*next)(void* reader, ArchiveEntry* entry, const char** reason);
  // Reads the entry `next` gave last into `sink`, in pieces of at most
  // kEntryPieceSize bytes. True only when every byte came out and checked
  // (its length, its CRC, the library's verdict after the last byte);
  // otherwise false, with `reason` saying why, and what the sink took must
  // not be used. A sink that takes no more ends the reading with false.
  bool (*read)(void* reader, const ByteSink& sink, const char** reason);
  void (*close)(void* reader);
  // For a reader with random access (null for one that only streams): where
  // the entry `next` gave last is found again, and a move there, after which
  // `read` reads that entry.
  uint64_t (*place)(void* reader);
  bool (*goTo)(void* reader, uint64_t place);
};

// minizip's reading of .zip archives.
extern const EntryReader kZipEntryReader;
// libarchive's reading of .7z and .rar archives.
extern const EntryReader kLibarchiveEntryReader;

struct ArchiveKind {
  const EntryReader* reader;
  const char* extension;  // ".zip", ".7z" or ".rar": the job title's
};

// The archive's format, told by its first bytes whatever its name says:
// 7-Zip's and RAR's signatures go to libarchive, everything else (a zip may
// begin with anything, such as a self-extractor) to minizip.
ArchiveKind KindOfArchive(const char* path);
