// Opening a path on a case-sensitive disk during a scan: the same names
// HostPath would find (the exact name when present, else the smallest
// case-blind match in byte order), but each folder is listed only once per
// scan instead of once per lookup.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/text.h"
#include "scan/lookup_cache.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string Folded(const std::string& name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return key;
}

struct Listing {
  bool readable = false;
  std::unordered_set<std::string> names;
  // Folded name -> the smallest name on disk that folds to it.
  std::unordered_map<std::string, std::string> byFolded;
};

void ReadListing(const std::string& folder, Listing* listing) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  listing->readable = true;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    listing->names.insert(name);
    auto slot = listing->byFolded.emplace(Folded(name), name);
    if (!slot.second && strcmp(name.c_str(), slot.first->second.c_str()) < 0) slot.first->second = name;
  }
  closedir(dir);
}

}  // namespace

struct FolderListings {
  std::unordered_map<std::string, Listing> folders;

  bool FindComponent(const std::string& folder, const std::string& component, std::string* found) {
    auto slot = folders.try_emplace(folder);
    Listing& listing = slot.first->second;
    if (slot.second) ReadListing(folder, &listing);
    if (!listing.readable) {
      // A folder that may be searched but not listed: only the exact name.
      struct stat info;
      if (lstat(Join(folder, component).c_str(), &info) != 0) return false;
      *found = component;
      return true;
    }
    if (listing.names.count(component)) {
      *found = component;
      return true;
    }
    auto match = listing.byFolded.find(Folded(component));
    if (match == listing.byFolded.end()) return false;
    *found = match->second;
    return true;
  }

  std::string HostPath(const char* path) {
    std::string resolved;
    const char* p = path;
    if (IsSeparator(*p)) resolved = "/";
    while (IsSeparator(*p)) ++p;
    bool matching = true;
    bool trailingSeparator = false;
    while (*p) {
      const char* end = p;
      while (*end && !IsSeparator(*end)) ++end;
      std::string component(p, end);
      std::string name = component;
      if (matching && component != "." && component != "..") {
        std::string found;
        if (FindComponent(resolved, component, &found)) {
          name = found;
        } else {
          matching = false;
        }
      }
      resolved = Join(resolved, name);
      p = end;
      trailingSeparator = IsSeparator(*p);
      while (IsSeparator(*p)) ++p;
    }
    if (trailingSeparator) resolved += '/';
    return resolved;
  }
};

FolderListings* CreateFolderListings() { return new FolderListings; }
void DestroyFolderListings(FolderListings* listings) { delete listings; }

FILE* OpenThroughListings(FolderListings* listings, const char* path) {
  std::string host = listings->HostPath(path);
  if (host.empty() || host.back() == '/') return nullptr;
  struct stat info;
  if (stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return nullptr;
  return fopen(host.c_str(), "rb");
}
