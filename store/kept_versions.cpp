// The store of kept versions: copying a file in before it is overwritten,
// the index kept in step with the registry, and the copies deleted once the
// index no longer names them. Every write that could lose a version comes
// after the write that makes it safe: a copy is synced before the index
// names it, and the index is saved before the file it protects changes.
#include "store/kept_versions.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/temporary_name.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"

namespace {

const char kStoreFolder[] = "Kelva.store\\";
const char kIndexName[] = "index";
const char kTemporaryName[] = "index.new";
const char kSetAsideName[] = "index.bad";
const char kCopySuffix[] = ".kept";
// "xxxxxxxx.kept", the longest name in the folder.
const size_t kLongestName = 13;
const size_t kChunk = 1 << 16;

std::string InStore(const KeptVersions& kept, const char* name) { return std::string(kept.folder) + name; }

bool Allowed(const KeptVersions& kept, int step) {
  return !kept.allowStep || kept.allowStep(kept.stepContext, step);
}

void Erase(std::vector<std::string>* names, const std::string& name) {
  names->erase(std::remove(names->begin(), names->end(), name), names->end());
}

// Copies `from` to `to` a chunk at a time, counting the bytes and their
// CRC-32. False on any read or write error.
bool CopyStream(FILE* from, FILE* to, uint64_t* size, uint32_t* crc) {
  unsigned char* chunk = static_cast<unsigned char*>(malloc(kChunk));
  if (!chunk) return false;
  uLong sum = crc32(0L, Z_NULL, 0);
  uint64_t total = 0;
  bool ok = true;
  for (;;) {
    size_t got = fread(chunk, 1, kChunk, from);
    if (got == 0) break;
    sum = crc32(sum, chunk, static_cast<uInt>(got));
    total += got;
    if (to && fwrite(chunk, 1, got, to) != got) {
      ok = false;
      break;
    }
  }
  ok = ok && !ferror(from);
  free(chunk);
  *size = total;
  *crc = static_cast<uint32_t>(sum);
  return ok;
}

void NoteIndexOnDisk(KeptVersions* kept) {
  kept->indexThere = FileSizeAndCrc(InStore(*kept, kIndexName).c_str(), &kept->indexSize, &kept->indexCrc);
}

bool SaveIndex(KeptVersions* kept) {
  std::string index = InStore(*kept, kIndexName);
  std::string temporary = InStore(*kept, kTemporaryName);
  MakeFolder(std::string(kept->folder, strlen(kept->folder) - 1).c_str());
  // What a damaged index still holds is for a person to look at; the new
  // index does not name those copies, and nothing sweeps them.
  if (kept->damaged && FileExists(index.c_str())) {
    ReplaceFileAtomically(index.c_str(), InStore(*kept, kSetAsideName).c_str());
  }
  if (!WriteStoreIndex(index.c_str(), temporary.c_str(), kept->index, kept->allowStep, kept->stepContext)) {
    return false;
  }
  kept->damaged = false;
  kept->changed = false;
  NoteIndexOnDisk(kept);
  return true;
}

// The names of the entries other than the current one that list `name`;
// `masters` tells whether a master entry is among them.
std::vector<std::string> OtherListers(ModRegistry& registry, const char* name, bool* masters) {
  std::vector<int32_t> entries;
  registry.OtherEntriesListing(name, &entries);
  std::vector<std::string> names;
  *masters = false;
  for (int32_t entry : entries) {
    const char* lister = registry.items[entry].name;
    if (IsMasterName(lister)) {
      *masters = true;
    } else if (!ListsName(names, lister)) {
      names.push_back(lister);
    }
  }
  return names;
}

// Copies `from` to `target`, making its folders and syncing it; the size and
// CRC-32 of what was copied come back.
// A file that is there gets the bytes through a temporary file beside it
// that then takes its place, so that a failure leaves it whole.
bool CopyBack(const std::string& from, const char* target, size_t dataLength, uint64_t* size, uint32_t* crc,
              const MadeListeners& listeners) {
  // The folders may have gone since the file was placed.
  MakeParentFolders(target, dataLength, listeners.folder, listeners.context);
  FILE* in = OpenFileStream(from.c_str(), "rb");
  if (!in) return false;
  bool there = FileExists(target);
  std::string temporary;
  FILE* out = there ? CreateTemporaryBeside(target, &temporary, listeners.temporary, listeners.context)
                    : OpenFileStream(target, "wb");
  if (!out) {
    fclose(in);
    return false;
  }
  bool ok = CopyStream(in, out, size, crc);
  fclose(in);
  ok = FlushStreamToDisk(out) && ok;
  ok = fclose(out) == 0 && ok;
  if (!there) return ok;
  if (ok && ReplaceFileAtomically(temporary.c_str(), target)) {
    if (listeners.temporary) listeners.temporary(listeners.context, temporary.c_str(), false);
    return true;
  }
  RemoveFileAt(temporary.c_str());
  return false;
}

// A number no copy has yet, from the index's next one on.
uint32_t FreeCopyNumber(const KeptVersions& kept) {
  uint32_t number = kept.index.nextCopy;
  while (FileExists(KeptCopyPath(kept, number).c_str())) ++number;
  return number;
}


}  // namespace

