// Adding, selecting, renaming, forgetting and recording files: the in-memory
// side of the registry. Arrays grow by 32 slots and never shrink.
#include "registry/mod_registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/text.h"
#include "registry/file_name_index.h"
#include "registry/mod_names.h"

namespace {

const int32_t kGrowth = 32;

// The copy comes from malloc, which is what FreeName later hands to free. Null means no memory,
// and each caller checks for it before changing an entry.
char* DuplicateText(const char* text) {
  size_t length = strlen(text);
  char* copy = static_cast<char*>(malloc(length + 1));
  if (copy) memcpy(copy, text, length + 1);
  return copy;
}

// Names go through FreeName because some may lie inside the name block; the `files` array is an
// allocation of its own and is freed directly.
void ReleaseRecord(const ModRegistry& registry, ModRecord& record) {
  for (int32_t i = 0; i < record.fileCount; ++i) registry.FreeName(record.files[i]);
  free(record.files);
  registry.FreeName(record.name);
  record = ModRecord{};
}

struct HolderTest {
  const ModRegistry* registry;
};

bool IsCurrentEntry(void* context, int32_t entry) {
  return entry == static_cast<HolderTest*>(context)->registry->current;
}

bool IsOtherEntry(void* context, int32_t entry) {
  return entry != static_cast<HolderTest*>(context)->registry->current;
}

// Reads the name through `items`, so the entry numbers in the index must match the array positions
// at the time of the call.
bool IsOtherMasterEntry(void* context, int32_t entry) {
  const ModRegistry* registry = static_cast<HolderTest*>(context)->registry;
  return entry != registry->current && IsMasterName(registry->items[entry].name);
}

}  // namespace

ModRegistry::~ModRegistry() {
  Clear();
  DestroyFileNameIndex(index);
}

// The `indexed` flag guards against a second pass, which would raise each name's count so that one
// removal no longer drops it. `index` must already exist.
void ModRegistry::IndexEntry(int32_t entry) {
  if (indexed[entry]) return;
  for (int32_t i = 0; i < items[entry].fileCount; ++i) IndexAddName(index, items[entry].files[i], entry);
  indexed[entry] = true;
  ++indexedCount;
}

// Masters are gathered only when the index is created; later ones come in through AddMod,
// AdoptEntry and RenameCurrent. A negative `entry`, as when nothing is current, adds none.
FileNameIndex* ModRegistry::IndexHolding(int32_t entry) {
  if (!index) {
    index = CreateFileNameIndex();
    for (int32_t e = 0; e < count; ++e) {
      if (IsMasterName(items[e].name)) IndexEntry(e);
    }
  }
  if (entry >= 0) IndexEntry(entry);
  return index;
}

FileNameIndex* ModRegistry::Index() {
  // Equal counts mean no entry is left out. Otherwise the index may be partial, and IndexEntry
  // below fills in just the missing entries.
  if (index && indexedCount == count) return index;
  size_t names = 0;
  for (int32_t e = 0; e < count; ++e) names += static_cast<size_t>(items[e].fileCount);
  if (!index) index = CreateFileNameIndex();
  IndexReserve(index, names);
  for (int32_t e = 0; e < count; ++e) IndexEntry(e);
  return index;
}

bool ModRegistry::ListedByAnotherEntry(const char* name) {
  HolderTest test{this};
  return IndexAnyHolder(Index(), name, IsOtherEntry, &test);
}

namespace {

struct Collect {
  int32_t current;
  std::vector<int32_t>* entries;
};

// Returning false each time keeps IndexAnyHolder going through all the holders instead of stopping
// at the first.
bool CollectOther(void* context, int32_t entry) {
  Collect* collect = static_cast<Collect*>(context);
  if (entry != collect->current) collect->entries->push_back(entry);
  return false;
}

}  // namespace

void ModRegistry::OtherEntriesListing(const char* name, std::vector<int32_t>* entries) {
  entries->clear();
  Collect collect{current, entries};
  IndexAnyHolder(Index(), name, CollectOther, &collect);
  // The index refills a removed holder's place with the last one of its list, so holders can
  // arrive out of registry order.
  std::sort(entries->begin(), entries->end());
}

