// Reading and writing "Kelva.cfg" as a whole.
#include "settings/settings_file.h"

#include <cstdlib>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/files.h"
#include "registry/mod_names.h"

namespace {

const char kFileName[] = "Kelva.cfg";
// Same length as the file's own name, so it fits wherever that fits.
const char kTemporaryName[] = "Kelva.new";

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

// The stamp's hash: four independent lanes over 8-byte words, so that a
// multi-megabyte record costs well under a millisecond rather than a
// multiply chain per byte. The words are read as the x86 systems both
// programs run on store them, so a 32-bit and a 64-bit program agree.
uint64_t MixWord(uint64_t lane, uint64_t word) {
  lane ^= word;
  lane = (lane << 31) | (lane >> 33);
  return lane * 0x9e3779b97f4a7c15ull;
}

SettingsStamp StampOf(const unsigned char* bytes, size_t length) {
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
  return SettingsStamp{true, length, hash};
}

bool SameStamp(const SettingsStamp& a, const SettingsStamp& b) {
  return a.present == b.present && (!a.present || (a.length == b.length && a.hash == b.hash));
}

// Every entry of the registry the list shows.
void ListRegistry(const ModRegistry& registry, NameList* list) {
  if (!list) return;
  for (int32_t i = 0; i < registry.count; ++i) {
    if (!IsListedMasterNameExact(registry.items[i].name)) ListAddString(list, registry.items[i].name);
  }
}

}  // namespace

bool RecordStampOnDisk(const char* settingsFolder, SettingsStamp* stamp) {
  char path[kPathCapacity];
  *stamp = SettingsStamp();
  if (!SettingsFilePath(settingsFolder, path, sizeof path)) return false;
  unsigned char* bytes = nullptr;
  size_t length = 0;
  switch (ReadWholeFileOrMissing(path, &bytes, &length)) {
    case kWholeFileMissing:
      return true;
    case kWholeFileUnread:
      return false;
    case kWholeFileRead:
      break;
  }
  *stamp = StampOf(bytes, length);
  free(bytes);
  return true;
}

bool SameSettingsStamp(const SettingsStamp& a, const SettingsStamp& b) { return SameStamp(a, b); }

namespace {

// The file as it is on disk now; absent when it cannot be read.
SettingsStamp StampOnDisk(const char* settingsFolder) {
  char path[kPathCapacity];
  unsigned char* bytes = nullptr;
  size_t length = 0;
  if (!SettingsFilePath(settingsFolder, path, sizeof path) || !ReadWholeFile(path, &bytes, &length)) {
    return SettingsStamp();
  }
  SettingsStamp stamp = StampOf(bytes, length);
  free(bytes);
  return stamp;
}

// The file's bytes, in a block from malloc that the registry takes (it
// keeps its names in place in it) whatever the outcome. The record is
// built aside and taken only once it has been read whole: anything less
// leaves the state as it was and the list gets that again.
SettingsLoad ParseOwned(Settings* settings, unsigned char* bytes, size_t length, NameList* list,
                        uint32_t* versionFound) {
  if (versionFound) *versionFound = 0;
  if (length < 4 || memcmp(bytes, "KLVA", 4) != 0) {
    settings->registry.Clear();
    settings->header = DefaultSettingsHeader();
    free(bytes);
    return kSettingsMissing;
  }
  SettingsLoad result = kSettingsDamaged;
  ModRegistry registry;
  SettingsHeader header = DefaultSettingsHeader();
  // A folder the file does not hold keeps the value it has.
  char gameFolder[kPathCapacity], zipFolder[kPathCapacity];
  memcpy(gameFolder, settings->gameFolder, sizeof gameFolder);
  memcpy(zipFolder, settings->zipFolder, sizeof zipFolder);
  uint32_t version = 0;
  if (length < sizeof(SettingsHeader)) {
    free(bytes);
  } else {
    memcpy(&header, bytes, sizeof(SettingsHeader));
    version = LoadLittleEndian32(bytes + 4);
    ByteReader reader(bytes + sizeof(SettingsHeader), length - sizeof(SettingsHeader));
    bool intact = true;
    if (version == 0x10000) {
      header.promptOnRemove = 1;
    } else if (version > 0x10000) {
      intact = ReadFolder(reader, gameFolder);
      if (intact && version >= 0x12000) intact = ReadFolder(reader, zipFolder);
    }
    header.version = kSettingsVersion;
    if (intact) {
      switch (LoadRegistryInPlace(registry, bytes, length, sizeof(SettingsHeader) + reader.position)) {
        case kRegistryWhole:
          result = kSettingsLoaded;
          break;
        case kRegistryDamaged:
          break;
        case kRegistryNoMemory:
          result = kSettingsUnreadable;
          break;
      }
    } else {
      free(bytes);
    }
  }
  if (result == kSettingsLoaded) {
    settings->header = header;
    memcpy(settings->gameFolder, gameFolder, sizeof gameFolder);
    memcpy(settings->zipFolder, zipFolder, sizeof zipFolder);
    settings->registry.Swap(registry);
    if (versionFound) *versionFound = version;
  }
  ListRegistry(settings->registry, list);
  return result;
}

}  // namespace

