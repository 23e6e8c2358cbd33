// store, conflicts, verify, and remove --dry-run: what the kept versions
// hold, which files more than one entry lists, where the record and the
// disk have drifted apart, and what a removal would do.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/text.h"
#include "kelvactl/commands.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "registry/kept_versions.h"
#include "registry/mod_names.h"
#include "registry/removal_plan.h"
#include "settings/settings_file.h"

namespace {

// Parses "[NAME] [--json] [flag]"; false on anything else.
bool ParseFlags(int argc, char** argv, const char* flag, bool* json, bool* flagged, const char** name) {
  // Words may come in any order. A null flag or name means the command takes none, and a second
  // name is refused because *name is already set. The outputs are only ever set, never cleared, so
  // callers start them at false or null.
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--json") == 0) {
      *json = true;
    } else if (flag && strcmp(argv[i], flag) == 0) {
      *flagged = true;
    } else if (name && !*name && argv[i][0] != '-') {
      *name = argv[i];
    } else {
      return false;
    }
  }
  return true;
}

// The separator is added only once there is text before it: A and B give "A, B", and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void PutJsonNames(const std::vector<std::string>& names) {
  putchar('[');
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) putchar(',');
    PutJsonString(stdout, names[i].c_str());
  }
  putchar(']');
}

// The original flag decides first; owners are named only for copies without it.
std::string WhoseCopy(const KeptCopy& copy) {
  return copy.original ? "original" : "version of " + Joined(copy.owners);
}

// Compares exact bytes and keeps the place of the first appearance, which RunConflicts relies on
// for its order.
void AddOnce(std::vector<std::string>* names, const std::string& name) {
  if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
}

}  // namespace

int RunStore(const Command& self, int argc, char** argv) {
  bool json = false, clear = false;
  if (!ParseFlags(argc, argv, "--clear", &json, &clear, nullptr)) {
    return UsageError(self, "unexpected argument");
  }
  // The one write of these commands: it changes the store as a removal
  // does, under the same lock.
  if (clear) {
    // Taken before the load, so the index that gets cleared is the one read under the lock.
    if (int refused = BeginChange()) return refused;
  }
  LoadSettings(nullptr);
  KeptVersions& kept = app.kept;
  if (clear) {
    if (int refused = RefuseUnreadRecord()) return refused;
    // Counted before the clearing, while the index still lists the versions to be dropped.
    size_t versions = 0;
    for (const KeptPath& path : kept.index.paths) versions += path.kept.size();
    if (!ClearKeptVersions(&kept)) return Refuse("the store's index could not be written; nothing was dropped");
    printf("dropped %zu kept versions\n", versions);
    return kExitOk;
  }
  // The totals come before the details in both forms of output, so they need a pass of their own.
  size_t versions = 0;
  uint64_t bytes = 0;
  for (const KeptPath& path : kept.index.paths) {
    // The comma operator makes both updates the body of the loop.
    for (const KeptCopy& copy : path.kept) ++versions, bytes += copy.size;
  }
  if (json) {
    printf("{\"versions\":%zu,\"bytes\":%" PRIu64 ",\"damaged\":%s,\"files\":[", versions, bytes,
           kept.damaged ? "true" : "false");
    for (size_t p = 0; p < kept.index.paths.size(); ++p) {
      const KeptPath& path = kept.index.paths[p];
      printf(p ? ",{\"path\":" : "{\"path\":");
      PutJsonString(stdout, path.path.c_str());
      printf(",\"onDisk\":");
      PutJsonNames(path.onDisk);
      printf(",\"kept\":[");
      for (size_t c = 0; c < path.kept.size(); ++c) {
        const KeptCopy& copy = path.kept[c];
        // Both formats take the same single argument; they differ only in the leading comma.
        printf(c ? ",{\"original\":%s,\"owners\":" : "{\"original\":%s,\"owners\":", copy.original ? "true" : "false");
        PutJsonNames(copy.owners);
        // The checksum is a string because JSON has no hexadecimal numbers, padded to eight
        // digits: 0x1f prints as "0000001f".
        printf(",\"size\":%" PRIu64 ",\"crc32\":\"%08x\"}", copy.size, copy.crc);
      }
      printf("]}");
    }
    printf("]}\n");
    return kExitOk;
  }
  // Versions and files are counted apart: one path with two kept copies adds two to the first
  // number and one to the second.
  printf("%zu kept versions of %zu files, %" PRIu64 " bytes\n", versions, kept.index.paths.size(), bytes);
  // A damaged index is only mentioned here and the exit code stays kExitOk; RunVerify is the
  // command that fails on it.
  if (kept.damaged) printf("the index was damaged: only what could be read is shown\n");
  for (const KeptPath& path : kept.index.paths) {
    for (const KeptCopy& copy : path.kept) {
      printf("%s\t%s\t%" PRIu64 " bytes\n", path.path.c_str(), WhoseCopy(copy).c_str(), copy.size);
    }
  }
  return kExitOk;
}

