// The registry as stored in the settings file: the entry count, then per
// entry its name, totalSize, fileCount, 32 reserved bytes and the file
// names, every integer 32-bit little-endian and every string a length and
// its bytes.
#include <cstdlib>
#include <string>

#include "settings/byte_reader.h"
#include "settings/byte_writer.h"
#include "settings/settings_file.h"

namespace {

// A stored string: its length, then exactly that many bytes, ended here
// with a NUL. Null when the bytes are not there or no memory is left.
char* TakeString(ByteReader& reader) {
  size_t length;
  if (!reader.ReadLength(&length)) return nullptr;
  char* text = static_cast<char*>(malloc(length + 1));
  if (!text) return nullptr;
  reader.ReadText(text, length);
  return text;
}

void FreeNames(char** names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) free(names[i]);
  free(names);
}

// The smallest entry record: name length, totalSize, fileCount, reserved.
const size_t kMinimumEntryBytes = 4 + 4 + 4 + 32;
const size_t kMinimumFileBytes = 4;

}  // namespace

void SaveRegistry(const ModRegistry& registry, std::string* out) {
  PutInt32(out, static_cast<uint32_t>(registry.count));
  for (int32_t i = 0; i < registry.count; ++i) {
    const ModRecord& record = registry.items[i];
    PutString(out, record.name);
    PutInt32(out, record.totalSize);
    PutInt32(out, static_cast<uint32_t>(record.fileCount));
    out->append(32, '\0');
    for (int32_t f = 0; f < record.fileCount; ++f) PutString(out, record.files[f]);
  }
}

bool LoadRegistry(ModRegistry& registry, const unsigned char* bytes, size_t length) {
  registry.Clear();
  ByteReader reader(bytes, length);
  int32_t entryCount;
  if (!reader.ReadInt32(&entryCount) || entryCount < 0) return false;
  // A count no data could back is not allocated for: the slots are sized
  // by the entries the remaining bytes can hold at most, which for a sound
  // file is exactly the count.
  size_t possible = reader.Remaining() / kMinimumEntryBytes;
  int32_t slots = static_cast<size_t>(entryCount) < possible ? entryCount : static_cast<int32_t>(possible);
  if (!registry.ReserveExactly(slots)) return false;

  for (int32_t e = 0; e < entryCount; ++e) {
    char* name = TakeString(reader);
    int32_t totalSize = 0, fileCount = 0;
    if (!name || !reader.ReadInt32(&totalSize) || !reader.ReadInt32(&fileCount) || fileCount < 0 ||
        !reader.Skip(32) || static_cast<size_t>(fileCount) > reader.Remaining() / kMinimumFileBytes) {
      free(name);
      return false;
    }
    char** files = nullptr;
    if (fileCount > 0) {
      files = static_cast<char**>(malloc(sizeof(char*) * static_cast<size_t>(fileCount)));
      if (!files) {
        free(name);
        return false;
      }
    }
    for (int32_t f = 0; f < fileCount; ++f) {
      files[f] = TakeString(reader);
      if (!files[f]) {
        FreeNames(files, f);
        free(name);
        return false;
      }
    }
    if (!registry.AdoptEntry(name, files, fileCount, static_cast<uint32_t>(totalSize))) {
      FreeNames(files, fileCount);
      free(name);
      return false;
    }
  }
  return true;
}
