// The byte-string helpers every floor above the platform shares.
#include "platform/text.h"

#include <cstring>

// Both helpers measure the whole result, NUL included, before writing the first byte, so a refused
// call leaves the buffer as it was.
bool EnsureTrailingBackslash(char* path, size_t capacity) {
  size_t length = strlen(path);
  if (length == 0) return false;
  if (path[length - 1] == '\\') return true;
  if (length + 2 > capacity) return false;
  path[length] = '\\';
  path[length + 1] = '\0';
  return true;
}

bool CopyText(char* out, size_t capacity, const char* text) {
  size_t length = strlen(text);
  if (length + 1 > capacity) return false;
  memcpy(out, text, length + 1);
  return true;
}
