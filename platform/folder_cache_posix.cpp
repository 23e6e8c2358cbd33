// The lookup of one path component on a case-sensitive disk, and what one
// command learns of its folders, so that no folder is read more than once
// per command however many names are looked up in it. A folder is first
// known in part: the names found there by a direct probe. The first name
// asked for that has no exact match lists the folder whole, once; from then
// on every lookup in it, of a name that is there or not, is answered from
// memory. Without that, each new file of a folder of thousands would cost a
// reading of the whole folder. Every creation, removal or move through this
// seam updates what is known, and names are never created in another
// spelling through it (a new file or folder takes the spelling of an
// existing match), so what the cache answers stays what a fresh lookup
// would find for as long as nothing else changes the disk.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/host_path_posix.h"

namespace {

// Folded name -> the names on disk that fold to it.
typedef std::unordered_map<std::string, std::vector<std::string>> NamesByFold;

struct KnownFolder {
  bool listed = false;  // `names` holds every entry of the folder
  NamesByFold names;
};

struct FolderCache {
  std::mutex mutex;
  int depth = 0;
  // Counts every change made through the seam while a cache is open, and
  // every clearing, so that a probe or listing that ran unlocked while
  // something changed is used for its own answer but not kept.
  uint64_t changes = 0;
  std::unordered_map<std::string, KnownFolder> folders;  // host folder -> what is known of it
};

FolderCache cache;

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The name that stands for `component` among `names`: the exact name when
// there, else the smallest in byte order.
bool ChooseAmong(const NamesByFold& names, const std::string& component, std::string* found) {
  auto matches = names.find(FoldedText(component));
  if (matches == names.end() || matches->second.empty()) return false;
  const std::vector<std::string>& spellings = matches->second;
  if (std::find(spellings.begin(), spellings.end(), component) != spellings.end()) {
    *found = component;
  } else {
    *found = *std::min_element(spellings.begin(), spellings.end());
  }
  return true;
}

void AddName(NamesByFold* names, const std::string& name) {
  std::vector<std::string>& spellings = (*names)[FoldedText(name)];
  if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) spellings.push_back(name);
}

bool ReadFolder(const std::string& folder, NamesByFold* names) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    AddName(names, entry->d_name);
  }
  closedir(dir);
  return true;
}

// The folder part and the last name of a host path, without trailing '/'.
void SplitHostPath(const std::string& host, std::string* path, std::string* parent, std::string* name) {
  *path = host;
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  size_t slash = path->rfind('/');
  *parent = slash == std::string::npos ? std::string() : path->substr(0, slash == 0 ? 1 : slash);
  *name = slash == std::string::npos ? *path : path->substr(slash + 1);
}

}  // namespace

void BeginFolderCache() {
  std::lock_guard<std::mutex> lock(cache.mutex);
  ++cache.depth;
}

void EndFolderCache() {
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.depth > 0 && --cache.depth == 0) {
    cache.folders.clear();
    ++cache.changes;
  }
}

bool FindComponentCached(const std::string& folder, const std::string& component, std::string* found) {
  uint64_t changes;
  bool caching = false;
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.depth > 0) {
      KnownFolder& known = cache.folders[folder];
      if (known.listed) return ChooseAmong(known.names, component, found);
      auto matches = known.names.find(FoldedText(component));
      if (matches != known.names.end() &&
          std::find(matches->second.begin(), matches->second.end(), component) != matches->second.end()) {
        *found = component;
        return true;
      }
      caching = true;
    }
    changes = cache.changes;
  }
  // The disk is read unlocked: the archive's workers open files at the
  // same time. An exact name is the common case and costs one probe.
  if (Exists(JoinHostPath(folder, component))) {
    *found = component;
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (caching && cache.depth > 0 && cache.changes == changes) AddName(&cache.folders[folder].names, component);
    return true;
  }
  NamesByFold names;
  if (!ReadFolder(folder, &names)) return false;
  bool any = ChooseAmong(names, component, found);
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (caching && cache.depth > 0 && cache.changes == changes) {
    KnownFolder& known = cache.folders[folder];
    known.names.swap(names);
    known.listed = true;
  }
  return any;
}

void NoteHostPathMade(const std::string& host, bool folder) {
  std::string path, parent, name;
  SplitHostPath(host, &path, &parent, &name);
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.depth == 0) return;
  ++cache.changes;
  auto known = cache.folders.find(parent);
  if (known != cache.folders.end()) AddName(&known->second.names, name);
  // A folder just made holds nothing yet.
  if (folder) {
    KnownFolder& made = cache.folders[path];
    made.names.clear();
    made.listed = true;
  }
}

void ForgetHostPath(const std::string& host) {
  std::string path, parent, name;
  SplitHostPath(host, &path, &parent, &name);
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.depth == 0) return;
  ++cache.changes;
  auto known = cache.folders.find(parent);
  if (known != cache.folders.end()) {
    auto matches = known->second.names.find(FoldedText(name));
    if (matches != known->second.names.end()) {
      std::vector<std::string>& spellings = matches->second;
      spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
      if (spellings.empty()) known->second.names.erase(matches);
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
