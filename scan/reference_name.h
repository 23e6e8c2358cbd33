// The names a game file holds, found without parsing it: the run of name
// bytes that ends at a known extension. A name lives in the caller's buffer
// of kPathCapacity bytes, which later holds it with its folder.
#pragma once

#include <cstddef>

#include "platform/paths.h"

// Printable ASCII up to '}' except '"', ',', '/' and '|'.
inline bool IsNameByte(unsigned char c) {
  return c >= 0x20 && c <= 0x7D && c != '"' && c != ',' && c != '/' && c != '|';
}

// Cuts out the name that ends at the extension whose '.' is bytes[dot]:
// the run of name bytes before it, then the four bytes from the '.' on
// (fewer when a NUL or the end of the block comes first). Nothing outside
// bytes[0, length) is read. False, with an empty name, when the name would
// not fit the buffer; the caller skips such a match.
bool ExtractReferenceName(const unsigned char* bytes, size_t length, size_t dot, char* name);
