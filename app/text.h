// Small byte-string helpers shared by every subsystem.
#pragma once

#include <cstddef>
#include <cstdint>

// Appends '\' and a NUL when the path's last byte is not '\'. Returns false,
// changing nothing, when the path is empty or the buffer of `capacity` bytes
// has no room for one more byte.
bool EnsureTrailingBackslash(char* path, size_t capacity);

// ASCII-only case folding, as the runtime's _stricmp and _strnicmp do: A-Z
// fold onto a-z, every other byte compares as it is. No locale.
inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
bool EqualsNoCase(const char* a, const char* b);
bool EqualsNoCaseN(const char* a, const char* b, size_t n);
int CompareNoCase(const char* a, const char* b);

// Copies `text` into `out` of `capacity` bytes when it fits whole; false,
// with `out` untouched, when it does not. Names are never cut silently.
bool CopyText(char* out, size_t capacity, const char* text);

// The size display's text for a byte total: "%d Bytes", "%.2f KB" or
// "%.2f MB", chosen and divided in double precision.
void FormatSizeText(uint32_t totalSize, char* out, size_t capacity);
