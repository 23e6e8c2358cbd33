// The registry as stored in the settings file: the entry count, then per
// entry its name, totalSize, fileCount, 32 reserved bytes and the file
// names, every integer 32-bit little-endian and every string a length and
// its bytes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "settings/settings_file.h"

namespace {

// A stored string: its length, then exactly that many bytes, made a name
// in place: the registry owns the block being read, and each name moves 4
// bytes back over its own length field, its NUL taking the place of the
// length's last byte before the name's end, so nothing not yet read is
// overwritten. Null when the bytes are not there.
char* TakeString(ByteReader& reader, unsigned char* block) {
  size_t length;
  if (!reader.ReadLength(&length)) return nullptr;
  // ReadLength has just read the 4 bytes before the name.
  char* text = reinterpret_cast<char*>(block + reader.position - 4);
  memmove(text, reader.data + reader.position, length);
  reader.Skip(length);
  text[length] = '\0';
  return text;
}

void FreeNames(const ModRegistry& registry, char** names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) registry.FreeName(names[i]);
  free(names);
}

// The smallest entry record: name length, totalSize, fileCount, reserved.
const size_t kMinimumEntryBytes = 4 + 4 + 4 + 32;
const size_t kMinimumFileBytes = 4;

// The stored size of the registry, so that its bytes are written into
// one block, through a cursor, rather than grown step by step.
size_t StoredSize(const ModRegistry& registry) {
  size_t size = 4;
  for (int32_t i = 0; i < registry.count; ++i) {
    const ModRecord& record = registry.items[i];
    size += kMinimumEntryBytes + strlen(record.name);
    for (int32_t f = 0; f < record.fileCount; ++f) size += kMinimumFileBytes + strlen(record.files[f]);
  }
  return size;
}

unsigned char* PutStringAt(unsigned char* out, const char* text) {
  size_t length = strlen(text);
  out = StoreLittleEndian32(out, static_cast<uint32_t>(length));
  memcpy(out, text, length);
  return out + length;
}

RegistryRead LoadEntries(ModRegistry& registry, ByteReader& reader, unsigned char* block) {
  int32_t entryCount;
  if (!reader.ReadInt32(&entryCount) || entryCount < 0) return kRegistryDamaged;
  // A count no data could back is not allocated for: the slots are sized
  // by the entries the remaining bytes can hold at most, which for a sound
  // file is exactly the count.
  size_t possible = reader.Remaining() / kMinimumEntryBytes;
  int32_t slots = static_cast<size_t>(entryCount) < possible ? entryCount : static_cast<int32_t>(possible);
  if (!registry.ReserveExactly(slots)) return kRegistryNoMemory;

  for (int32_t e = 0; e < entryCount; ++e) {
    char* name = TakeString(reader, block);
    int32_t totalSize = 0, fileCount = 0;
    if (!name || !reader.ReadInt32(&totalSize) || !reader.ReadInt32(&fileCount) || fileCount < 0 ||
        !reader.Skip(32) || static_cast<size_t>(fileCount) > reader.Remaining() / kMinimumFileBytes) {
      if (name) registry.FreeName(name);
      return kRegistryDamaged;
    }
    char** files = nullptr;
    if (fileCount > 0) {
      files = static_cast<char**>(malloc(sizeof(char*) * static_cast<size_t>(fileCount)));
      if (!files) {
        registry.FreeName(name);
        return kRegistryNoMemory;
      }
    }
    for (int32_t f = 0; f < fileCount; ++f) {
      files[f] = TakeString(reader, block);
      if (!files[f]) {
        FreeNames(registry, files, f);
        registry.FreeName(name);
        return kRegistryDamaged;
      }
    }
    if (!registry.AdoptEntry(name, files, fileCount, static_cast<uint32_t>(totalSize))) {
      FreeNames(registry, files, fileCount);
      registry.FreeName(name);
      return kRegistryNoMemory;
    }
  }
  // Nothing follows the last entry in a file this program wrote: bytes
  // there are a sign that the count itself was damaged.
  return reader.Remaining() == 0 ? kRegistryWhole : kRegistryDamaged;
}

}  // namespace

void SaveRegistry(const ModRegistry& registry, std::string* out) {
  size_t start = out->size();
  out->resize(start + StoredSize(registry));
  unsigned char* cursor = reinterpret_cast<unsigned char*>(&(*out)[start]);
  cursor = StoreLittleEndian32(cursor, static_cast<uint32_t>(registry.count));
  for (int32_t i = 0; i < registry.count; ++i) {
    const ModRecord& record = registry.items[i];
    cursor = PutStringAt(cursor, record.name);
    cursor = StoreLittleEndian32(cursor, record.totalSize);
    cursor = StoreLittleEndian32(cursor, static_cast<uint32_t>(record.fileCount));
    memset(cursor, 0, 32);
    cursor += 32;
    for (int32_t f = 0; f < record.fileCount; ++f) cursor = PutStringAt(cursor, record.files[f]);
  }
}

RegistryRead LoadRegistryInPlace(ModRegistry& registry, unsigned char* block, size_t length, size_t start) {
  registry.Clear();
  if (start > length) {
    free(block);
    return kRegistryDamaged;
  }
  if (!registry.AdoptNameBlock(reinterpret_cast<char*>(block), length)) {
    free(block);
    return kRegistryNoMemory;
  }
  ByteReader reader(block + start, length - start);
  return LoadEntries(registry, reader, block + start);
}
