// The case-folded name index of the registry: folded name -> the entries
// that list it, each with how many times (a mod may list a name twice, as
// 'Meshes\a.nif' recorded from both 'Meshes\a.nif' and 'Meshes/a.nif').
// An open-addressed table (linear probing, deletion by shifting back) whose
// keys are folded copies in one growing block, so that building it for a
// registry of a few hundred thousand names costs three allocations rather
// than two per name, and destroying it costs three frees.
#include "registry/file_name_index.h"

#include <cstring>
#include <vector>

#include "platform/ascii_case.h"

namespace {

struct Holder {
  int32_t entry;
  int32_t count;
};

// Nearly every name has one holder, so it is kept in the slot; further
// holders go to a list of their own.
struct Slot {
  uint32_t hash;
  uint32_t key;  // offset of the folded name in the key block; kEmpty: a free slot
  Holder first;
  int32_t more;  // index in `moreLists`, or -1
};

const uint32_t kEmpty = ~uint32_t{0};

// FNV-1a over the folded bytes.
uint32_t FoldedHash(const char* name, size_t* length) {
  uint32_t hash = 2166136261u;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  size_t n = 0;
  for (; p[n]; ++n) hash = (hash ^ FoldAscii(p[n])) * 16777619u;
  *length = n;
  return hash;
}

}  // namespace

struct FileNameIndex {
  std::vector<Slot> slots;  // a power of two in size, at most half full
  size_t used = 0;
  std::vector<char> keys;  // folded names, each ended by a 0; a removed name's bytes stay
  std::vector<std::vector<Holder>> moreLists;
};

namespace {

size_t Mask(const FileNameIndex* index) { return index->slots.size() - 1; }

bool SameKey(const FileNameIndex* index, const Slot& slot, uint32_t hash, const char* name, size_t length) {
  if (slot.hash != hash) return false;
  const char* key = index->keys.data() + slot.key;
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(key[i]) != FoldAscii(static_cast<unsigned char>(name[i]))) return false;
  }
  return key[length] == 0;
}

// The slot holding `name`, or the free slot where it would go.
size_t Probe(const FileNameIndex* index, uint32_t hash, const char* name, size_t length) {
  size_t mask = Mask(index);
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = index->slots[at];
    if (slot.key == kEmpty || SameKey(index, slot, hash, name, length)) return at;
  }
}

void Resize(FileNameIndex* index, size_t slotCount) {
  std::vector<Slot> old;
  old.swap(index->slots);
  index->slots.assign(slotCount, Slot{0, kEmpty, Holder{-1, 0}, -1});
  size_t mask = slotCount - 1;
  for (const Slot& slot : old) {
    if (slot.key == kEmpty) continue;
    size_t at = slot.hash & mask;
    while (index->slots[at].key != kEmpty) at = (at + 1) & mask;
    index->slots[at] = slot;
  }
}

// Room for `names` names at most half full.
void Reserve(FileNameIndex* index, size_t names) {
  size_t wanted = 16;
  while (wanted < names * 2) wanted *= 2;
  if (wanted > index->slots.size()) Resize(index, wanted);
}

const Slot* FindSlot(const FileNameIndex* index, const char* name) {
  if (index->used == 0) return nullptr;
  size_t length;
  uint32_t hash = FoldedHash(name, &length);
  const Slot& slot = index->slots[Probe(index, hash, name, length)];
  return slot.key == kEmpty ? nullptr : &slot;
}

Holder* Find(FileNameIndex* index, Slot& slot, int32_t entry) {
  if (slot.first.count > 0 && slot.first.entry == entry) return &slot.first;
  if (slot.more < 0) return nullptr;
  for (Holder& holder : index->moreLists[static_cast<size_t>(slot.more)]) {
    if (holder.entry == entry) return &holder;
  }
  return nullptr;
}

