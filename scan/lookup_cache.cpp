// The lookup cache of one scan: sizes probed and meshes scanned, keyed by
// path, and the platform's folder listings.
#include "scan/lookup_cache.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "scan/size_probe.h"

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
