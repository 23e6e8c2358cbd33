// A rename followed into the store's index.
#include "registry/kept_store.h"

// Swaps a renamed mod's name in the on-disk and owner lists, matching case exactly; `changed` is
// set only on a hit, for a later save.
void RenameKeptOwner(KeptVersions* kept, const char* from, const char* to) {
  if (!kept) return;
  for (KeptPath& path : kept->index.paths) {
    for (std::string& name : path.onDisk) {
      if (name == from) name = to, kept->changed = true;
    }
    for (KeptCopy& copy : path.kept) {
      for (std::string& name : copy.owners) {
        if (name == from) name = to, kept->changed = true;
      }
    }
  }
}