std::string KeptCopyPath(const KeptVersions& kept, uint32_t copy) {
  char name[32];
  snprintf(name, sizeof name, "%08x%s", copy, kCopySuffix);
  return InStore(kept, name);
}

void OpenKeptVersions(KeptVersions* kept, const char* settingsFolder) {
  kept->index = StoreIndex();
  kept->damaged = false;
  kept->unreadable = false;
  kept->changed = false;
  kept->folder[0] = '\0';
  size_t length = strlen(settingsFolder);
  if (length + strlen(kStoreFolder) + kLongestName >= kPathCapacity) return;
  memcpy(kept->folder, settingsFolder, length);
  strcpy(kept->folder + length, kStoreFolder);

  kept->swept = false;
  // After damage new copies still take numbers no file has yet.
  StoreIndexRead read = ReadStoreIndex(InStore(*kept, kIndexName).c_str(), &kept->index);
  kept->damaged = read == kStoreIndexDamaged;
  kept->unreadable = read == kStoreIndexUnread;
  NoteIndexOnDisk(kept);
}

bool KeptVersionsChangedOnDisk(const KeptVersions* kept) {
  if (!kept || !kept->folder[0]) return false;
  uint64_t size;
  uint32_t crc;
  bool there = FileSizeAndCrc(InStore(*kept, kIndexName).c_str(), &size, &crc);
  return there != kept->indexThere || (there && (size != kept->indexSize || crc != kept->indexCrc));
}

void SweepKeptVersions(KeptVersions* kept) {
  if (kept->swept || !kept->folder[0]) return;
  kept->swept = true;
  if (kept->damaged) return;
  for (uint32_t copy : kept->index.dropped) RemoveFileAt(KeptCopyPath(*kept, copy).c_str());
  if (!kept->index.dropped.empty()) kept->changed = true;
  kept->index.dropped.clear();
  // Numbers from nextCopy on were never named: a copy made for a version
  // whose index save did not finish.
  for (uint32_t copy = kept->index.nextCopy; RemoveFileAt(KeptCopyPath(*kept, copy).c_str()); ++copy) {
  }
  RemoveFileAt(InStore(*kept, kTemporaryName).c_str());
}