// The last entry fills the gap, so registry order changes: with five entries and `current` 1,
// entry 4 moves to position 1 and `count` becomes 4. Afterwards no entry is current.
bool ModRegistry::ForgetCurrent() {
  if (!Current()) return false;
  ModRecord& record = items[current];
  // Must come before ReleaseRecord, since the index finds its keys by the names that call frees.
  if (index && indexed[current]) {
    for (int32_t i = 0; i < record.fileCount; ++i) IndexRemoveName(index, record.files[i], current);
    --indexedCount;
  }
  ReleaseRecord(*this, record);
  --count;
  // False when the forgotten entry was the last one: nothing needs to move.
  if (current < count) {
    items[current] = items[count];
    indexed[current] = indexed[count];
    for (int32_t i = 0; index && indexed[current] && i < items[current].fileCount; ++i) {
      IndexMoveName(index, items[current].files[i], count, current);
    }
  }
  // The moved record now owns these pointers, so the old slot is blanked without freeing them.
  items[count] = ModRecord{};
  indexed[count] = false;
  current = -1;
  return true;
}

void ModRegistry::TakeBackLastFile() {
  ModRecord* record = Current();
  if (!record || record->fileCount == 0) return;
  char* last = record->files[--record->fileCount];
  // The look-up reads the text of `last`, so it has to precede FreeName.
  if (index && indexed[current]) IndexRemoveName(index, last, current);
  FreeName(last);
}

ModRecord* ModRegistry::Current() {
  if (current < 0 || current >= count) return nullptr;
  return &items[current];
}

void ModRegistry::FreeName(char* name) const {
  // Compared as addresses: a pointer into the block is one of its names.
  uintptr_t address = reinterpret_cast<uintptr_t>(name);
  uintptr_t block = reinterpret_cast<uintptr_t>(nameBlock);
  // With a block at 1000 of size 50, a name at 1049 is left alone and one at 1050 goes to free.
  if (nameBlock && address >= block && address - block < nameBlockSize) return;
  free(name);
}

// On false the caller still owns `block`.
bool ModRegistry::AdoptNameBlock(char* block, size_t size) {
  if (count != 0 || nameBlock) return false;
  nameBlock = block;
  nameBlockSize = size;
  return true;
}

void ModRegistry::Clear() {
  // Has to run while `nameBlock` and its size are still set; otherwise FreeName would pass
  // pointers from inside the block to free.
  for (int32_t i = 0; i < count; ++i) ReleaseRecord(*this, items[i]);
  free(items);
  free(indexed);
  indexed = nullptr;
  indexedCount = 0;
  free(nameBlock);
  nameBlock = nullptr;
  nameBlockSize = 0;
  DestroyFileNameIndex(index);
  index = nullptr;
  items = nullptr;
  count = 0;
  capacity = 0;
  current = -1;
}

// The name block must travel with the records, because FreeName recognises block names only by the
// registry's own block.
void ModRegistry::Swap(ModRegistry& other) {
  std::swap(items, other.items);
  std::swap(count, other.count);
  std::swap(capacity, other.capacity);
  std::swap(current, other.current);
  std::swap(index, other.index);
  std::swap(indexed, other.indexed);
  std::swap(indexedCount, other.indexedCount);
  std::swap(nameBlock, other.nameBlock);
  std::swap(nameBlockSize, other.nameBlockSize);
}

bool ModRegistry::ReserveExactly(int32_t slots) {
  if (slots <= capacity) return true;
  void* grown = realloc(items, sizeof(ModRecord) * static_cast<size_t>(slots));
  if (!grown) return false;
  // Stored at once because realloc may have moved the array. If the flags then fail to grow,
  // `capacity` keeps its old value, which both arrays still cover.
  items = static_cast<ModRecord*>(grown);
  void* flags = realloc(indexed, sizeof(bool) * static_cast<size_t>(slots));
  if (!flags) return false;
  indexed = static_cast<bool*>(flags);
  for (int32_t i = capacity; i < slots; ++i) indexed[i] = false;
  capacity = slots;
  return true;
}