// Frees the slot at `at`, moving back the slots after it that would no
// longer be found past the gap.
void EraseSlot(FileNameIndex* index, size_t at) {
  size_t mask = Mask(index);
  if (index->slots[at].more >= 0) index->moreLists[static_cast<size_t>(index->slots[at].more)].clear();
  size_t gap = at;
  for (size_t next = (gap + 1) & mask; index->slots[next].key != kEmpty; next = (next + 1) & mask) {
    size_t home = index->slots[next].hash & mask;
    // The slot may fill the gap when its home is not in (gap, next].
    if (((next - home) & mask) >= ((next - gap) & mask)) {
      index->slots[gap] = index->slots[next];
      gap = next;
    }
  }
  index->slots[gap].key = kEmpty;
  index->slots[gap].more = -1;
  index->slots[gap].first = Holder{-1, 0};
  --index->used;
}

}  // namespace

FileNameIndex* CreateFileNameIndex() {
  FileNameIndex* index = new FileNameIndex;
  Resize(index, 16);
  return index;
}

void DestroyFileNameIndex(FileNameIndex* index) { delete index; }

void IndexReserve(FileNameIndex* index, size_t names) {
  Reserve(index, names);
  // Stored names run to about 32 bytes.
  index->keys.reserve(names * 32);
}

void IndexAddName(FileNameIndex* index, const char* name, int32_t entry) {
  size_t length;
  uint32_t hash = FoldedHash(name, &length);
  size_t at = Probe(index, hash, name, length);
  if (index->slots[at].key == kEmpty) {
    if ((index->used + 1) * 2 > index->slots.size()) {
      Resize(index, index->slots.size() * 2);
      at = Probe(index, hash, name, length);
    }
    Slot& slot = index->slots[at];
    slot.hash = hash;
    slot.key = static_cast<uint32_t>(index->keys.size());
    index->keys.resize(index->keys.size() + length + 1);
    char* key = index->keys.data() + slot.key;
    for (size_t i = 0; i <= length; ++i) key[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(name[i])));
    slot.first = Holder{entry, 1};
    slot.more = -1;
    ++index->used;
    return;
  }
  Slot& slot = index->slots[at];
  if (Holder* holder = Find(index, slot, entry)) {
    ++holder->count;
  } else if (slot.first.count == 0) {
    slot.first = Holder{entry, 1};
  } else {
    if (slot.more < 0) {
      slot.more = static_cast<int32_t>(index->moreLists.size());
      index->moreLists.emplace_back();
    }
    index->moreLists[static_cast<size_t>(slot.more)].push_back(Holder{entry, 1});
  }
}

void IndexRemoveName(FileNameIndex* index, const char* name, int32_t entry) {
  const Slot* found = FindSlot(index, name);
  if (!found) return;
  size_t at = static_cast<size_t>(found - index->slots.data());
  Slot& slot = index->slots[at];
  Holder* holder = Find(index, slot, entry);
  if (!holder || --holder->count > 0) return;
  std::vector<Holder>* more = slot.more >= 0 ? &index->moreLists[static_cast<size_t>(slot.more)] : nullptr;
  if (holder == &slot.first) {
    if (!more || more->empty()) {
      EraseSlot(index, at);
      return;
    }
    slot.first = more->back();
    more->pop_back();
  } else {
    *holder = more->back();
    more->pop_back();
  }
}

void IndexMoveName(FileNameIndex* index, const char* name, int32_t from, int32_t to) {
  const Slot* found = FindSlot(index, name);
  if (!found) return;
  // A name listed twice by the moved entry is met twice; the first visit
  // has already moved it.
  Slot& slot = index->slots[static_cast<size_t>(found - index->slots.data())];
  if (Holder* holder = Find(index, slot, from)) holder->entry = to;
}

bool IndexAnyHolder(const FileNameIndex* index, const char* name, bool (*visit)(void* context, int32_t entry),
                    void* context) {
  if (!index) return false;
  const Slot* slot = FindSlot(index, name);
  if (!slot) return false;
  if (slot->first.count > 0 && visit(context, slot->first.entry)) return true;
  if (slot->more < 0) return false;
  for (const Holder& holder : index->moreLists[static_cast<size_t>(slot->more)]) {
    if (visit(context, holder.entry)) return true;
  }
  return false;
}
