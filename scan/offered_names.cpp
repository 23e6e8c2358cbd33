// The open-addressing hash set of the names one scan has offered.
#include "scan/offered_names.h"

#include <cstring>

namespace {

uint32_t Hash(const char* name, size_t length) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
  return hash;
}

void Place(OfferedNames* names, uint32_t hash, uint32_t slotValue) {
  size_t mask = names->slots.size() - 1;
  size_t i = hash & mask;
  while (names->slots[i] != 0) i = (i + 1) & mask;
  names->slots[i] = slotValue;
  names->hashes[i] = hash;
}

void Grow(OfferedNames* names) {
  std::vector<uint32_t> slots, hashes;
  slots.swap(names->slots);
  hashes.swap(names->hashes);
  size_t size = slots.empty() ? 1024 : slots.size() * 2;
  names->slots.assign(size, 0);
  names->hashes.assign(size, 0);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) Place(names, hashes[i], slots[i]);
  }
}

}  // namespace

bool FirstOffer(OfferedNames* names, const char* name, size_t length) {
  if ((names->used + 1) * 2 > names->slots.size()) Grow(names);
  uint32_t hash = Hash(name, length);
  size_t mask = names->slots.size() - 1;
  for (size_t i = hash & mask; names->slots[i] != 0; i = (i + 1) & mask) {
    if (names->hashes[i] != hash) continue;
    const char* known = names->text.data() + names->slots[i] - 1;
    if (strncmp(known, name, length) == 0 && known[length] == '\0') return false;
  }
  // The text stays far below 4 GB: a scan's names come from one file of
  // less than 2 GB, each offered once.
  uint32_t offset = static_cast<uint32_t>(names->text.size());
  names->text.insert(names->text.end(), name, name + length);
  names->text.push_back('\0');
  Place(names, hash, offset + 1);
  ++names->used;
  return true;
}