// The mod must already be the current entry of a loaded registry, as RunRemove arranges.
// PlanRemoval is given the registry and not the name, which serves only as a label in the JSON.
int PrintRemovalPlan(const char* name, bool json) {
  RemovalPlan plan;
  PlanRemoval(app.registry, &app.kept, app.dataFolder, &plan);
  if (json) {
    printf("{\"mod\":");
    PutJsonString(stdout, name);
    printf(",\"files\":[");
    for (size_t i = 0; i < plan.steps.size(); ++i) {
      printf(i ? ",{\"path\":" : "{\"path\":");
      PutJsonString(stdout, plan.steps[i].name.c_str());
      printf(",\"decision\":");
      PutJsonString(stdout, RemovalStepText(plan.steps[i]).c_str());
      putchar('}');
    }
    printf("],\"folders\":");
    PutJsonNames(plan.folders);
    printf("}\n");
    return kExitOk;
  }
  for (const RemovalStep& step : plan.steps) printf("%s\t%s\n", step.name.c_str(), RemovalStepText(step).c_str());
  // The backslash after the name sets a folder line apart from the file lines printed before it.
  for (const std::string& folder : plan.folders) printf("%s\\\tremove folder\n", folder.c_str());
  return kExitOk;
}

// Works in two passes: the first groups entries by path, the second prints the paths that two or
// more entries list. There is no extra flag, so unused only fills the parameter.
int RunConflicts(const Command& self, int argc, char** argv) {
  bool json = false, unused = false;
  if (!ParseFlags(argc, argv, nullptr, &json, &unused, nullptr)) {
    return UsageError(self, "unexpected argument");
  }
  LoadSettings(nullptr);
  struct Listed {
    std::string path;
    std::vector<std::string> entries;
  };
  // The folded key makes spellings that differ only in case one file, and the map gives an output
  // order independent of the registry's. The path shown is the first spelling met.
  std::map<std::string, Listed> paths;
  for (int32_t e = 0; e < app.registry.count; ++e) {
    const ModRecord& record = app.registry.items[e];
    for (int32_t f = 0; f < record.fileCount; ++f) {
      Listed& listed = paths[FoldedText(record.files[f])];
      if (listed.path.empty()) listed.path = record.files[f];
      // An entry that lists a path twice counts once; otherwise it would appear to conflict with
      // itself.
      AddOnce(&listed.entries, record.name);
    }
  }
  bool first = true;
  if (json) printf("[");
  for (auto& item : paths) {
    Listed& listed = item.second;
    if (listed.entries.size() < 2) continue;
    // The registry's order is the install order until a removal moves the
    // last entry into the gap; among the entries the store saw (the owners
    // of each kept version, oldest first, then those on disk) its order
    // is the true one, so they take their places in that order.
    std::vector<std::string> known, onDisk;
    // Without a match in the store, known and onDisk stay empty: the registry's order stands, and
    // the disk's owner prints as unknown.
    if (const KeptPath* kept = FindKeptPath(&app.kept, listed.path.c_str())) {
      // Owners that no longer list the path are left out, so every name in known is also in
      // listed.entries. The reordering below depends on that.
      auto listedHere = [&](const std::string& name) {
        return std::find(listed.entries.begin(), listed.entries.end(), name) != listed.entries.end();
      };
      for (const KeptCopy& copy : kept->kept) {
        for (const std::string& owner : copy.owners) {
          if (listedHere(owner)) AddOnce(&known, owner);
        }
      }
      for (const std::string& name : kept->onDisk) {
        if (listedHere(name)) AddOnce(&known, name), onDisk.push_back(name);
      }
    }
    // Only the places held by known names are refilled. With entries A, B, C, D and known D, B,
    // the places of B and D take D and B, giving A, D, C, B. Neither list has duplicates, so next
    // stays within known.
    std::vector<std::string> order = listed.entries;
    size_t next = 0;
    for (std::string& name : order) {
      if (std::find(known.begin(), known.end(), name) != known.end()) name = known[next++];
    }
    if (json) {
      printf(first ? "{\"path\":" : ",{\"path\":");
      PutJsonString(stdout, listed.path.c_str());
      printf(",\"entries\":");
      PutJsonNames(order);
      printf(",\"onDisk\":");
      PutJsonNames(onDisk);
      putchar('}');
    } else {
      printf("%s\t%s\ton disk: %s\n", listed.path.c_str(), Joined(order).c_str(),
             onDisk.empty() ? "unknown" : Joined(onDisk).c_str());
    }
    // Cleared only after a path is printed. A test on the loop position would put a comma first
    // whenever the earliest paths were skipped.
    first = false;
  }
  if (json) printf("]\n");
  return kExitOk;
}

