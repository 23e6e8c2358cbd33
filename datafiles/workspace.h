// What a command that reads or changes the Data Files folder works on: the
// record, the store of kept versions beside it, and the folder itself. The
// front ends build one from their own state; nothing below them holds one.
#pragma once

struct ChangeJournal;
struct KeptVersions;
struct ModRegistry;

struct Workspace {
  ModRegistry* registry = nullptr;
  // Null when there is no store: a replaced file is then replaced for good.
  KeptVersions* kept = nullptr;
  // The Data Files folder, ending in '\'.
  const char* dataFolder = "";
  // The journal of the change this command makes (settings/change_journal.h):
  // every file and folder it makes or replaces is noted there first, and a
  // removal's deletions wait in it for the commit. Null: changes are made
  // at once and for good.
  ChangeJournal* journal = nullptr;
};
