// Deciding what removing the current mod does to each of its files, and
// telling the index afterwards what was done.
#include "datafiles/removal_plan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"
#include "store/kept_versions.h"
#include "store/put_back_rules.h"

namespace {

// Names meet without regard to case, and with either separator, as the
// file system lets them.
std::string Folded(const std::string& name) {
  std::string key = FoldedText(name);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  return key;
}

// A component that names no folder of its own: empty, ".", or (as Windows
// trims trailing dots and spaces from a path's last component) made only of
// dots and spaces.
bool IsEmptyComponent(const char* begin, const char* end) {
  for (const char* p = begin; p < end; ++p) {
    if (*p != '.' && *p != ' ') return false;
  }
  return true;
}

// True when the first `length` bytes of the relative name name a folder
// below the Data Files folder, not the Data Files folder itself.
bool NamesSubfolder(const char* name, size_t length) {
  const char* end = name + length;
  for (const char* begin = name; begin < end;) {
    const char* stop = begin;
    while (stop < end && !IsSeparator(*stop)) ++stop;
    if (!IsEmptyComponent(begin, stop)) return true;
    begin = stop + 1;
  }
  return false;
}

bool IsPutBack(RemovalAction action) {
  return action == kRemovalPutBackVersion || action == kRemovalPutBackOriginal;
}

size_t LastSeparator(const std::string& name) {
  size_t at = name.find_last_of("\\/");
  return at == std::string::npos ? 0 : at;
}

// What the folders of the mod's files hold, each folder read once: the
// plan's tests for a file or a folder at a path, and its simulation of
// which folders empty, answer from here instead of probing every path.
struct DiskView {
  struct Listing {
    bool readable = false;
    std::map<std::string, bool> entries;  // folded name -> is a folder
  };
  std::string dataFolder;
  std::map<std::string, Listing> folders;  // folded relative folder, "" for Data Files

  const Listing& Of(const std::string& folder) {
    auto found = folders.find(Folded(folder));
    if (found != folders.end()) return found->second;
    Listing& listing = folders[Folded(folder)];
    std::vector<FolderItem> items;
    listing.readable = ListFolder((dataFolder + folder).c_str(), &items);
    for (const FolderItem& item : items) listing.entries[Folded(item.name)] = item.folder;
    return listing;
  }
  // 0: nothing at the path, 1: a file, 2: a folder.
  int KindOf(const std::string& name) {
    size_t cut = LastSeparator(name);
    const Listing& listing = Of(name.substr(0, cut));
    auto found = listing.entries.find(Folded(name.substr(cut == 0 && !IsSeparator(name[0]) ? 0 : cut + 1)));
    if (found == listing.entries.end()) return 0;
    return found->second ? 2 : 1;
  }
};

void TakeChoice(const PutBackChoice& choice, RemovalStep* step) {
  step->action = choice.original ? kRemovalPutBackOriginal : kRemovalPutBackVersion;
  step->entry = choice.owner;
  step->keptCopy = choice.copy;
}

void Decide(ModRegistry& registry, const KeptVersions* kept, const char* mod, DiskView& disk, RemovalStep* step) {
  const char* name = step->name.c_str();
  std::vector<int32_t> entries;
  registry.OtherEntriesListing(name, &entries);
  std::vector<std::string> listers;
  bool baseGame = false;
  for (int32_t entry : entries) {
    const char* lister = registry.items[entry].name;
    if (IsMasterName(lister)) baseGame = true;
    if (!ListsName(listers, lister)) listers.push_back(lister);
  }
  const KeptPath* record = FindKeptPath(kept, name);
  if (record) step->keptPath = static_cast<int32_t>(record - kept->index.paths.data());
  // A folder in the file's place takes no version back; only asked where
  // there is a version to put back.
  int kind = disk.KindOf(step->name);
  bool folderThere = kind == 2;

  PutBackChoice choice;
  if (record && !folderThere && ChooseVersionToPutBack(*kept, *record, mod, listers, &choice)) {
    TakeChoice(choice, step);
    return;
  }
  if (baseGame) {
    step->action = kRemovalKeepBaseGame;
    return;
  }
  if (!listers.empty()) {
    step->action = kRemovalKeepListed;
    step->entry = listers.front();
    return;
  }
  // Nothing else lists it, so it would go; what was there before any mod
  // comes back instead.
  if (record && !folderThere && ChooseOriginalToPutBack(*kept, *record, &choice)) {
    TakeChoice(choice, step);
    return;
  }
  step->action = kind == 1 ? kRemovalDelete : kRemovalSkipNotFound;
}

// Calls visit(length) for each folder the name lies in, innermost first:
// the name cut at each '\' after its first character.
template <typename Visit>
void ForEachFolderInnermostFirst(const std::string& name, Visit visit) {
  for (size_t i = name.size(); i-- > 1;) {
    if (name[i] == '\\' && NamesSubfolder(name.c_str(), i)) visit(i);
  }
}

size_t Depth(const std::string& folder) { return static_cast<size_t>(std::count(folder.begin(), folder.end(), '\\')); }

// The folders the removal's deletions leave empty: a folder goes when all
// it holds is files being deleted and folders that go themselves.
void PlanFolders(DiskView& disk, RemovalPlan* plan) {
  std::set<std::string> deleted;
  std::map<std::string, std::string> candidates;  // folded -> as recorded
  for (const RemovalStep& step : plan->steps) {
    if (step.action != kRemovalDelete && step.action != kRemovalSkipNotFound) continue;
    if (step.action == kRemovalDelete) deleted.insert(Folded(step.name));
    ForEachFolderInnermostFirst(step.name, [&](size_t length) {
      std::string folder = step.name.substr(0, length);
      candidates.emplace(Folded(folder), folder);
    });
  }
  std::vector<std::string> order;
  for (const auto& candidate : candidates) order.push_back(candidate.second);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
  std::set<std::string> gone;
  for (const std::string& folder : order) {
    if (disk.KindOf(folder) != 2) continue;
    const DiskView::Listing& listing = disk.Of(folder);
    if (!listing.readable) continue;
    bool empties = true;
    for (const auto& item : listing.entries) {
      std::string inside = Folded(folder) + "\\" + item.first;
      if (!(item.second ? gone.count(inside) : deleted.count(inside))) {
        empties = false;
        break;
      }
    }
    if (!empties) continue;
    gone.insert(Folded(folder));
    plan->folders.push_back(folder);
  }
}

}  // namespace