bool ModRegistry::NameInUse(const char* name, int32_t except) const {
  for (int32_t i = 0; i < count; ++i) {
    if (i != except && EqualsNoCase(items[i].name, name)) return true;
  }
  return false;
}

bool ModRegistry::AddMod(const char* name) {
  if (NameInUse(name)) return false;
  char* copy = DuplicateText(name);
  if (!copy) return false;
  if (count == capacity && !ReserveExactly(count + kGrowth)) {
    free(copy);
    return false;
  }
  items[count] = ModRecord{copy, nullptr, 0, 0, 0};
  current = count;
  ++count;
  // The new entry has no files yet; this marks it as indexed, so that `indexedCount` can keep up
  // with `count`.
  if (index) IndexEntry(current);
  return true;
}

// On false, `name` and `files` stay the caller's. Neither `current` nor name clashes are looked at
// here.
bool ModRegistry::AdoptEntry(char* name, char** files, int32_t fileCount, uint32_t totalSize) {
  if (count == capacity && !ReserveExactly(count + kGrowth)) return false;
  items[count] = ModRecord{name, files, fileCount, fileCount, totalSize};
  ++count;
  if (index) IndexEntry(count - 1);
  return true;
}

// Compares with case, unlike NameInUse. A miss leaves the selection as it was.
bool ModRegistry::SelectMod(const char* name) {
  for (int32_t i = 0; i < count; ++i) {
    if (strcmp(items[i].name, name) == 0) {
      current = i;
      return true;
    }
  }
  return false;
}

bool ModRegistry::RenameCurrent(const char* newName) {
  // Leaving out the current entry lets a mod change only the letter case of its own name.
  if (!Current() || NameInUse(newName, current)) return false;
  char* copy = DuplicateText(newName);
  if (!copy) return false;
  FreeName(items[current].name);
  items[current].name = copy;
  // A master entry's names must be in the index whenever it exists.
  if (index && IsMasterName(copy)) IndexEntry(current);
  return true;
}

FileVerdict ModRegistry::RecordFileInCurrent(const char* fileName) {
  // Without a current entry the type test is skipped, so the verdict is kFileNotRecorded whatever
  // the name.
  if (Current() && !IsAssetName(fileName)) return kFileNotAnAsset;
  return RecordInstalledFileInCurrent(fileName);
}

FileVerdict ModRegistry::RecordInstalledFileInCurrent(const char* fileName) {
  ModRecord* record = Current();
  if (!record) return kFileNotRecorded;
  int prefix = DataFilesPrefixLength(fileName);
  if (LeadsOutsideDataFiles(fileName + prefix)) return kFileLeadsOutside;
  char* stored = DuplicateText(fileName + prefix);
  if (!stored) return kFileNotRecorded;
  for (char* p = stored; *p; ++p) {
    if (*p == '/') *p = '\\';
  }
  // Both tests ask about the stored form, as the file system would find
  // it: the current entry's own names, then every other master entry's.
  HolderTest test{this};
  FileVerdict verdict = kFileRecorded;
  // IndexHolding also creates `index` if needed, which the master test after it then uses
  // directly.
  if (IndexAnyHolder(IndexHolding(current), stored, IsCurrentEntry, &test)) {
    verdict = kFileListedTwice;
  } else if (IndexAnyHolder(index, stored, IsOtherMasterEntry, &test)) {
    verdict = kFileOfTheBaseGame;
  } else if (record->fileCount == record->fileCapacity) {
    int32_t slots = record->fileCount + kGrowth;
    // A failed realloc leaves the old array intact, so the entry keeps its files.
    void* grown = realloc(record->files, sizeof(char*) * static_cast<size_t>(slots));
    if (grown) {
      record->files = static_cast<char**>(grown);
      record->fileCapacity = slots;
    } else {
      verdict = kFileNotRecorded;
    }
  }
  if (verdict != kFileRecorded) {
    free(stored);
    return verdict;
  }
  record->files[record->fileCount++] = stored;
  // IndexHolding has already marked this entry as indexed, so IndexEntry would skip it and the new
  // name must be added here.
  IndexAddName(index, stored, current);
  return kFileRecorded;
}