bool SaveKeptVersions(KeptVersions* kept, bool deleteDropped) {
  if (!kept || !kept->changed) {
    if (kept && deleteDropped) DeleteDroppedCopies(kept);
    return true;
  }
  if (!kept->folder[0]) return false;
  // Nothing kept and no index on disk: there is nothing to write, so a
  // command that keeps no version (most removals) makes no store folder
  // and pays no sync for it. Leftovers wait for the next store write.
  if (!kept->indexThere && !kept->damaged && kept->index.paths.empty() && kept->index.dropped.empty()) {
    kept->changed = false;
    return true;
  }
  SweepKeptVersions(kept);
  if (!SaveIndex(kept)) return false;
  if (deleteDropped) DeleteDroppedCopies(kept);
  return true;
}

void DeleteDroppedCopies(KeptVersions* kept) {
  if (!kept->folder[0] || (kept->index.dropped.empty() && (!kept->indexThere || !kept->index.paths.empty()))) return;
  if (!Allowed(*kept, kKeepStepDeleteDropped)) return;
  bool allGone = true;
  for (uint32_t copy : kept->index.dropped) {
    std::string path = KeptCopyPath(*kept, copy);
    if (!RemoveFileAt(path.c_str()) && FileExists(path.c_str())) allGone = false;
  }
  kept->index.dropped.clear();
  // An empty store leaves nothing behind.
  if (allGone && kept->index.paths.empty() && RemoveFileAt(InStore(*kept, kIndexName).c_str())) {
    RemoveEmptyFolder(std::string(kept->folder, strlen(kept->folder) - 1).c_str());
    kept->index.nextCopy = 1;
    kept->indexThere = false;
  }
}

KeptPath* FindKeptPath(KeptVersions* kept, const char* name) {
  if (!kept) return nullptr;
  for (KeptPath& path : kept->index.paths) {
    if (EqualsNoCase(path.path.c_str(), name)) return &path;
  }
  return nullptr;
}

const KeptPath* FindKeptPath(const KeptVersions* kept, const char* name) {
  return FindKeptPath(const_cast<KeptVersions*>(kept), name);
}

namespace {

const char kNoStore[] = "there is no store: the settings folder's path is too long for it";
const char kNotRead[] = "the file there could not be read";
const char kFolderRefuses[] = "the store folder takes no new file";
const char kFolderUnusable[] = "the store folder could not be made or written in";
const char kNotWhole[] = "the store's disk is full, or the copy could not be written whole";
const char kIndexNotSaved[] = "the store's index could not be written";

// A new numbered copy in the store, synced to the disk, of the stream
// `from` or, without one, of `bytes`. False, with nothing left behind and
// `reason` saying why, unless it was written whole.
bool WriteNewCopy(KeptVersions* kept, FILE* from, const void* bytes, uint32_t length, KeptCopy* copy,
                  const char** reason) {
  MakeFolder(std::string(kept->folder, strlen(kept->folder) - 1).c_str());
  uint32_t number = FreeCopyNumber(*kept);
  std::string copyPath = KeptCopyPath(*kept, number);
  copy->copy = number;
  *reason = kNotWhole;
  if (!Allowed(*kept, kKeepStepCopy)) return false;
  FILE* to = OpenFileStream(copyPath.c_str(), "wb");
  if (!to) {
    *reason = OpenWasDenied() ? kFolderRefuses : kFolderUnusable;
    return false;
  }
  bool copied;
  if (from) {
    copied = CopyStream(from, to, &copy->size, &copy->crc);
    if (ferror(from)) *reason = kNotRead;
  } else {
    copied = fwrite(bytes, 1, length, to) == length;
    copy->size = length;
    copy->crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(bytes), length));
  }
  if (!Allowed(*kept, kKeepStepCopySync)) {
    fclose(to);
    return false;
  }
  copied = FlushStreamToDisk(to) && copied;
  copied = fclose(to) == 0 && copied;
  if (!copied) {
    RemoveFileAt(copyPath.c_str());
    return false;
  }
  kept->index.nextCopy = number + 1;
  return true;
}

