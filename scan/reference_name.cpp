// Cutting a name out of a game file's bytes at the '.' of its extension.
#include "scan/reference_name.h"

#include <cstring>

bool ExtractReferenceName(const unsigned char* bytes, size_t length, size_t dot, char* name) {
  name[0] = '\0';
  if (dot >= length) return false;
  // A stem longer than this cannot fit with its extension, so the walk
  // back never needs to go further; it also keeps long runs of name bytes
  // from being walked again at every '.' inside them.
  const size_t kMaxStem = kPathCapacity - 1;
  size_t limit = dot > kMaxStem ? dot - kMaxStem : 0;
  size_t start = dot;
  while (start > limit && IsNameByte(bytes[start - 1])) --start;
  if (start == limit && limit > 0 && IsNameByte(bytes[start - 1])) return false;
  size_t tail = 0;
  while (tail < 4 && dot + tail < length && bytes[dot + tail] != 0) ++tail;
  size_t stem = dot - start;
  if (stem + tail > kPathCapacity - 1) return false;
  memcpy(name, bytes + start, stem + tail);
  name[stem + tail] = '\0';
  return true;
}
