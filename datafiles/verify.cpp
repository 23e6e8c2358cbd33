// Checking the record and the kept versions against the disk.
#include "datafiles/verify.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "registry/mod_names.h"
#include "registry/mod_registry.h"
#include "store/kept_versions.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The length of the file at `path`; false when it cannot be opened or its
// length taken.
bool LengthOf(const std::string& path, uint64_t* length) {
  FILE* file = OpenFileStream(path.c_str(), "rb");
  if (!file) return false;
  bool known = StreamLength(file, length);
  fclose(file);
  return known;
}

// Where the store knows that the file on disk is another entry's version
// (a later mod replaced it, or this mod's was declined), the length of this
// mod's own version: its kept copy's. False when the disk holds the mod's
// own version or nothing is known; `unknown` when another's is there and
// the mod's own was never kept, so that its length cannot be told.
bool OwnVersionLength(const KeptVersions* kept, const ModRecord& record, const char* name, uint64_t* length,
                      bool* unknown) {
  *unknown = false;
  const KeptPath* path = FindKeptPath(kept, name);
  if (!path || path->onDisk.empty() || ListsName(path->onDisk, record.name)) return false;
  for (size_t c = path->kept.size(); c-- > 0;) {
    if (ListsName(path->kept[c].owners, record.name)) {
      *length = path->kept[c].size;
      return true;
    }
  }
  *unknown = true;
  return false;
}

// The byte total of a mod as the disk and the store give it now, by each
// rule that makes one: an install counts each file's exact length, a scan
// each file's length plus one, a master entry its master file's plus one.
// A file whose version on disk is another entry's counts the mod's own
// version, as the rules of the store would put back.
void CheckMod(const char* dataFolder, const KeptVersions* kept, const ModRecord& record,
              std::vector<Finding>* findings) {
  size_t folderLength = strlen(dataFolder);
  uint32_t exact = 0, plusOne = 0;
  bool whole = true;
  for (int32_t f = 0; f < record.fileCount; ++f) {
    const char* name = record.files[f];
    if (folderLength + strlen(name) >= kPathCapacity || LeadsOutsideDataFiles(name)) {
      whole = false;
      continue;
    }
    std::string path = std::string(dataFolder) + name;
    if (FolderExists(path.c_str())) {
      findings->push_back({"folder in place of a file", record.name, name, ""});
      whole = false;
      continue;
    }
    FILE* file = OpenFileStream(path.c_str(), "rb");
    if (!file) {
      findings->push_back({"missing", record.name, name, ""});
      whole = false;
      continue;
    }
    uint64_t length = 0;
    bool known = StreamLength(file, &length);
    fclose(file);
    bool unknown;
    if (OwnVersionLength(kept, record, name, &length, &unknown)) {
      known = true;
    } else if (unknown) {
      known = false;
    }
    if (!known) {
      whole = false;
      continue;
    }
    exact += static_cast<uint32_t>(length);
    plusOne += static_cast<uint32_t>(length) + 1;
  }
  if (!whole) return;
  bool holds = record.totalSize == exact || record.totalSize == plusOne;
  if (IsMasterName(record.name)) {
    uint64_t length = 0;
    std::string master = std::string(dataFolder) + record.name + ".esm";
    holds = LengthOf(master, &length) && record.totalSize == static_cast<uint32_t>(length) + 1;
  }
  if (!holds) {
    char detail[96];
    snprintf(detail, sizeof detail, "recorded %u bytes, on disk %u", record.totalSize, exact);
    findings->push_back({"size", record.name, "", detail});
  }
}

bool ListsFile(const ModRecord& record, const std::string& path) {
  for (int32_t f = 0; f < record.fileCount; ++f) {
    if (EqualsNoCase(record.files[f], path.c_str())) return true;
  }
  return false;
}

}  // namespace

std::string WhoseCopy(const KeptCopy& copy) { return copy.original ? "original" : "version of " + Joined(copy.owners); }

std::vector<Finding> VerifyRecord(const Workspace& workspace, bool onlyCurrent) {
  const ModRegistry& registry = *workspace.registry;
  std::vector<Finding> findings;
  for (int32_t e = 0; e < registry.count; ++e) {
    if (onlyCurrent ? e == registry.current : !IsListedMasterNameExact(registry.items[e].name)) {
      CheckMod(workspace.dataFolder, workspace.kept, registry.items[e], &findings);
    }
  }
  const KeptVersions* kept = workspace.kept;
  if (!kept) return findings;
  if (kept->damaged) findings.push_back({"store index damaged", "", "", ""});
  const ModRecord* only = onlyCurrent && registry.current >= 0 ? &registry.items[registry.current] : nullptr;
  for (const KeptPath& path : kept->index.paths) {
    if (only && !ListsFile(*only, path.path)) continue;
    for (const KeptCopy& copy : path.kept) {
      CopyCheck check = CheckKeptCopy(*kept, copy);
      if (check == kCopyIntact) continue;
      findings.push_back({check == kCopyMissing ? "kept copy missing" : "kept copy damaged", "", path.path,
                          WhoseCopy(copy)});
    }
  }
  return findings;
}