// Saves the index with the new copy in it; on failure the index in memory
// is as it was and the copy is gone.
bool SaveWithCopy(KeptVersions* kept, const StoreIndex& before, const KeptCopy& copy, const char** reason) {
  kept->changed = true;
  if (SaveIndex(kept)) return true;
  kept->index = before;
  RemoveFileAt(KeptCopyPath(*kept, copy.copy).c_str());
  *reason = kIndexNotSaved;
  return false;
}

}  // namespace

bool KeepBeforeOverwrite(KeptVersions* kept, ModRegistry& registry, const char* name, const char* target,
                         const char** reason) {
  if (!kept) return true;
  const ModRecord* record = registry.Current();
  if (!record) return true;
  if (!kept->folder[0]) {
    *reason = kNoStore;
    return false;
  }
  FILE* from = OpenFileStream(target, "rb");
  if (!from) {
    *reason = kNotRead;
    return false;
  }
  SweepKeptVersions(kept);
  StoreIndex before = kept->index;
  KeptCopy copy;
  bool copied = WriteNewCopy(kept, from, nullptr, 0, &copy, reason);
  fclose(from);
  if (!copied) {
    kept->index = before;
    return false;
  }

  // Whose version this is: the entries the index knows to have it on disk
  // and that still list it, else every mod that lists the file; with none,
  // it was there before any mod (a file only the base game lists too).
  KeptPath* path = FindKeptPath(kept, name);
  bool masters;
  std::vector<std::string> listers = OtherListers(registry, name, &masters);
  if (path) {
    for (const std::string& owner : path->onDisk) {
      if (owner == record->name || ListsName(listers, owner)) copy.owners.push_back(owner);
    }
  }
  if (copy.owners.empty()) copy.owners = listers;
  copy.original = copy.owners.empty();

  if (!path) {
    kept->index.paths.push_back(KeptPath());
    path = &kept->index.paths.back();
    path->path = name;
    // Those who listed it before came before this mod, in an order the
    // registry's is the best guess of.
    path->placedBy = copy.owners;
  }
  path->kept.push_back(copy);
  path->onDisk.assign(1, record->name);
  PutLast(&path->placedBy, record->name);
  return SaveWithCopy(kept, before, copy, reason);
}

namespace {

// The declined version as a new copy, from the stream `from` or, without
// one, from `content`, recorded as the current mod's.
bool KeepDeclined(KeptVersions* kept, ModRegistry& registry, const char* name, FILE* from, const void* content,
                  uint32_t length, const char** reason) {
  const ModRecord* record = registry.Current();
  SweepKeptVersions(kept);
  StoreIndex before = kept->index;
  KeptCopy copy;
  if (!WriteNewCopy(kept, from, content, length, &copy, reason)) {
    kept->index = before;
    return false;
  }
  copy.owners.assign(1, record->name);
  KeptPath* path = FindKeptPath(kept, name);
  if (!path) {
    // The file there is the version of the mods that list it.
    bool masters;
    kept->index.paths.push_back(KeptPath());
    path = &kept->index.paths.back();
    path->path = name;
    path->onDisk = OtherListers(registry, name, &masters);
    path->placedBy = path->onDisk;
  }
  path->kept.push_back(copy);
  PutLast(&path->placedBy, record->name);
  return SaveWithCopy(kept, before, copy, reason);
}

}  // namespace

bool KeepDeclinedVersion(KeptVersions* kept, ModRegistry& registry, const char* name, const void* content,
                         uint32_t length, const char** reason) {
  if (!kept || !registry.Current()) return true;
  if (!kept->folder[0]) {
    *reason = kNoStore;
    return false;
  }
  return KeepDeclined(kept, registry, name, nullptr, content, length, reason);
}

bool KeepDeclinedFile(KeptVersions* kept, ModRegistry& registry, const char* name, const char* version,
                      const char** reason) {
  if (!kept || !registry.Current()) return true;
  if (!kept->folder[0]) {
    *reason = kNoStore;
    return false;
  }
  FILE* from = OpenFileStream(version, "rb");
  if (!from) {
    *reason = kNotRead;
    return false;
  }
  bool keptIt = KeepDeclined(kept, registry, name, from, nullptr, 0, reason);
  fclose(from);
  return keptIt;
}

