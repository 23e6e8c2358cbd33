// Reading and writing "Kelva.cfg" as a whole.
#include "settings/settings_file.h"

#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "registry/kept_versions.h"
#include "registry/mod_names.h"
#include "settings/byte_reader.h"
#include "settings/byte_writer.h"

namespace {

const char kFileName[] = "Kelva.cfg";
// Same length as the file's own name, so it fits wherever that fits.
const char kTemporaryName[] = "Kelva.new";

bool PathInSettingsFolder(const char* name, char* out, size_t capacity) {
  size_t folder = strlen(app.settingsFolder);
  size_t length = folder + strlen(name);
  if (length + 1 > capacity || length >= kPathCapacity) return false;
  memcpy(out, app.settingsFolder, folder);
  strcpy(out + folder, name);
  return true;
}

// A stored folder: at most kPathCapacity - 1 bytes fit the field. A longer
// one is passed over whole and leaves the field empty.
bool ReadFolder(ByteReader& reader, char* field) {
  size_t length;
  if (!reader.ReadLength(&length)) return false;
  if (length >= kPathCapacity) {
    field[0] = '\0';
    return reader.Skip(length);
  }
  return reader.ReadText(field, length);
}

// What the settings file held when this process last read or wrote it,
// as its length and a 64-bit hash of its bytes. The hash is only ever
// compared within one process, so it is free to be fast rather than
// portable: four independent lanes over 8-byte words, so that a
// multi-megabyte record costs well under a millisecond rather than a
// multiply chain per byte.
struct FileStamp {
  bool present = false;
  size_t length = 0;
  uint64_t hash = 0;
};
FileStamp lastKnown;
// The last load found a file it could not read.
bool unreadable = false;

uint64_t MixWord(uint64_t lane, uint64_t word) {
  lane ^= word;
  lane = (lane << 31) | (lane >> 33);
  return lane * 0x9e3779b97f4a7c15ull;
}

FileStamp StampOf(const unsigned char* bytes, size_t length) {
  uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x100000001b3ull, 0x1b300000001ull};
  size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t word;
      memcpy(&word, bytes + i + 8 * k, 8);
      lanes[k] = MixWord(lanes[k], word);
    }
  }
  uint64_t hash = 0x100000001b3ull;
  for (; i < length; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  for (uint64_t lane : lanes) hash = MixWord(hash, lane);
  return FileStamp{true, length, hash};
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.present == b.present && (!a.present || (a.length == b.length && a.hash == b.hash));
}

// The file as it is on disk now; absent when it cannot be read.
// Every entry of the registry the list shows.
void ListRegistry(NameList* list) {
  if (!list) return;
  for (int32_t i = 0; i < app.registry.count; ++i) {
    if (!IsListedMasterNameExact(app.registry.items[i].name)) ListAddString(list, app.registry.items[i].name);
  }
}

FileStamp StampOnDisk() {
  char path[kPathCapacity];
  unsigned char* bytes = nullptr;
  size_t length = 0;
  if (!SettingsFilePath(path, sizeof path) || !ReadWholeFile(path, &bytes, &length)) return FileStamp();
  FileStamp stamp = StampOf(bytes, length);
  free(bytes);
  return stamp;
}

}  // namespace

bool SettingsFilePath(char* out, size_t capacity) { return PathInSettingsFolder(kFileName, out, capacity); }

namespace {

// ParseSettings, with the registry loaded from `bytes` itself when
// `owned` (a block from malloc that the registry then takes, or that is
// freed here when no registry is read from it).
uint32_t Parse(const unsigned char* bytes, size_t length, NameList* list, unsigned char* owned) {
  app.registry.Clear();
  if (length < sizeof(SettingsHeader) || memcmp(bytes, "KLVA", 4) != 0) {
    app.header = DefaultSettingsHeader();
    free(owned);
    return 0;
  }
  memcpy(&app.header, bytes, sizeof(SettingsHeader));
  uint32_t version = LoadLittleEndian32(bytes + 4);
  ByteReader reader(bytes + sizeof(SettingsHeader), length - sizeof(SettingsHeader));
  bool intact = true;
  if (version == 0x10000) {
    app.header.promptOnRemove = 1;
  } else if (version > 0x10000) {
    intact = ReadFolder(reader, app.gameFolder);
    if (intact && version >= 0x12000) intact = ReadFolder(reader, app.zipFolder);
  }
  app.header.version = kSettingsVersion;
  size_t start = sizeof(SettingsHeader) + reader.position;
  if (intact && owned) {
    LoadRegistryInPlace(app.registry, owned, length, start);
  } else {
    free(owned);
    if (intact) LoadRegistry(app.registry, bytes + start, length - start);
  }
  ListRegistry(list);
  return version;
}

}  // namespace

uint32_t ParseSettings(const unsigned char* bytes, size_t length, NameList* list) {
  return Parse(bytes, length, list, nullptr);
}

uint32_t ParseOwnedSettings(unsigned char* bytes, size_t length, NameList* list) {
  return Parse(bytes, length, list, bytes);
}

bool SettingsFileUnreadable() { return unreadable; }

uint32_t LoadSettings(NameList* list) {
  OpenKeptVersions(&app.kept, app.settingsFolder);
  app.registry.kept = &app.kept;
  char path[kPathCapacity];
  unsigned char* bytes = nullptr;
  size_t length = 0;
  WholeFileRead read = kWholeFileMissing;
  if (SettingsFilePath(path, sizeof path)) read = ReadWholeFileOrMissing(path, &bytes, &length);
  unreadable = read == kWholeFileUnread;
  if (unreadable) {
    // The record stays as it was: taken for empty, the next save would
    // wipe every mod the file holds.
    ListRegistry(list);
    return 0;
  }
  if (read == kWholeFileMissing) {
    lastKnown = FileStamp();
    app.registry.Clear();
    app.header = DefaultSettingsHeader();
    return 0;
  }
  lastKnown = StampOf(bytes, length);
  // The registry keeps the file's bytes as the block of its names.
  return ParseOwnedSettings(bytes, length, list);
}

void SerializeSettings(std::string* out) {
  out->clear();
  out->append(reinterpret_cast<const char*>(&app.header), sizeof(SettingsHeader));
  PutString(out, app.gameFolder);
  PutString(out, app.zipFolder);
  SaveRegistry(app.registry, out);
}

bool SaveSettings() {
  char path[kPathCapacity];
  if (!SettingsFilePath(path, sizeof path)) return false;
  std::string bytes;
  SerializeSettings(&bytes);
  if (!WriteFileWhole(path, kTemporaryName, bytes.data(), bytes.size())) return false;
  lastKnown = StampOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // After the record: an index that is not saved now is saved with the
  // next change, and until then still names every copy it might need.
  SaveKeptVersions(app.registry.kept);
  return true;
}

bool SettingsFileChangedOnDisk() {
  return !SameStamp(StampOnDisk(), lastKnown) || KeptVersionsChangedOnDisk(app.registry.kept);
}
