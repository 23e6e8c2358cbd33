#include "scan/lookup_cache.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "scan/references.h"

namespace {

// Keys are the composed paths exactly as given: on a case-sensitive disk
// two spellings may lead to two files.
struct LookupCache {
  std::unordered_map<std::string, int32_t> sizes;
  std::unordered_set<std::string> meshesScanned;
  FolderListings* folders = nullptr;
};

// One scan at a time, on its worker thread alone.
LookupCache* active = nullptr;

}  // namespace

void OpenLookupCache() {
  CloseLookupCache();
  active = new LookupCache;
  active->folders = CreateFolderListings();
}

void CloseLookupCache() {
  if (!active) return;
  DestroyFolderListings(active->folders);
  delete active;
  active = nullptr;
}

int32_t ProbeStreamSize(FILE* stream) {
  uint64_t length;
  bool told = StreamLength(stream, &length);
  fclose(stream);
  // A length that cannot be told gives 0, as does one whose plus one would
  // not fit the signed 32-bit size.
  if (!told || length >= INT32_MAX) return 0;
  return static_cast<int32_t>(length) + 1;
}

int32_t ProbeCached(const char* path) {
  if (!active) return ProbeFileSize(path);
  auto known = active->sizes.find(path);
  if (known != active->sizes.end()) return known->second;
  FILE* stream = OpenThroughListings(active->folders, path);
  int32_t size = stream ? ProbeStreamSize(stream) : 0;
  active->sizes.emplace(path, size);
  return size;
}

bool ReadCached(const char* path, unsigned char** bytes, size_t* length) {
  if (!active) return ReadWholeFile(path, bytes, length);
  *bytes = nullptr;
  *length = 0;
  FILE* stream = OpenThroughListings(active->folders, path);
  if (!stream) return false;
  bool read = ReadWholeStream(stream, bytes, length);
  fclose(stream);
  return read;
}

bool FirstScanOfMesh(const char* path) {
  if (!active) return true;
  return active->meshesScanned.insert(path).second;
}
