// Removing the current mod: its removal plan carried out, then the folders
// it left empty and the entry.
#include "datafiles/remove.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "datafiles/removal_plan.h"
#include "registry/mod_registry.h"
#include "settings/change_journal.h"
#include "store/kept_versions.h"

namespace {

bool RemovesFolders(RemovalAction action) { return action == kRemovalDelete || action == kRemovalSkipNotFound; }

// Calls visit(length) for each '\' of the name after its first character,
// innermost first.
template <typename Visit>
void ForEachCut(const std::string& name, Visit visit) {
  for (size_t i = name.size(); i-- > 1;) {
    if (name[i] == '\\') visit(i);
  }
}

}  // namespace

namespace {

// A put back: the kept version written over the mod's own. Within a change
// that can go back, the mod's own bytes are kept until the commit and the
// journal told where, before they are overwritten. False when the mod's
// version had to stay.
bool PutBack(const Workspace& workspace, const KeptCopy& copy, const char* path, size_t folderLength) {
  ChangeJournal* journal = workspace.journal;
  if (journal) {
    if (FileExists(path)) {
      uint32_t own;
      if (!KeepCopyUntilCommitted(workspace.kept, path, &own) ||
          !NoteChange(journal, kStepReplaced, path, own, true)) {
        return false;
      }
    } else if (!NoteChange(journal, kStepCreated, path)) {
      return false;
    }
  }
  MadeListeners listeners;
  listeners.temporary = NoteTemporary;
  listeners.folder = NoteFolderMade;
  listeners.context = journal;
  return PutBackKeptCopy(*workspace.kept, copy, path, folderLength, listeners);
}

}  // namespace

bool RemoveCurrent(const Workspace& workspace, std::vector<std::string>* stayed) {
  ModRegistry& registry = *workspace.registry;
  KeptVersions* kept = workspace.kept;
  ChangeJournal* journal = workspace.journal;
  if (stayed) stayed->clear();
  if (!registry.Current()) return false;
  size_t folderLength = strlen(workspace.dataFolder);
  // Every path below is built on the folder: one that leaves no room in
  // the buffer refuses the removal, with the entry kept.
  if (folderLength >= kPathCapacity) return false;
  RemovalPlan plan;
  if (!PlanRemoval(workspace, &plan)) return false;

  // The folders the plan found to be emptied, each tried once, after the
  // last file in it: deleting only removes files, so a folder not empty
  // then was not empty before either.
  std::unordered_map<std::string, size_t> lastInFolder;
  std::unordered_map<std::string, bool> planned;
  for (const std::string& folder : plan.folders) planned[FoldedText(folder)] = true;
  for (size_t i = 0; i < plan.steps.size(); ++i) {
    if (!RemovesFolders(plan.steps[i].action)) continue;
    ForEachCut(plan.steps[i].name, [&](size_t length) {
      std::string folder = FoldedText(plan.steps[i].name.substr(0, length));
      if (planned.count(folder)) lastInFolder[folder] = i;
    });
  }

  std::vector<bool> putBack(plan.steps.size());
  std::vector<std::string> left;
  char path[kPathCapacity];
  memcpy(path, workspace.dataFolder, folderLength);
  for (size_t i = 0; i < plan.steps.size(); ++i) {
    const RemovalStep& step = plan.steps[i];
    if (step.action == kRemovalSkipTooLong || step.action == kRemovalSkipOutside) continue;
    strcpy(path + folderLength, step.name.c_str());
    if (step.sameAs >= 0) {
      putBack[i] = putBack[static_cast<size_t>(step.sameAs)];
    } else if (step.action == kRemovalDelete) {
      // Within a change that can go back, a deletion waits for the commit.
      if (journal) {
        NoteChange(journal, kStepDelete, path);
      } else if (!RemoveFileAt(path) && FileExists(path)) {
        left.push_back(path);
      }
    } else if (step.action == kRemovalPutBackVersion || step.action == kRemovalPutBackOriginal) {
      const KeptCopy& copy = kept->index.paths[static_cast<size_t>(step.keptPath)].kept[static_cast<size_t>(step.keptCopy)];
      putBack[i] = PutBack(workspace, copy, path, folderLength);
      if (!putBack[i] && FileExists(path)) left.push_back(path);
    }
    if (!RemovesFolders(step.action)) continue;
    ForEachCut(step.name, [&](size_t length) {
      auto found = lastInFolder.find(FoldedText(step.name.substr(0, length)));
      if (found == lastInFolder.end() || found->second != i) return;
      path[folderLength + length] = '\0';
      if (journal) {
        NoteChange(journal, kStepRemoveFolder, path);
      } else {
        RemoveEmptyFolder(path);
      }
    });
  }
  std::string removed = registry.Current()->name;
  registry.ForgetCurrent();
  if (!left.empty()) {
    RecordStayedFiles(registry, removed, left, workspace.dataFolder);
    // No entry is current while the index learns what stayed: the mod that
    // lists them again is one of the others now.
    registry.current = -1;
    if (stayed) {
      for (const std::string& whole : left) stayed->push_back(whole.substr(folderLength));
    }
  }
  SettleKeptVersions(kept, registry, removed.c_str(), plan, putBack);
  return true;
}
