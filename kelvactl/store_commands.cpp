// store, conflicts, verify, and remove --dry-run: what the kept versions
// hold, which files more than one entry lists, where the record and the
// disk have drifted apart, and what a removal would do.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/counted_text.h"
#include "datafiles/conflicts.h"
#include "datafiles/removal_plan.h"
#include "datafiles/verify.h"
#include "kelvactl/arguments.h"
#include "kelvactl/commands.h"
#include "registry/mod_names.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"
#include "store/kept_versions.h"

// Reports on the record and the store without changing them, except for store --clear, which drops
// the kept versions. RunStore, RunConflicts and RunVerify each load the record, refuse one that
// could not be read, and print either tab- or colon-separated text or a single JSON document put
// together with PutJsonString and PutJsonNames. PrintRemovalPlan loads nothing: it expects its
// caller to have loaded the record and selected the mod. Findings and conflicts are gathered in
// full before the first one is printed.
int RunStore(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--clear", false}, {"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 0, &arguments)) return bad;
  bool json = arguments.Has("--json"), clear = arguments.Has("--clear");
  // The one write of these commands: it changes the store as a removal
  // does, under the same lock.
  if (clear) {
    if (int refused = BeginChange()) return refused;
  }
  // With --clear a change is already in progress here, so the notice is left to the runs that only
  // read.
  if (!RecordChangeInProgress()) SayInterruptedChange();
  LoadSettings(&app.settings, nullptr);
  KeptVersions& kept = app.settings.kept;
  if (int refused = clear ? RefuseUnreadRecord() : RefuseToShowUnreadRecord()) return refused;
  if (clear) {
    size_t versions = 0;
    // Counted while the index still lists the versions; after the clearing there would be nothing
    // left to count for the message.
    for (const KeptPath& path : kept.index.paths) versions += path.kept.size();
    if (!ClearKeptVersions(&kept)) return Refuse("the store's index could not be written; nothing was dropped");
    printf("dropped %s\n", CountedText(static_cast<long long>(versions), "kept version", "kept versions").c_str());
    return kExitOk;
  }
  size_t versions = 0;
  uint64_t bytes = 0;
  for (const KeptPath& path : kept.index.paths) {
    // The comma joins both updates into one loop body. Versions are copies, not files: two paths
    // with two copies and one copy make 3 versions of 2 files.
    for (const KeptCopy& copy : path.kept) ++versions, bytes += copy.size;
  }
  if (json) {
    // A damaged index is a field of the answer, not a failure: the exit status stays kExitOk, and
    // a script has to look at "damaged" itself.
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
        // Both formats hold exactly one %s, so the argument fits whichever is picked.
        printf(c ? ",{\"original\":%s,\"owners\":" : "{\"original\":%s,\"owners\":", copy.original ? "true" : "false");
        PutJsonNames(copy.owners);
        // The checksum goes out as a string because JSON has no hexadecimal numbers; the padding
        // keeps it at eight digits, so 0x1a2b is written "00001a2b".
        printf(",\"size\":%" PRIu64 ",\"crc32\":\"%08x\"}", copy.size, copy.crc);
      }
      printf("]}");
    }
    printf("]}\n");
    return kExitOk;
  }
  printf("%s of %s, %s\n", CountedText(static_cast<long long>(versions), "kept version", "kept versions").c_str(),
         CountedText(static_cast<long long>(kept.index.paths.size()), "file", "files").c_str(),
         CountedText(static_cast<long long>(bytes), "byte", "bytes").c_str());
  if (kept.damaged) printf("the index was damaged: only what could be read is shown\n");
  for (const KeptPath& path : kept.index.paths) {
    for (const KeptCopy& copy : path.kept) {
      // The path is repeated for each of its copies, so a line can be read or filtered on its own.
      // A path without copies prints no line here, though the JSON form lists it with an empty
      // "kept".
      printf("%s\t%s\t%s\n", path.path.c_str(), WhoseCopy(copy).c_str(),
             CountedText(static_cast<long long>(copy.size), "byte", "bytes").c_str());
    }
  }
  return kExitOk;
}

