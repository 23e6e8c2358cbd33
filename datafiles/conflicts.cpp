// The files more than one entry lists.
#include "datafiles/conflicts.h"

#include <algorithm>
#include <map>

#include "platform/ascii_case.h"
#include "registry/mod_registry.h"
#include "store/kept_versions.h"

namespace {

void AddOnce(std::vector<std::string>* names, const std::string& name) {
  if (!ListsName(*names, name)) names->push_back(name);
}

}  // namespace

std::vector<Conflict> ListConflicts(const ModRegistry& registry, const KeptVersions* kept) {
  std::map<std::string, Conflict> paths;
  for (int32_t e = 0; e < registry.count; ++e) {
    const ModRecord& record = registry.items[e];
    for (int32_t f = 0; f < record.fileCount; ++f) {
      Conflict& listed = paths[FoldedText(record.files[f])];
      if (listed.path.empty()) listed.path = record.files[f];
      AddOnce(&listed.entries, record.name);
    }
  }
  std::vector<Conflict> conflicts;
  for (auto& item : paths) {
    Conflict& listed = item.second;
    if (listed.entries.size() < 2) continue;
    // The registry's order is the install order until a removal moves the
    // last entry into the gap; among the entries the store saw, the order
    // it keeps is the true one, so they take their places in that order.
    std::vector<std::string> known;
    if (const KeptPath* path = FindKeptPath(kept, listed.path.c_str())) {
      for (const std::string& name : path->placedBy) {
        if (ListsName(listed.entries, name)) AddOnce(&known, name);
      }
      for (const std::string& name : path->onDisk) {
        if (ListsName(listed.entries, name)) AddOnce(&known, name), listed.onDisk.push_back(name);
      }
    }
    size_t next = 0;
    for (std::string& name : listed.entries) {
      if (ListsName(known, name)) name = known[next++];
    }
    conflicts.push_back(listed);
  }
  return conflicts;
}
