// Where bytes go as they come out of something that streams them (an
// archive's entry, a piece held by a reader ahead): a function taking each
// piece in order, so that the giver never needs the whole at once.
#pragma once

#include <cstddef>

struct ByteSink {
  // Takes the next `length` bytes; false when it will take no more (a write
  // failed, the bytes are no longer wanted), which ends the giving.
  bool (*take)(void* context, const unsigned char* bytes, size_t length);
  void* context;
};
