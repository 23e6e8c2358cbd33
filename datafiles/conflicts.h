// The files more than one entry lists, in install order, with whose
// version is on disk as far as the store knows.
#pragma once

#include <string>
#include <vector>

struct KeptVersions;
struct ModRegistry;

struct Conflict {
  std::string path;                  // as the first entry listing it spells it
  std::vector<std::string> entries;  // every entry that lists it, in install order
  std::vector<std::string> onDisk;   // whose version is there; empty when unknown
};

// In order of the folded path. Reads nothing from the disk.
std::vector<Conflict> ListConflicts(const ModRegistry& registry, const KeptVersions* kept);
