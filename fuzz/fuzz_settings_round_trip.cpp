// The settings save and load as a round trip over arbitrary bytes: whatever
// loads as a record saves to bytes that load back to the same record, field
// by field, as the program sees it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "settings/settings_file.h"

namespace {

struct Entry {
  std::string name;
  uint32_t totalSize;
  std::vector<std::string> files;
};

// The loaded state that the save writes out. Strings are kept as the
// program reads them, up to their first NUL.
struct Record {
  SettingsHeader header;
  std::string gameFolder;
  std::string zipFolder;
  std::vector<Entry> entries;
};

Record Snapshot() {
  Record record;
  record.header = app.settings.header;
  record.gameFolder = app.settings.gameFolder;
  record.zipFolder = app.settings.zipFolder;
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    const ModRecord& item = app.settings.registry.items[i];
    Entry entry{item.name, item.totalSize, {}};
    for (int32_t f = 0; f < item.fileCount; ++f) entry.files.push_back(item.files[f]);
    record.entries.push_back(entry);
  }
  return record;
}

bool Same(const Record& a, const Record& b) {
  if (memcmp(&a.header, &b.header, sizeof a.header) != 0 || a.gameFolder != b.gameFolder ||
      a.zipFolder != b.zipFolder || a.entries.size() != b.entries.size()) {
    return false;
  }
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const Entry& x = a.entries[i];
    const Entry& y = b.entries[i];
    if (x.name != y.name || x.totalSize != y.totalSize || x.files != y.files) return false;
  }
  return true;
}

// As at start-up: no folders known before the file is read.
SettingsLoad Load(const unsigned char* bytes, size_t size, uint32_t* version) {
  app.settings.gameFolder[0] = app.settings.zipFolder[0] = '\0';
  return ParseSettings(&app.settings, bytes, size, nullptr, version);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t version = 0;
  if (Load(data, size, &version) != kSettingsLoaded) return 0;
  Record loaded = Snapshot();

  std::string saved;
  SerializeSettings(app.settings, &saved);
  if (Load(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), &version) != kSettingsLoaded ||
      version != kSettingsVersion || !Same(loaded, Snapshot())) {
    __builtin_trap();
  }
  return 0;
}
