// The order the game loads its plugins in: every .esm before every .esp,
// each group by modification time, oldest first (equal times by name), and
// an active .esm that another active .esm names as a master before it,
// whatever the dates.
#pragma once

#include <cstddef>
#include <vector>

struct PluginFile;

// The order the times alone give: masters, then the rest, each group by
// time and name. Indices into `files`.
std::vector<size_t> TimeOrder(const std::vector<PluginFile>& files);
// The order the game loads `sequence` in (every .esm of it before every
// .esp): each active .esm comes after the active .esm files it names as
// masters, which are pulled forward to just before the first file that
// names them; every other file keeps its place.
std::vector<size_t> WithMastersFirst(const std::vector<PluginFile>& files, const std::vector<size_t>& sequence);
// The active .esm files each active .esm names (by index), found once for
// callers that try many sequences over the same files.
struct MasterLinks {
  std::vector<std::vector<size_t>> masters;
};
MasterLinks LinkMasters(const std::vector<PluginFile>& files);
std::vector<size_t> WithMastersFirst(const MasterLinks& links, const std::vector<size_t>& sequence);
// WithMastersFirst(TimeOrder(files)).
std::vector<size_t> LoadOrder(const std::vector<PluginFile>& files);
// Puts the files into LoadOrder.
void SortIntoLoadOrder(std::vector<PluginFile>* files);

// The first pair in `sequence` of an active .esm and an active .esm master
// it names that comes after it; false when there is none.
bool MasterLoadsLate(const std::vector<PluginFile>& files, const std::vector<size_t>& sequence, size_t* dependent,
                     size_t* master);
