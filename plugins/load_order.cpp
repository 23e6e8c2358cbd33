// The load order. The master rule moves a master forward rather than its
// dependent back, so that a plugin stays where its date puts it and only
// a master dated too late changes place.
#include "plugins/load_order.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "plugins/plugin_file.h"
#include "plugins/plugin_names.h"

namespace {

bool LoadsAsMaster(const PluginFile& file) { return IsMasterFileName(file.name.c_str()); }

// The strongly connected component of each file in the graph of masters
// named (Tarjan's algorithm without recursion): two files share one when
// each reaches the other.
std::vector<size_t> Components(const std::vector<std::vector<size_t>>& masters) {
  const size_t none = static_cast<size_t>(-1);
  size_t count = masters.size(), visited = 0, components = 0;
  std::vector<size_t> index(count, none), low(count, 0), component(count, none);
  std::vector<size_t> stack;
  std::vector<std::pair<size_t, size_t>> calls;
  for (size_t root = 0; root < count; ++root) {
    if (index[root] != none) continue;
    calls.push_back({root, 0});
    while (!calls.empty()) {
      size_t file = calls.back().first;
      size_t& next = calls.back().second;
      if (next == 0 && index[file] == none) {
        index[file] = low[file] = visited++;
        stack.push_back(file);
      }
      if (next < masters[file].size()) {
        size_t m = masters[file][next++];
        if (index[m] == none) {
          calls.push_back({m, 0});
        } else if (component[m] == none) {
          low[file] = std::min(low[file], index[m]);
        }
        continue;
      }
      if (low[file] == index[file]) {
        size_t member;
        do {
          member = stack.back();
          stack.pop_back();
          component[member] = components;
        } while (member != file);
        ++components;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[file]);
    }
  }
  return component;
}

// For each active .esm, the active .esm files it names, in its header's
// order. Masters that name each other (through others, too) cannot all
// come first: between them the dates decide, so those names are left out.
std::vector<std::vector<size_t>> ActiveMasters(const std::vector<PluginFile>& files) {
  std::unordered_map<std::string, size_t> byName;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].active && LoadsAsMaster(files[i])) byName.emplace(FoldedText(files[i].name), i);
  }
  std::vector<std::vector<size_t>> masters(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i].active || !LoadsAsMaster(files[i])) continue;
    for (const PluginMaster& master : files[i].header.masters) {
      auto found = byName.find(FoldedText(master.name));
      if (found != byName.end() && found->second != i) masters[i].push_back(found->second);
    }
  }
  std::vector<size_t> component = Components(masters);
  std::vector<std::vector<size_t>> acyclic(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t m : masters[i]) {
      if (component[m] != component[i]) acyclic[i].push_back(m);
    }
  }
  return acyclic;
}

}  // namespace

std::vector<size_t> TimeOrder(const std::vector<PluginFile>& files) {
  std::vector<size_t> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const PluginFile& x = files[a];
    const PluginFile& y = files[b];
    if (LoadsAsMaster(x) != LoadsAsMaster(y)) return LoadsAsMaster(x);
    if (x.stamp.modified != y.stamp.modified) return x.stamp.modified < y.stamp.modified;
    return NameLoadsBefore(x.name.c_str(), y.name.c_str());
  });
  return order;
}

MasterLinks LinkMasters(const std::vector<PluginFile>& files) { return MasterLinks{ActiveMasters(files)}; }

std::vector<size_t> WithMastersFirst(const std::vector<PluginFile>& files, const std::vector<size_t>& sequence) {
  return WithMastersFirst(LinkMasters(files), sequence);
}

std::vector<size_t> WithMastersFirst(const MasterLinks& links, const std::vector<size_t>& sequence) {
  const std::vector<std::vector<size_t>>& masters = links.masters;
  // 0: not yet placed, 1: being placed (a master that names its own
  // dependent is not followed round), 2: placed.
  std::vector<char> state(masters.size(), 0);
  std::vector<size_t> order;
  order.reserve(sequence.size());
  // Depth first without recursion: a chain of masters may be long.
  std::vector<std::pair<size_t, size_t>> stack;
  for (size_t start : sequence) {
    if (state[start] != 0) continue;
    stack.push_back({start, 0});
    state[start] = 1;
    while (!stack.empty()) {
      size_t file = stack.back().first;
      size_t& next = stack.back().second;
      if (next < masters[file].size()) {
        size_t master = masters[file][next++];
        if (state[master] == 0) {
          state[master] = 1;
          stack.push_back({master, 0});
        }
        continue;
      }
      state[file] = 2;
      order.push_back(file);
      stack.pop_back();
    }
  }
  return order;
}

std::vector<size_t> LoadOrder(const std::vector<PluginFile>& files) { return WithMastersFirst(files, TimeOrder(files)); }

void SortIntoLoadOrder(std::vector<PluginFile>* files) {
  std::vector<size_t> order = LoadOrder(*files);
  std::vector<PluginFile> sorted;
  sorted.reserve(files->size());
  for (size_t i : order) sorted.push_back(std::move((*files)[i]));
  files->swap(sorted);
}

bool MasterLoadsLate(const std::vector<PluginFile>& files, const std::vector<size_t>& sequence, size_t* dependent,
                     size_t* master) {
  std::vector<std::vector<size_t>> masters = ActiveMasters(files);
  std::vector<size_t> position(files.size(), 0);
  for (size_t i = 0; i < sequence.size(); ++i) position[sequence[i]] = i;
  for (size_t file : sequence) {
    for (size_t m : masters[file]) {
      if (position[m] > position[file]) {
        *dependent = file;
        *master = m;
        return true;
      }
    }
  }
  return false;
}
