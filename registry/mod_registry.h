// The record of every mod in memory: its name, the files under the Data
// Files folder that belong to it and its total size. Master entries
// ("Morrowind", "Tribunal", "Bloodmoon") record the base game's shared
// files so that no other mod records or removes them. Nothing here touches
// the disk: placing and removing files is datafiles/, the stored form is
// settings/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FileNameIndex;

struct ModRecord {
  char* name;
  char** files;
  int32_t fileCount;
  int32_t fileCapacity;
  uint32_t totalSize;
};

// What AddFileToCurrent made of a name.
enum FileVerdict {
  kFileRecorded,
  kFileNotAnAsset,     // not a file of a type the game uses
  kFileLeadsOutside,   // it would reach outside the Data Files folder
  kFileListedTwice,    // the current entry lists it already
  kFileOfTheBaseGame,  // a master entry lists it
  kFileNotRecorded,    // no entry is current, or no memory for it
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

  ModRegistry() = default;
  ModRegistry(const ModRegistry&) = delete;
  ModRegistry& operator=(const ModRegistry&) = delete;
  ~ModRegistry();

  void Clear();
  // Exchanges the whole content with `other`: a settings load builds its
  // registry aside and takes it only once the file has been read whole.
  void Swap(ModRegistry& other);
  bool AddMod(const char* name);
  bool SelectMod(const char* name);
  // True when an entry other than the one at `except` has `name`, ignoring
  // case: a name in use, which AddMod and RenameCurrent refuse.
  bool NameInUse(const char* name, int32_t except = -1) const;
  bool RenameCurrent(const char* newName);
  bool ForgetCurrent();
  // Records a file name in the current entry: without a leading "Data
  // Files" folder and with '/' turned into '\'. Whether the entry or a
  // master entry lists it already is asked of that stored form, ignoring
  // case, so that "Textures/t.dds" and "textures\T.DDS" are one file.
  FileVerdict RecordFileInCurrent(const char* fileName);
  // The same for a name of any type: an install decides by rules of its
  // own which files it places, and a name recorded once may be recorded
  // again (a file a removal could not delete).
  FileVerdict RecordInstalledFileInCurrent(const char* fileName);
  bool AddFileToCurrent(const char* fileName) { return RecordFileInCurrent(fileName) == kFileRecorded; }
  // Drops the current mod's last file name again: an install entry that
  // could not be placed is not recorded.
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
