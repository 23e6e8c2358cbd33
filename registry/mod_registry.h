// The record of every mod: its name, the files under the Data Files folder
// that belong to it and its total size. Master entries ("Morrowind",
// "Tribunal", "Bloodmoon") record the base game's shared files so that no
// other mod records or removes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FileNameIndex;
struct KeptVersions;

// What placing one file came to.
enum PlaceOutcome {
  kPlaceWritten,      // the new bytes are at the place
  kPlaceLeftAsItWas,  // the same bytes were there, or the user kept the file there
  kPlaceNotWritten,   // the file could not be written
  kPlacePathTooLong,  // the Data Files folder and the name exceed 255 bytes
};

struct ModRecord {
  char* name;
  char** files;
  int32_t fileCount;
  int32_t fileCapacity;
  uint32_t totalSize;
};

struct ModRegistry {
  ModRecord* items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t current = -1;
  // Mirrors the entries' file names, case-folded, so that the tests for a
  // name listed elsewhere need no scan of every entry. Built when a test
  // first needs it (a settings load only adopts entries), then kept by the
  // operations below; nothing outside the registry changes `files`. It may
  // hold only some entries' names (`indexed`, parallel to `items`): the
  // test of a recorded file asks only about the current entry and the
  // master entries, so a master scan needs no index of every mod's names.
  // Once it exists, every master entry and every entry made since is in it.
  FileNameIndex* index = nullptr;
  bool* indexed = nullptr;
  int32_t indexedCount = 0;
  // The names of a settings load, in one block: a name inside it is not
  // freed on its own (forgetting, renaming or taking back a file leaves
  // its bytes in the block), and the block goes at Clear.
  char* nameBlock = nullptr;
  size_t nameBlockSize = 0;
  // The versions of replaced files, kept so that a removal can put them
  // back; null when there is no store, and replacing is then for good.
  KeptVersions* kept = nullptr;

  ModRegistry() = default;
  ModRegistry(const ModRegistry&) = delete;
  ModRegistry& operator=(const ModRegistry&) = delete;
  ~ModRegistry();

  void Clear();
  bool AddMod(const char* name);
  bool SelectMod(const char* name);
  // True when an entry other than the one at `except` has `name`, ignoring
  // case: a name in use, which AddMod and RenameCurrent refuse.
  bool NameInUse(const char* name, int32_t except = -1) const;
  bool RenameCurrent(const char* newName);
  bool ForgetCurrent();
  // False, with nothing changed, when no mod is current or `dataFolder`
  // leaves no room in a path buffer for a name after it.
  bool RemoveCurrent(const char* dataFolder);
  bool AddFileToCurrent(const char* fileName);
  // Extracted bytes of the current mod's last file go to their place under
  // the Data Files folder, asking Keep or Replace when a different file is
  // already there. The name stays recorded, and the length is counted, when
  // the bytes were written, or when the file there was left as it was and
  // another entry lists it; otherwise the name is taken back.
  PlaceOutcome PlaceFile(const char* dataFolder, const void* content, uint32_t length);
  // Drops the current mod's last file name again: an install entry that
  // could not be read in full is not recorded.
  void TakeBackLastFile();

  static bool IsAssetName(const char* name);
  static int DataFilesPrefixLength(const char* name);

  // The current entry, or null when no mod is current.
  ModRecord* Current();

  // Used by the settings loader, which builds entries from stored bytes:
  // appends an entry that takes ownership of `name` and the `files` array.
  bool AdoptEntry(char* name, char** files, int32_t fileCount, uint32_t totalSize);
  // Sizes the entry array for exactly `slots` entries ahead of loading.
  bool ReserveExactly(int32_t slots);
  // Takes ownership of a malloc'd block that holds the names of entries
  // adopted afterwards; only an empty registry takes one.
  bool AdoptNameBlock(char* block, size_t size);
  // Frees a name of an entry unless it lies in the name block.
  void FreeName(char* name) const;

  // True when an entry other than the current one lists `name`, ignoring
  // case: the sharing test of a removal.
  bool ListedByAnotherEntry(const char* name);
  // The entries other than the current one that list `name`, ignoring
  // case, in registry order.
  void OtherEntriesListing(const char* name, std::vector<int32_t>* entries);

 private:
  // The index with every entry's names in it.
  FileNameIndex* Index();
  // The index with at least the master entries' names and `entry`'s.
  FileNameIndex* IndexHolding(int32_t entry);
  void IndexEntry(int32_t entry);
  // Releases the current entry and moves the last entry into its slot.
  void DropCurrentEntry();
};

// True when the name, read as a path below the Data Files folder, could
// reach outside it: a leading separator, a drive, a '..' component, or a
// component Windows maps elsewhere (NamesAnotherPlaceOnWindows).
bool LeadsOutsideDataFiles(const char* name);
// True when a component of the name is one Windows does not take as a file
// in that folder: a device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9,
// CONIN$, CONOUT$, in any case, with or without an extension), one that
// holds ':' (a drive or a stream), or one ending in '.' or ' ', which
// Windows drops. The same on every system, so that both record alike.
bool NamesAnotherPlaceOnWindows(const char* name);
