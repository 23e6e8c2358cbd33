// The rules that decide what is put back.
#include "store/put_back_rules.h"

#include "platform/files.h"

namespace {

// The file on disk is the mod's version when the index names it among the
// entries whose version is there and no other entry that still lists the
// file is named beside it.
bool DiskHoldsOnlyModsVersion(const KeptPath& path, const char* mod, const std::vector<std::string>& listers) {
  if (!ListsName(path.onDisk, mod)) return false;
  for (const std::string& name : path.onDisk) {
    if (name != mod && ListsName(listers, name)) return false;
  }
  return true;
}

// The newest kept copy of `owner`'s version whose file is in the store, or -1.
int32_t CopyOf(const KeptVersions& kept, const KeptPath& path, const std::string& owner) {
  for (size_t c = path.kept.size(); c-- > 0;) {
    if (ListsName(path.kept[c].owners, owner) && FileExists(KeptCopyPath(kept, path.kept[c].copy).c_str())) {
      return static_cast<int32_t>(c);
    }
  }
  return -1;
}

bool Take(int32_t copy, const std::string& owner, bool original, PutBackChoice* choice) {
  choice->copy = copy;
  choice->owner = owner;
  choice->original = original;
  return true;
}

}  // namespace

bool ChooseVersionToPutBack(const KeptVersions& kept, const KeptPath& path, const char* mod,
                            const std::vector<std::string>& listers, PutBackChoice* choice) {
  if (!DiskHoldsOnlyModsVersion(path, mod, listers)) return false;
  // The newest remaining owner, by the order they installed the file in,
  // whatever each answered when it did.
  for (size_t i = path.placedBy.size(); i-- > 0;) {
    const std::string& owner = path.placedBy[i];
    if (owner == mod || !ListsName(listers, owner)) continue;
    int32_t copy = CopyOf(kept, path, owner);
    if (copy >= 0) return Take(copy, owner, false, choice);
  }
  // Entries whose place in that order is unknown, then the file from
  // before any mod.
  for (size_t c = path.kept.size(); c-- > 0;) {
    const KeptCopy& copy = path.kept[c];
    if (!FileExists(KeptCopyPath(kept, copy.copy).c_str())) continue;
    for (const std::string& name : copy.owners) {
      if (name != mod && ListsName(listers, name)) return Take(static_cast<int32_t>(c), name, false, choice);
    }
  }
  return ChooseOriginalToPutBack(kept, path, choice);
}

bool ChooseOriginalToPutBack(const KeptVersions& kept, const KeptPath& path, PutBackChoice* choice) {
  for (size_t c = path.kept.size(); c-- > 0;) {
    if (!path.kept[c].original || !FileExists(KeptCopyPath(kept, path.kept[c].copy).c_str())) continue;
    choice->copy = static_cast<int32_t>(c);
    choice->owner.clear();
    choice->original = true;
    return true;
  }
  return false;
}
