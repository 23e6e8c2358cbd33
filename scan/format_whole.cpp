// Formatting a text from a name only when it fits whole.
#include "scan/format_whole.h"

#include <cstdio>

bool FormatWhole(char* text, size_t capacity, const char* format, const char* value) {
  int written = snprintf(text, capacity, format, value);
  return written > 0 && static_cast<size_t>(written) < capacity;
}
