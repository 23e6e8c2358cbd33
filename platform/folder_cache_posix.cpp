// The names HostPath resolved within one command, so that each folder of a
// path is looked up once per command rather than once per path. Only names
// found are kept (a name not there is looked up again next time), and every
// removal or move through this seam forgets what it took away. Names are
// never created in another spelling through this seam (a new file or folder
// takes the spelling of an existing match), so what was found stays what a
// fresh lookup would find for as long as nothing else changes the disk.
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "platform/host_path_posix.h"

namespace {

struct FolderCache {
  std::mutex mutex;
  int depth = 0;
  // Host folder -> (component as given -> the name found on disk).
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folders;
};

FolderCache cache;

}  // namespace

void BeginFolderCache() {
  std::lock_guard<std::mutex> lock(cache.mutex);
  ++cache.depth;
}

void EndFolderCache() {
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.depth > 0 && --cache.depth == 0) cache.folders.clear();
}

bool FindComponentCached(const std::string& folder, const std::string& component, std::string* found,
                         FindComponentFunction find) {
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.depth == 0) return find(nullptr, folder, component, found);
    auto names = cache.folders.find(folder);
    if (names != cache.folders.end()) {
      auto name = names->second.find(component);
      if (name != names->second.end()) {
        *found = name->second;
        return true;
      }
    }
  }
  // The lookup itself runs unlocked: the archive's workers open files at
  // the same time.
  if (!find(nullptr, folder, component, found)) return false;
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.depth > 0) cache.folders[folder][component] = *found;
  return true;
}

void ForgetHostPath(const std::string& host) {
  std::string path = host;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.depth == 0) return;
  auto names = cache.folders.find(parent);
  if (names != cache.folders.end()) {
    for (auto entry = names->second.begin(); entry != names->second.end();) {
      entry = entry->second == name ? names->second.erase(entry) : std::next(entry);
    }
  }
  // Whatever lies below was looked up through the path itself as a folder:
  // without an entry for it there is nothing below to forget.
  if (cache.folders.erase(path) == 0) return;
  std::string below = path == "/" ? path : path + "/";
  for (auto folder = cache.folders.begin(); folder != cache.folders.end();) {
    folder = folder->first.compare(0, below.size(), below) == 0 ? cache.folders.erase(folder) : std::next(folder);
  }
}
