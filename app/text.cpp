// The byte-string helpers every subsystem shares.
#include "app/text.h"

#include <cstdio>
#include <cstring>

bool EnsureTrailingBackslash(char* path, size_t capacity) {
  size_t length = strlen(path);
  if (length == 0) return false;
  if (path[length - 1] == '\\') return true;
  // Two more bytes are needed, the backslash and the NUL: in a 256-byte buffer a 254-byte path
  // still fits, a 255-byte one does not.
  if (length + 2 > capacity) return false;
  path[length] = '\\';
  path[length + 1] = '\0';
  return true;
}

bool CopyText(char* out, size_t capacity, const char* text) {
  size_t length = strlen(text);
  if (length + 1 > capacity) return false;
  // The length was measured first, so the one copy includes the NUL.
  memcpy(out, text, length + 1);
  return true;
}

void FormatSizeText(uint32_t totalSize, char* out, size_t capacity) {
  double value = static_cast<double>(totalSize);
  if (value < 102400.0) {
    // The value is below 102400 here, so it fits an int.
    snprintf(out, capacity, "%d Bytes", static_cast<int>(totalSize));
  } else if (value < 10485760.0) {
    // Starts at 102400, shown as "100.00 KB"; 10485759 rounds up to "10240.00 KB".
    snprintf(out, capacity, "%.2f KB", value / 1024.0);
  } else {
    snprintf(out, capacity, "%.2f MB", value / 1048576.0);
  }
}
