// A rename followed into the store's index.
#include "store/rename_mod.h"

#include <string>

#include "registry/mod_registry.h"
#include "store/kept_versions.h"

namespace {

// Names must match exactly, as in ListsName. The changed flag is set only on a match, so renaming
// a mod the index never mentions leaves it alone.
void RenameKeptOwner(KeptVersions* kept, const std::string& from, const char* to) {
  for (KeptPath& path : kept->index.paths) {
    for (std::vector<std::string>* names : {&path.onDisk, &path.placedBy}) {
      for (std::string& name : *names) {
        if (name == from) name = to, kept->changed = true;
      }
    }
    for (KeptCopy& copy : path.kept) {
      for (std::string& name : copy.owners) {
        if (name == from) name = to, kept->changed = true;
      }
    }
  }
}

}  // namespace

bool RenameCurrentMod(ModRegistry& registry, KeptVersions* kept, const char* newName) {
  const ModRecord* record = registry.Current();
  if (!record) return false;
  // Copied before the rename, because the index still lists the mod under this name.
  std::string before = record->name;
  if (!registry.RenameCurrent(newName)) return false;
  // The name is read back from the registry so that both agree; only the index in memory changes
  // here.
  if (kept) RenameKeptOwner(kept, before, registry.Current()->name);
  return true;
}