namespace {

// Fields that do not apply stay empty, as mod does for findings about the store. The kind is a
// plain pointer, so it must be given text that outlives the finding, such as a literal.
struct Finding {
  const char* kind;
  std::string mod;
  std::string path;
  std::string detail;
};

// The byte total of a mod as the disk gives it now, by each rule that
// makes one: an install counts each file's exact length, a scan each
// file's length plus one, a master entry its master file's plus one.
void CheckMod(const ModRecord& record, std::vector<Finding>* findings) {
  size_t folderLength = strlen(app.dataFolder);
  // Files of 100 and 50 bytes give 150 and 152. Both sums are 32-bit and wrap when they pass that
  // range.
  uint32_t exact = 0, plusOne = 0;
  // Turns false once any file's length is unknown; the totals are then incomplete and are not
  // compared.
  bool whole = true;
  for (int32_t f = 0; f < record.fileCount; ++f) {
    const char* name = record.files[f];
    // The comparison with >= leaves room for the terminating zero. Such a name is neither joined
    // to the folder nor opened, and only makes the total incomplete.
    if (folderLength + strlen(name) >= kPathCapacity || LeadsOutsideDataFiles(name)) {
      whole = false;
      continue;
    }
    std::string path = std::string(app.dataFolder) + name;
    // Tested before opening, since some platforms let a directory be opened for reading, and it
    // would then be measured like a file.
    if (FolderExists(path.c_str())) {
      findings->push_back({"folder in place of a file", record.name, name, ""});
      whole = false;
      continue;
    }
    FILE* file = OpenFileStream(path.c_str(), "rb");
    uint64_t length = 0;
    if (!file) {
      findings->push_back({"missing", record.name, name, ""});
      whole = false;
      continue;
    }
    bool known = StreamLength(file, &length);
    // Closed before the result is looked at, so both outcomes release the stream.
    fclose(file);
    if (!known) {
      whole = false;
      continue;
    }
    exact += static_cast<uint32_t>(length);
    plusOne += static_cast<uint32_t>(length) + 1;
  }
  if (!whole) return;
  // Either total is accepted, because nothing consulted here tells which rule produced the
  // recorded one.
  bool holds = record.totalSize == exact || record.totalSize == plusOne;
  if (IsMasterName(record.name)) {
    std::string master = std::string(app.dataFolder) + record.name + ".esm";
    FILE* file = OpenFileStream(master.c_str(), "rb");
    uint64_t length = 0;
    // For a master entry this replaces the result above. A master file that cannot be opened or
    // measured counts as a mismatch.
    holds = file && StreamLength(file, &length) && record.totalSize == static_cast<uint32_t>(length) + 1;
    if (file) fclose(file);
  }
  if (!holds) {
    // Two 32-bit numbers of at most ten digits make this text 45 characters at the longest.
    char detail[96];
    snprintf(detail, sizeof detail, "recorded %u bytes, on disk %u", record.totalSize, exact);
    findings->push_back({"size", record.name, "", detail});
  }
}

}  // namespace

