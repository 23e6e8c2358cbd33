// The index of "Kelva.store\": per path below the Data Files folder the
// versions of that file kept when an install overwrote it, and which
// entries' version the file on disk holds. The file is read with the same
// care as "Kelva.cfg" and written as safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One kept copy of a file, in the store as "<copy as 8 hex digits>.kept".
struct KeptCopy {
  // The entries that listed the file when it was overwritten; empty for the
  // version that was there before any mod.
  std::vector<std::string> owners;
  bool original = false;
  uint32_t copy = 0;
  uint64_t size = 0;
  uint32_t crc = 0;
};

struct KeptPath {
  // As the registry stores it: relative to the Data Files folder, '\'.
  std::string path;
  // The entries whose version the file on disk holds; empty when unknown.
  std::vector<std::string> onDisk;
  // The entries whose own version of the file is known (on disk or kept),
  // in the order they installed it, oldest first: "newest" in the rules
  // that choose what is put back.
  std::vector<std::string> placedBy;
  // Oldest first.
  std::vector<KeptCopy> kept;
};

struct StoreIndex {
  // The number the next copy takes; numbers are never used twice.
  uint32_t nextCopy = 1;
  std::vector<KeptPath> paths;
  // Copies no longer named whose files may still be there: a removal saves
  // the index first and deletes the files after, so an interruption leaves
  // them here for the next start to delete.
  std::vector<uint32_t> dropped;
};

// True when an owner list (or any list of entry names) holds `name`.
bool ListsName(const std::vector<std::string>& names, const std::string& name);
// `name` moved to the end of the list (the newest), or added there.
void PutLast(std::vector<std::string>* names, const std::string& name);

void SerializeStoreIndex(const StoreIndex& index, std::string* out);
// Parses bytes[0, length) into `index`, reading nothing beyond `length`.
// False when the bytes are not an index or end inside it; the paths read
// whole before the damage are kept, the rest is left out.
bool ParseStoreIndex(const unsigned char* bytes, size_t length, StoreIndex* index);

// The outcome of reading the index file.
// Damaged: there and read, but not an index whole. Unread: there, but it
// could not be read at all (permission, a read error); nothing is known.
enum StoreIndexRead { kStoreIndexAbsent, kStoreIndexRead, kStoreIndexDamaged, kStoreIndexUnread };
StoreIndexRead ReadStoreIndex(const char* path, StoreIndex* index);

// The steps of a save, for tests that interrupt it at each one: the
// temporary file written, flushed to the disk, moved over the index.
enum StoreSaveStep { kSaveStepWrite, kSaveStepFlush, kSaveStepRename };
// Writes the index to `temporary`, flushes it to the disk and moves it over
// `path` in one step. False, with `path` as it was, on any failure or when
// `allow` (when given) refuses a step.
bool WriteStoreIndex(const char* path, const char* temporary, const StoreIndex& index,
                     bool (*allow)(void* context, int step), void* context);
