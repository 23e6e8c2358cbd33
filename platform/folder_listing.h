// What a folder holds, for the code that must know whether a folder would
// be left empty, and a test for a folder standing at a path.
#pragma once

#include <string>
#include <vector>

struct FolderItem {
  std::string name;
  bool folder;
};

// The entries of the folder at `path` (with or without a trailing
// separator), without "." and "..", in no particular order. False when the
// folder cannot be read.
bool ListFolder(const char* path, std::vector<FolderItem>* items);
// True when a folder (not a file) is at the path.
bool FolderExists(const char* path);
