// The case-folded name index of the registry: folded name -> the entries
// that list it, each with how many times (a mod may list a name twice, as
// 'Meshes\a.nif' recorded from both 'Meshes\a.nif' and 'Meshes/a.nif').
#include "registry/file_name_index.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ascii_case.h"

namespace {

struct Holder {
  int32_t entry;
  int32_t count;
};

// Nearly every name has one holder, so it is kept inline.
struct Holders {
  Holder first{-1, 0};
  std::vector<Holder> more;
};

Holder* Find(Holders& holders, int32_t entry) {
  if (holders.first.entry == entry) return &holders.first;
  for (Holder& holder : holders.more) {
    if (holder.entry == entry) return &holder;
  }
  return nullptr;
}

}  // namespace

struct FileNameIndex {
  std::unordered_map<std::string, Holders> names;
};

FileNameIndex* CreateFileNameIndex() { return new FileNameIndex; }

void DestroyFileNameIndex(FileNameIndex* index) { delete index; }

void IndexReserve(FileNameIndex* index, size_t names) { index->names.reserve(names); }

void IndexAddName(FileNameIndex* index, const char* name, int32_t entry) {
  Holders& holders = index->names[FoldedText(name)];
  if (Holder* holder = Find(holders, entry)) {
    ++holder->count;
  } else if (holders.first.count == 0) {
    holders.first = Holder{entry, 1};
  } else {
    holders.more.push_back(Holder{entry, 1});
  }
}

void IndexRemoveName(FileNameIndex* index, const char* name, int32_t entry) {
  auto found = index->names.find(FoldedText(name));
  if (found == index->names.end()) return;
  Holders& holders = found->second;
  Holder* holder = Find(holders, entry);
  if (!holder || --holder->count > 0) return;
  if (holder == &holders.first) {
    if (holders.more.empty()) {
      index->names.erase(found);
      return;
    }
    holders.first = holders.more.back();
    holders.more.pop_back();
  } else {
    *holder = holders.more.back();
    holders.more.pop_back();
  }
}

void IndexMoveName(FileNameIndex* index, const char* name, int32_t from, int32_t to) {
  auto found = index->names.find(FoldedText(name));
  if (found == index->names.end()) return;
  // A name listed twice by the moved entry is met twice; the first visit
  // has already moved it.
  if (Holder* holder = Find(found->second, from)) holder->entry = to;
}

bool IndexAnyHolder(const FileNameIndex* index, const char* name, bool (*visit)(void* context, int32_t entry),
                    void* context) {
  if (!index) return false;
  auto found = index->names.find(FoldedText(name));
  if (found == index->names.end()) return false;
  const Holders& holders = found->second;
  if (holders.first.count > 0 && visit(context, holders.first.entry)) return true;
  for (const Holder& holder : holders.more) {
    if (visit(context, holder.entry)) return true;
  }
  return false;
}