bool SettingsFilePath(const char* settingsFolder, char* out, size_t capacity) {
  size_t folder = strlen(settingsFolder);
  size_t length = folder + strlen(kFileName);
  if (length + 1 > capacity || length >= kPathCapacity) return false;
  memcpy(out, settingsFolder, folder);
  strcpy(out + folder, kFileName);
  return true;
}

std::string RecordFolder(const char* settingsFolder) {
  char record[kPathCapacity];
  if (SettingsFilePath(settingsFolder, record, sizeof record)) {
    std::string target = SaveTargetPath(record);
    size_t cut = target.find_last_of("\\/");
    // Only a link leads elsewhere; the folder stays as it is spelt.
    if (target != record && cut != std::string::npos) return target.substr(0, cut + 1);
  }
  return settingsFolder;
}

SettingsLoad ParseSettings(Settings* settings, const unsigned char* bytes, size_t length, NameList* list,
                           uint32_t* versionFound) {
  if (versionFound) *versionFound = 0;
  unsigned char* copy = static_cast<unsigned char*>(malloc(length ? length : 1));
  if (!copy) {
    ListRegistry(settings->registry, list);
    return kSettingsUnreadable;
  }
  if (length) memcpy(copy, bytes, length);
  return ParseOwned(settings, copy, length, list, versionFound);
}

SettingsLoad LoadSettings(Settings* settings, NameList* list, uint32_t* versionFound) {
  if (versionFound) *versionFound = 0;
  OpenRecordStore(settings);
  char path[kPathCapacity];
  unsigned char* bytes = nullptr;
  size_t length = 0;
  WholeFileRead read = kWholeFileMissing;
  if (SettingsFilePath(settings->settingsFolder, path, sizeof path)) read = ReadWholeFileOrMissing(path, &bytes, &length);
  // A store whose index cannot be read makes the record one that must not
  // be changed either: a removal or a replacement would act without it.
  settings->unreadable = read == kWholeFileUnread || settings->kept.unreadable;
  settings->damaged = false;
  if (settings->unreadable) {
    free(bytes);
    // The record stays as it was: taken for empty, the next save would
    // wipe every mod the file holds.
    ListRegistry(settings->registry, list);
    return kSettingsUnreadable;
  }
  if (read == kWholeFileMissing) {
    settings->stamp = SettingsStamp();
    settings->registry.Clear();
    settings->header = DefaultSettingsHeader();
    return kSettingsMissing;
  }
  SettingsStamp stamp = StampOf(bytes, length);
  // The registry keeps the file's bytes as the block of its names.
  SettingsLoad result = ParseOwned(settings, bytes, length, list, versionFound);
  settings->unreadable = result == kSettingsUnreadable || result == kSettingsDamaged;
  settings->damaged = result == kSettingsDamaged;
  // A file that was not taken stays "not what was last read", so that the
  // next look at it reads it again.
  if (!settings->unreadable) settings->stamp = stamp;
  return result;
}

void SerializeSettings(const Settings& settings, std::string* out) {
  out->clear();
  out->append(reinterpret_cast<const char*>(&settings.header), sizeof(SettingsHeader));
  PutString(out, settings.gameFolder);
  PutString(out, settings.zipFolder);
  SaveRegistry(settings.registry, out);
}

void OpenRecordStore(Settings* settings) {
  OpenKeptVersions(&settings->kept, RecordFolder(settings->settingsFolder).c_str());
}

bool WriteSettingsBytes(Settings* settings, const std::string& bytes) {
  char path[kPathCapacity];
  if (settings->unreadable || !SettingsFilePath(settings->settingsFolder, path, sizeof path)) return false;
  if (!WriteFileWhole(path, kTemporaryName, bytes.data(), bytes.size())) return false;
  settings->stamp = StampOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return true;
}

bool SaveSettings(Settings* settings) {
  std::string bytes;
  SerializeSettings(*settings, &bytes);
  if (!WriteSettingsBytes(settings, bytes)) return false;
  // After the record: an index that is not saved now is saved with the
  // next change, and until then still names every copy it might need.
  SaveKeptVersions(&settings->kept);
  return true;
}

bool SettingsFileChangedOnDisk(const Settings& settings) {
  return !SameStamp(StampOnDisk(settings.settingsFolder), settings.stamp) ||
         KeptVersionsChangedOnDisk(&settings.kept);
}
