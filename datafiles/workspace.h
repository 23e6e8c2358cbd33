// What a command that reads or changes the Data Files folder works on: the
// record, the store of kept versions beside it, and the folder itself. The
// front ends build one from their own state; nothing below them holds one.
#pragma once

struct KeptVersions;
struct ModRegistry;

struct Workspace {
  ModRegistry* registry = nullptr;
  // Null when there is no store: a replaced file is then replaced for good.
  KeptVersions* kept = nullptr;
  // The Data Files folder, ending in '\'.
  const char* dataFolder = "";
};
