// ASCII case folding, the one rule by which names match on every platform:
// A-Z fold onto a-z and every other byte compares as it is, as the Windows
// runtime's _stricmp and _strnicmp do. No locale.
#pragma once

#include <cstddef>
#include <string>

inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool EqualsNoCase(const char* a, const char* b);
bool EqualsNoCaseN(const char* a, const char* b, size_t n);
int CompareNoCase(const char* a, const char* b);

// The text with every byte folded: the key under which names that differ
// only in ASCII case meet.
std::string FoldedText(const std::string& text);
