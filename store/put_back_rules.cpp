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

}  // namespace

bool ChooseVersionToPutBack(const KeptVersions& kept, const KeptPath& path, const char* mod,
                            const std::vector<std::string>& listers, PutBackChoice* choice) {
  if (!DiskHoldsOnlyModsVersion(path, mod, listers)) return false;
  for (size_t c = path.kept.size(); c-- > 0;) {
    const KeptCopy& copy = path.kept[c];
    std::string owner;
    for (const std::string& name : copy.owners) {
      if (name != mod && ListsName(listers, name)) {
        owner = name;
        break;
      }
    }
    if (!copy.original && owner.empty()) continue;
    if (!FileExists(KeptCopyPath(kept, copy.copy).c_str())) continue;
    choice->copy = static_cast<int32_t>(c);
    choice->owner = owner;
    choice->original = copy.original && owner.empty();
    return true;
  }
  return false;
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
