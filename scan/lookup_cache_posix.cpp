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

#include "platform/ascii_case.h"
#include "platform/host_path_posix.h"
#include "scan/lookup_cache.h"

namespace {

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
    auto slot = listing->byFolded.emplace(FoldedText(name), name);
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
      if (lstat(JoinHostPath(folder, component).c_str(), &info) != 0) return false;
      *found = component;
      return true;
    }
    if (listing.names.count(component)) {
      *found = component;
      return true;
    }
    auto match = listing.byFolded.find(FoldedText(component));
    if (match == listing.byFolded.end()) return false;
    *found = match->second;
    return true;
  }
};

FolderListings* CreateFolderListings() { return new FolderListings; }
void DestroyFolderListings(FolderListings* listings) { delete listings; }

namespace {

bool FindListedComponent(void* listings, const std::string& folder, const std::string& component,
                         std::string* found) {
  return static_cast<FolderListings*>(listings)->FindComponent(folder, component, found);
}

}  // namespace

FILE* OpenThroughListings(FolderListings* listings, const char* path) {
  return OpenResolvedFile(ResolveHostPath(path, FindListedComponent, listings), "rb");
}
