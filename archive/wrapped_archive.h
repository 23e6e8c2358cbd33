// Archives whose files sit under folders of their own ("Better Lanterns/
// Meshes/..."): the folders to drop so that the files land where the game
// reads them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// At most this many wrapping folders are dropped.
const int kMostWrapFolders = 3;

struct WrapFolders {
  int count = 0;
  std::string names[kMostWrapFolders];  // outermost first
};

// The folders to drop, from the names of the entries that look like files
// for the game (LooksLikeGameFile): while every one lies under one same top
// folder (compared without regard to case) that is neither "Data Files" nor
// one of the game's own folders, that folder goes, three times at most.
WrapFolders FindWrapFolders(const std::vector<std::string>& gameFileNames);
// The name without the wrapping folders, when it lies under them; the name
// itself otherwise. Points into `name`.
const char* UnwrappedName(const char* name, const WrapFolders& wrap);
// The length of the name's first component when a separator follows it; 0
// for a name with no folder, or whose first component could not be a
// folder of the archive's own (empty, "." or "..", or a drive).
size_t TopFolderLength(const char* name);
// The name after `folder` and its separator, or null when it does not lie
// under that folder (compared without regard to case).
const char* BelowFolder(const char* name, const std::string& folder);