bool PlanRemoval(const Workspace& workspace, RemovalPlan* plan) {
  ModRegistry& registry = *workspace.registry;
  const KeptVersions* kept = workspace.kept;
  const char* dataFolder = workspace.dataFolder;
  plan->steps.clear();
  plan->folders.clear();
  const ModRecord* record = registry.Current();
  if (!record) return false;
  size_t folderLength = strlen(dataFolder);
  std::map<std::string, int32_t> seen;
  DiskView disk;
  disk.dataFolder = dataFolder;
  for (int32_t i = 0; i < record->fileCount; ++i) {
    RemovalStep step;
    step.name = record->files[i];
    auto first = seen.emplace(Folded(step.name), i);
    if (!first.second) {
      const RemovalStep& earlier = plan->steps[static_cast<size_t>(first.first->second)];
      step.action = earlier.action;
      step.entry = earlier.entry;
      step.keptPath = earlier.keptPath;
      step.keptCopy = earlier.keptCopy;
      step.sameAs = first.first->second;
    } else if (folderLength + step.name.size() >= kPathCapacity) {
      // The path buffer cannot address it; it stays.
      step.action = kRemovalSkipTooLong;
    } else if (LeadsOutsideDataFiles(step.name.c_str())) {
      // A stored name (from a settings file as written) that would reach
      // outside the Data Files folder is never touched.
      step.action = kRemovalSkipOutside;
    } else {
      Decide(registry, kept, record->name, disk, &step);
    }
    plan->steps.push_back(step);
  }
  PlanFolders(disk, plan);
  return true;
}

std::string RemovalStepText(const RemovalStep& step) {
  switch (step.action) {
    case kRemovalDelete: return "delete";
    case kRemovalKeepListed: return "keep: listed by " + step.entry;
    case kRemovalKeepBaseGame: return "keep: base game";
    case kRemovalPutBackVersion: return "put back: version of " + step.entry;
    case kRemovalPutBackOriginal: return "put back: original";
    case kRemovalSkipNotFound: return "skip: not found";
    case kRemovalSkipOutside: return "skip: outside Data Files";
    case kRemovalSkipTooLong: return "skip: path too long";
  }
  return "";
}

void SettleKeptVersions(KeptVersions* kept, ModRegistry& registry, const char* removed, const RemovalPlan& plan,
                        const std::vector<bool>& putBack) {
  if (!kept) return;
  // Copies leave their records by index, so the put backs are collected
  // first and taken out from the last.
  std::vector<std::pair<int32_t, int32_t>> taken;
  for (size_t i = 0; i < plan.steps.size(); ++i) {
    const RemovalStep& step = plan.steps[i];
    if (step.sameAs >= 0 || step.keptPath < 0) continue;
    KeptPath& path = kept->index.paths[static_cast<size_t>(step.keptPath)];
    if (IsPutBack(step.action) && putBack[i]) {
      const KeptCopy& copy = path.kept[static_cast<size_t>(step.keptCopy)];
      path.onDisk = copy.owners;
      // The version from before any mod stays kept while an entry lists the
      // file: its removal would delete the file and puts it back instead.
      if (!copy.original || !registry.ListedByAnotherEntry(step.name.c_str())) {
        taken.emplace_back(step.keptPath, step.keptCopy);
      }
    } else if (IsPutBack(step.action) || step.action == kRemovalDelete || step.action == kRemovalSkipNotFound) {
      path.onDisk.clear();
    }
    // The removed mod's versions are not wanted by anyone now.
    for (KeptCopy& copy : path.kept) {
      copy.owners.erase(std::remove(copy.owners.begin(), copy.owners.end(), removed), copy.owners.end());
    }
    path.onDisk.erase(std::remove(path.onDisk.begin(), path.onDisk.end(), removed), path.onDisk.end());
    path.placedBy.erase(std::remove(path.placedBy.begin(), path.placedBy.end(), removed), path.placedBy.end());
  }
  std::sort(taken.begin(), taken.end());
  for (size_t t = taken.size(); t-- > 0;) {
    KeptPath& path = kept->index.paths[static_cast<size_t>(taken[t].first)];
    kept->index.dropped.push_back(path.kept[static_cast<size_t>(taken[t].second)].copy);
    path.kept.erase(path.kept.begin() + taken[t].second);
  }
  kept->changed = true;
  PruneKeptVersions(kept, registry);
}