int RunVerify(const Command& self, int argc, char** argv) {
  bool json = false, unused = false;
  const char* name = nullptr;
  if (!ParseFlags(argc, argv, nullptr, &json, &unused, &name)) {
    return UsageError(self, "unexpected argument");
  }
  // CheckMod builds its paths from app.dataFolder, so verifying needs the folder as well as the
  // settings.
  if (!LoadWithDataFolder()) return RefuseNoGameFolder();
  // The master check comes first, so a listed master name is answered like a name that does not
  // exist. Otherwise SelectMod sets the current entry, used below.
  if (name && (IsListedMasterNameExact(name) || !app.registry.SelectMod(name))) {
    return Refuse("no mod is named '%s'", name);
  }
  std::vector<Finding> findings;
  for (int32_t e = 0; e < app.registry.count; ++e) {
    // With a name, only the selected entry is checked; without one, every entry except those under
    // a listed master name.
    if (name ? e == app.registry.current : !IsListedMasterNameExact(app.registry.items[e].name)) {
      CheckMod(app.registry.items[e], &findings);
    }
  }
  if (app.kept.damaged) findings.push_back({"store index damaged", "", "", ""});
  // Null means no filter: every kept path is then checked.
  const ModRecord* only = name ? app.registry.Current() : nullptr;
  for (const KeptPath& path : app.kept.index.paths) {
    if (only) {
      bool listed = false;
      // The loop stops at the first match. Case is ignored, so a different spelling in the store
      // still counts as the mod's file.
      for (int32_t f = 0; f < only->fileCount && !listed; ++f) listed = EqualsNoCase(only->files[f], path.path.c_str());
      if (!listed) continue;
    }
    for (const KeptCopy& copy : path.kept) {
      CopyCheck check = CheckKeptCopy(app.kept, copy);
      if (check == kCopyIntact) continue;
      findings.push_back({check == kCopyMissing ? "kept copy missing" : "kept copy damaged", "", path.path,
                          WhoseCopy(copy)});
    }
  }
  if (json) {
    printf("{\"holds\":%s,\"findings\":[", findings.empty() ? "true" : "false");
    for (size_t i = 0; i < findings.size(); ++i) {
      printf(i ? ",{\"kind\":" : "{\"kind\":");
      PutJsonString(stdout, findings[i].kind);
      printf(",\"mod\":");
      PutJsonString(stdout, findings[i].mod.c_str());
      printf(",\"path\":");
      PutJsonString(stdout, findings[i].path.c_str());
      printf(",\"detail\":");
      PutJsonString(stdout, findings[i].detail.c_str());
      putchar('}');
    }
    printf("]}\n");
  } else {
    for (const Finding& finding : findings) {
      // Joins whichever parts exist with ": ", as in "size: Foo: recorded 10 bytes, on disk 12".
      std::string where = finding.mod;
      if (!finding.path.empty()) where += (where.empty() ? "" : ": ") + finding.path;
      if (!finding.detail.empty()) where += (where.empty() ? "" : ": ") + finding.detail;
      printf("%s: %s\n", finding.kind, where.c_str());
    }
    if (findings.empty()) printf("all holds\n");
  }
  // Any finding changes the exit code, so a script can test the result without reading the output.
  return findings.empty() ? kExitOk : kExitRefused;
}