void NotePlacement(KeptVersions* kept, ModRegistry& registry, const char* name, Placement placement, bool written,
                   const char* target, size_t dataLength) {
  KeptPath* path = FindKeptPath(kept, name);
  const ModRecord* record = registry.Current();
  if (!path || !record) return;
  switch (placement) {
    case kPlacedNew:
      if (!written) return;
      path->onDisk.assign(1, record->name);
      PutLast(&path->placedBy, record->name);
      break;
    case kPlacedSame:
      // The file already holds this mod's bytes too: removing whoever wrote
      // them leaves them there for this one.
      if (path->onDisk.empty()) return;
      if (!ListsName(path->onDisk, record->name)) path->onDisk.push_back(record->name);
      PutLast(&path->placedBy, record->name);
      break;
    case kPlacedKept:
      return;
    case kPlacedReplaced:
      if (written) return;
      // The new bytes did not get there whole; the file may be gone or
      // half written. The version just kept goes back in its place and
      // leaves the store, or stays kept when it cannot.
      path->placedBy.erase(std::remove(path->placedBy.begin(), path->placedBy.end(), record->name),
                           path->placedBy.end());
      if (PutBackKeptCopy(*kept, path->kept.back(), target, dataLength)) {
        kept->index.dropped.push_back(path->kept.back().copy);
        path->onDisk = path->kept.back().owners;
        path->kept.pop_back();
      } else {
        path->onDisk.clear();
      }
      break;
  }
  kept->changed = true;
}

bool ClearKeptVersions(KeptVersions* kept) {
  if (!kept->folder[0]) return true;
  SweepKeptVersions(kept);
  // Every copy is listed as dropped first, so that one whose deletion fails
  // is still named, and swept by the next write to the store.
  for (const KeptPath& path : kept->index.paths) {
    for (const KeptCopy& copy : path.kept) kept->index.dropped.push_back(copy.copy);
  }
  kept->index.paths.clear();
  kept->changed = true;
  if (!SaveKeptVersions(kept, false)) return false;
  bool allGone = true;
  for (uint32_t copy : kept->index.dropped) {
    std::string path = KeptCopyPath(*kept, copy);
    if (!RemoveFileAt(path.c_str()) && FileExists(path.c_str())) allGone = false;
  }
  // Copies the index never named (left by a damaged index) go too.
  std::vector<FolderItem> items;
  if (ListFolder(kept->folder, &items)) {
    for (const FolderItem& item : items) {
      size_t length = item.name.size();
      bool copy = length > 5 && EqualsNoCase(item.name.c_str() + length - 5, kCopySuffix);
      if (!item.folder && (copy || EqualsNoCase(item.name.c_str(), kSetAsideName))) {
        RemoveFileAt(InStore(*kept, item.name.c_str()).c_str());
      }
    }
  }
  if (!allGone) {
    // The index that lists what is left stays, for the next sweep.
    kept->index.dropped.clear();
    NoteIndexOnDisk(kept);
    return true;
  }
  RemoveFileAt(InStore(*kept, kIndexName).c_str());
  RemoveEmptyFolder(std::string(kept->folder, strlen(kept->folder) - 1).c_str());
  kept->index = StoreIndex();
  kept->damaged = false;
  NoteIndexOnDisk(kept);
  return true;
}

bool FileSizeAndCrc(const char* path, uint64_t* size, uint32_t* crc) {
  FILE* file = OpenFileStream(path, "rb");
  if (!file) return false;
  bool ok = CopyStream(file, nullptr, size, crc);
  fclose(file);
  return ok;
}

