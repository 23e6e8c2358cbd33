// The store's index file: "KLVS", a format number, the next copy number,
// the dropped copies, then one record per path. Integers are 32-bit
// little-endian, sizes 64-bit; strings are a length and their bytes.
// Format 2 adds each path's install order; format 1 is still read, its
// order taken from the copies, oldest first, then the version on disk.
#include "store/store_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"

namespace {

const char kMagic[4] = {'K', 'L', 'V', 'S'};
const uint32_t kFormat = 2;
const uint32_t kFormatWithoutOrder = 1;

void PutNames(std::string* out, const std::vector<std::string>& names) {
  PutInt32(out, static_cast<uint32_t>(names.size()));
  for (const std::string& name : names) PutText(out, name);
}

// A count of items that each take at least `minimum` bytes: one that could
// not fit in what is left is damage, found before anything is allocated.
bool ReadCount(ByteReader& reader, size_t minimum, size_t* out) {
  size_t count;
  if (!reader.ReadLength(&count)) return false;
  // Dividing avoids the overflow that count * minimum could have: with 10 bytes left and a minimum
  // of 4, a count of 2 passes and 3 is damage. Clearing reader.ok marks the whole parse as failed.
  if (count > reader.Remaining() / minimum) return reader.ok = false;
  *out = count;
  return true;
}

bool ReadNames(ByteReader& reader, std::vector<std::string>* names) {
  size_t count;
  // Even an empty name takes 4 bytes, those of its length.
  if (!ReadCount(reader, 4, &count)) return false;
  names->resize(count);
  for (std::string& name : *names) {
    if (!reader.ReadString(&name)) return false;
  }
  return true;
}

bool ReadCopy(ByteReader& reader, KeptCopy* copy) {
  unsigned char flags;
  uint32_t low, high;
  if (!reader.ReadBytes(&flags, 1) || !ReadNames(reader, &copy->owners)) return false;
  if (!reader.ReadUint32(&copy->copy) || !reader.ReadUint32(&low) || !reader.ReadUint32(&high)) return false;
  copy->original = (flags & 1) != 0;
  // The low half is stored first. The cast must come before the shift, since a 32-bit value cannot
  // be shifted by 32; high 1 and low 5 give 4294967301.
  copy->size = static_cast<uint64_t>(high) << 32 | low;
  return reader.ReadUint32(&copy->crc);
}

bool ReadPath(ByteReader& reader, uint32_t format, KeptPath* path) {
  size_t copies;
  if (!reader.ReadString(&path->path) || !ReadNames(reader, &path->onDisk)) return false;
  if (format != kFormatWithoutOrder && !ReadNames(reader, &path->placedBy)) return false;
  // The smallest copy takes 21 bytes: flags, an empty owner list's count, the copy number, the
  // size and the CRC-32.
  if (!ReadCount(reader, 1 + 4 + 4 + 8 + 4, &copies)) return false;
  path->kept.resize(copies);
  for (KeptCopy& copy : path->kept) {
    if (!ReadCopy(reader, &copy)) return false;
  }
  if (format == kFormatWithoutOrder) {
    // Before Keep kept anything, every copy was taken when a newer version
    // came: the copies' order is the install order.
    for (const KeptCopy& copy : path->kept) {
      for (const std::string& owner : copy.owners) {
        // An owner of several copies keeps the place of its oldest one.
        if (!ListsName(path->placedBy, owner)) path->placedBy.push_back(owner);
      }
    }
    // Whoever is on disk came last, so an earlier place is given up: copies owned by A, then B,
    // with A on disk, give the order B, A.
    for (const std::string& name : path->onDisk) PutLast(&path->placedBy, name);
  }
  return true;
}

}  // namespace

bool ListsName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Every earlier occurrence is removed first, so the name ends up in the list once. `name` must not
// refer to an element of the list itself, which the removal would shift.
void PutLast(std::vector<std::string>* names, const std::string& name) {
  names->erase(std::remove(names->begin(), names->end(), name), names->end());
  names->push_back(name);
}

