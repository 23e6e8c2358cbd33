// The names a scan has already offered to the registry, as spelt, in one
// block of memory: a scan meets the same name many times, and looking it
// up here costs far less than the registry's own checks. Only for the
// length of one scan, while the registry changes through that scan alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct OfferedNames {
  std::vector<char> text;        // the names, each NUL-terminated
  std::vector<uint32_t> slots;   // 1 + offset into text, 0 when free
  std::vector<uint32_t> hashes;  // beside each slot
  size_t used = 0;
};

// True when the name was not offered before in this scan (it is noted
// now); false for a repeat.
bool FirstOffer(OfferedNames* names, const char* name, size_t length);