CopyCheck CheckKeptCopy(const KeptVersions& kept, const KeptCopy& copy) {
  std::string path = KeptCopyPath(kept, copy.copy);
  uint64_t size;
  uint32_t crc;
  if (!FileExists(path.c_str())) return kCopyMissing;
  if (!FileSizeAndCrc(path.c_str(), &size, &crc)) return kCopyDamaged;
  return size == copy.size && crc == copy.crc ? kCopyIntact : kCopyDamaged;
}


bool PutBackCopyNumber(const KeptVersions& kept, uint32_t copy, const char* target, size_t dataLength) {
  uint64_t size;
  uint32_t crc;
  return CopyBack(KeptCopyPath(kept, copy), target, dataLength, &size, &crc, MadeListeners());
}

bool KeepCopyUntilCommitted(KeptVersions* kept, const char* target, uint32_t* copy) {
  if (!kept || !kept->folder[0]) return false;
  SweepKeptVersions(kept);
  MakeFolder(std::string(kept->folder, strlen(kept->folder) - 1).c_str());
  uint32_t number = FreeCopyNumber(*kept);
  std::string copyPath = KeptCopyPath(*kept, number);
  FILE* from = OpenFileStream(target, "rb");
  if (!from) return false;
  FILE* to = OpenFileStream(copyPath.c_str(), "wb");
  if (!to) {
    fclose(from);
    return false;
  }
  uint64_t size;
  uint32_t crc;
  bool copied = CopyStream(from, to, &size, &crc);
  fclose(from);
  copied = FlushStreamToDisk(to) && copied;
  copied = fclose(to) == 0 && copied;
  if (!copied) {
    RemoveFileAt(copyPath.c_str());
    return false;
  }
  kept->index.nextCopy = number + 1;
  kept->index.dropped.push_back(number);
  kept->changed = true;
  *copy = number;
  return true;
}

bool PutBackKeptCopy(const KeptVersions& kept, const KeptCopy& copy, const char* target, size_t dataLength,
                     const MadeListeners& listeners) {
  uint64_t size;
  uint32_t crc;
  return CopyBack(KeptCopyPath(kept, copy.copy), target, dataLength, &size, &crc, listeners) &&
         size == copy.size && crc == copy.crc;
}

void PruneKeptVersions(KeptVersions* kept, ModRegistry& registry) {
  if (!kept) return;
  auto isEntry = [&](const std::string& name) {
    for (int32_t i = 0; i < registry.count; ++i) {
      if (name == registry.items[i].name) return true;
    }
    return false;
  };
  int32_t current = registry.current;
  registry.current = -1;
  std::vector<KeptPath>& paths = kept->index.paths;
  for (size_t p = 0; p < paths.size();) {
    KeptPath& path = paths[p];
    std::vector<int32_t> listers;
    registry.OtherEntriesListing(path.path.c_str(), &listers);
    for (std::vector<std::string>* names : {&path.onDisk, &path.placedBy}) {
      for (std::string& name : *names) {
        if (!isEntry(name)) name.clear();
      }
      Erase(names, std::string());
    }
    for (size_t c = 0; c < path.kept.size();) {
      KeptCopy& copy = path.kept[c];
      for (std::string& name : copy.owners) {
        if (!isEntry(name)) name.clear();
      }
      Erase(&copy.owners, std::string());
      if (listers.empty() || (copy.owners.empty() && !copy.original)) {
        kept->index.dropped.push_back(copy.copy);
        path.kept.erase(path.kept.begin() + static_cast<std::ptrdiff_t>(c));
        kept->changed = true;
      } else {
        ++c;
      }
    }
    // Which version is on disk stays worth knowing while two entries list
    // the file (to tell a conflict's winner); otherwise only with copies.
    if (path.kept.empty() && (path.onDisk.empty() || listers.size() < 2)) {
      paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(p));
      kept->changed = true;
    } else {
      ++p;
    }
  }
  registry.current = current;
}