// The order of fields here must stay that of ParseStoreIndex, ReadPath and ReadCopy. Format 2 is
// written whatever was read, so an index read as format 1 changes format at its next save.
void SerializeStoreIndex(const StoreIndex& index, std::string* out) {
  out->assign(kMagic, 4);
  PutInt32(out, kFormat);
  PutInt32(out, index.nextCopy);
  PutInt32(out, static_cast<uint32_t>(index.dropped.size()));
  for (uint32_t copy : index.dropped) PutInt32(out, copy);
  PutInt32(out, static_cast<uint32_t>(index.paths.size()));
  for (const KeptPath& path : index.paths) {
    PutText(out, path.path);
    PutNames(out, path.onDisk);
    PutNames(out, path.placedBy);
    PutInt32(out, static_cast<uint32_t>(path.kept.size()));
    for (const KeptCopy& copy : path.kept) {
      out->push_back(copy.original ? 1 : 0);
      PutNames(out, copy.owners);
      PutInt32(out, copy.copy);
      PutInt32(out, static_cast<uint32_t>(copy.size));
      PutInt32(out, static_cast<uint32_t>(copy.size >> 32));
      PutInt32(out, copy.crc);
    }
  }
}

bool ParseStoreIndex(const unsigned char* bytes, size_t length, StoreIndex* index) {
  *index = StoreIndex();
  ByteReader reader(bytes, length);
  char magic[4];
  uint32_t format, next;
  if (!reader.ReadBytes(magic, 4) || memcmp(magic, kMagic, 4) != 0) return false;
  if (!reader.ReadUint32(&format) || (format != kFormat && format != kFormatWithoutOrder) || !reader.ReadUint32(&next)) {
    return false;
  }
  index->nextCopy = next;
  size_t dropped, paths;
  if (!ReadCount(reader, 4, &dropped)) return false;
  index->dropped.resize(dropped);
  // The results can go unchecked: ReadCount has established that 4 bytes per number are left, and
  // reader.ok is tested at the end.
  for (uint32_t& copy : index->dropped) reader.ReadUint32(&copy);
  // The minimum is that of format 1: a path's length, its onDisk count and its number of copies.
  // Format 2 needs 4 bytes more, so the smaller figure suits both.
  if (!ReadCount(reader, 4 + 4 + 4, &paths)) return false;
  for (size_t i = 0; i < paths; ++i) {
    KeptPath path;
    if (!ReadPath(reader, format, &path)) return false;
    // Added only once read whole, so damage inside a record leaves out that record and keeps those
    // before it.
    index->paths.push_back(std::move(path));
  }
  // Bytes left over after the last path count as damage too.
  return reader.ok && reader.Remaining() == 0;
}

StoreIndexRead ReadStoreIndex(const char* path, StoreIndex* index) {
  *index = StoreIndex();
  unsigned char* bytes = nullptr;
  size_t length = 0;
  switch (ReadWholeFileOrMissing(path, &bytes, &length)) {
    case kWholeFileMissing:
      return kStoreIndexAbsent;
    case kWholeFileUnread:
      return kStoreIndexUnread;
    case kWholeFileRead:
      break;
  }
  // On damage `index` still holds what was read before it, so the caller must go by the result and
  // not by whether the index is empty.
  bool whole = ParseStoreIndex(bytes, length, index);
  free(bytes);
  return whole ? kStoreIndexRead : kStoreIndexDamaged;
}

bool WriteStoreIndex(const char* path, const char* temporary, const StoreIndex& index,
                     bool (*allow)(void* context, int step), void* context) {
  std::string bytes;
  SerializeStoreIndex(index, &bytes);
  if (allow && !allow(context, kSaveStepWrite)) return false;
  FILE* file = OpenFileStream(temporary, "wb");
  if (!file) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // A refused step leaves the temporary file behind, as a crash at that point would; only the
  // stream is closed.
  if (allow && !allow(context, kSaveStepFlush)) {
    fclose(file);
    return false;
  }
  // The flush and the close stand to the left of && so that they run even after a failed write;
  // otherwise the stream would stay open.
  written = FlushStreamToDisk(file) && written;
  written = fclose(file) == 0 && written;
  // The move comes last, once the bytes are flushed and the stream is closed, so that `path` never
  // names a half-written index. The temporary file is removed here only when writing it failed.
  if (!written || (allow && !allow(context, kSaveStepRename)) || !ReplaceFileAtomically(temporary, path)) {
    if (!written) RemoveFileAt(temporary);
    return false;
  }
  return true;
}
