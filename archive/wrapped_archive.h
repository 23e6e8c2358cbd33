// Archives whose files sit under folders of their own ("Better Lanterns/
// Meshes/..."): the folders to drop so that the files land where the game
// reads them, and whether any file does.
#pragma once

#include <string>
#include <vector>

// At most this many wrapping folders are dropped.
const int kMostWrapFolders = 3;

struct WrapFolders {
  int count = 0;
  std::string names[kMostWrapFolders];  // outermost first
};

// The folders to drop, from the names of the entries that pass the asset
// filter: while every one lies under one same top folder (compared without
// regard to case) that is neither "Data Files" nor one of the game's own
// folders, that folder goes, three times at most.
WrapFolders FindWrapFolders(const std::vector<std::string>& assetNames);
// The name without the wrapping folders, when it lies under them; the name
// itself otherwise. Points into `name`.
const char* UnwrappedName(const char* name, const WrapFolders& wrap);
// True when the name, after the Data Files prefix rule, lands at the top of
// Data Files or in one of the game's own folders.
bool LandsWhereTheGameReads(const char* name);