// The name only labels the JSON. The plan is made for the registry's current entry, so the caller
// must have selected the same mod first.
int PrintRemovalPlan(const char* name, bool json) {
  RemovalPlan plan;
  PlanRemoval(AppWorkspace(), &plan);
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
  // The steps come before the folders, and both forms use the same RemovalStepText, so the
  // decisions read alike in text and JSON.
  for (const RemovalStep& step : plan.steps) printf("%s\t%s\n", step.name.c_str(), RemovalStepText(step).c_str());
  // The format adds a backslash and a tab, so the folder Meshes\Foo is shown as "Meshes\Foo\" and
  // cannot be mistaken for a file.
  for (const std::string& folder : plan.folders) printf("%s\\\tremove folder\n", folder.c_str());
  return kExitOk;
}

int RunConflicts(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 0, &arguments)) return bad;
  bool json = arguments.Has("--json");
  if (!RecordChangeInProgress()) SayInterruptedChange();
  LoadSettings(&app.settings, nullptr);
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  std::vector<Conflict> conflicts = ListConflicts(app.settings.registry, &app.settings.kept);
  // The brackets stand outside the loop, so a record without conflicts still gives a valid [],
  // while the text form prints nothing.
  if (json) printf("[");
  for (size_t i = 0; i < conflicts.size(); ++i) {
    const Conflict& conflict = conflicts[i];
    if (json) {
      printf(i ? ",{\"path\":" : "{\"path\":");
      PutJsonString(stdout, conflict.path.c_str());
      printf(",\"entries\":");
      PutJsonNames(conflict.entries);
      printf(",\"onDisk\":");
      PutJsonNames(conflict.onDisk);
      putchar('}');
    } else {
      // When it is not known whose version is on disk, the text says "unknown"; the JSON form
      // shows the same case as an empty "onDisk" list.
      printf("%s\t%s\ton disk: %s\n", conflict.path.c_str(), Joined(conflict.entries).c_str(),
             conflict.onDisk.empty() ? "unknown" : Joined(conflict.onDisk).c_str());
    }
  }
  if (json) printf("]\n");
  return kExitOk;
}

int RunVerify(const Command& self, int argc, char** argv) {
  static const OptionSpec kOptions[] = {{"--json", false}, {nullptr, false}};
  ParsedArguments arguments;
  if (int bad = ParseArguments(self, argc, argv, kOptions, 1, &arguments)) return bad;
  bool json = arguments.Has("--json");
  // Null stands for no name given, and the whole record is then checked.
  const char* name = arguments.positional.empty() ? nullptr : arguments.positional[0];
  bool located = LoadWithDataFolder();
  if (int refused = RefuseToShowUnreadRecord()) return refused;
  if (!located) return RefuseNoGameFolder();
  // Besides testing the name, SelectMod makes the mod current, which the check below depends on.
  // Master entries are answered as if there were no such mod.
  if (name && (IsListedMasterNameExact(name) || !app.settings.registry.SelectMod(name))) {
    return Refuse("no mod is named '%s'", name);
  }
  // Only the fact that a name was given is passed on; which mod is meant comes from the selection
  // just made.
  std::vector<Finding> findings = VerifyRecord(AppWorkspace(), name != nullptr);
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
      // Joins whichever parts are present: mod Foo with path a.nif gives "Foo: a.nif", and without
      // a mod the line starts with the path, with no stray colon.
      std::string where = finding.mod;
      if (!finding.path.empty()) where += (where.empty() ? "" : ": ") + finding.path;
      if (!finding.detail.empty()) where += (where.empty() ? "" : ": ") + finding.detail;
      printf("%s: %s\n", finding.kind, where.c_str());
    }
    if (findings.empty()) printf("all holds\n");
  }
  // Findings make the exit status kExitRefused even though the command itself ran to its end, so a
  // script can test the result without reading the output.
  return findings.empty() ? kExitOk : kExitRefused;
}
