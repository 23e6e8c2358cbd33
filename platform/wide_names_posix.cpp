// Wide file names as UTF-8, the byte form of names on POSIX file systems.
#include "platform/wide_names.h"

#include <cstdint>
#include <cstring>
#include <locale.h>

// Encodes wide names as UTF-8 one character at a time, and switches the calling thread to a UTF-8
// locale and back. The scope carries the new and the earlier locale from EnterUtf8Names to
// LeaveUtf8Names, so both calls belong on the same thread.
long NarrowFileName(const wchar_t* wide, char* out, size_t capacity) {
  size_t length = 0;
  bool representable = true;
  for (const wchar_t* w = wide; *w; ++w) {
    // Where wchar_t is signed, a negative value becomes a huge one and ends in the last branch,
    // not among the ASCII characters.
    uint32_t c = static_cast<uint32_t>(*w);
    unsigned char bytes[4];
    size_t count;
    if (c < 0x80) {
      bytes[0] = static_cast<unsigned char>(c);
      count = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      count = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      bytes[0] = '?';  // a lone surrogate names no character
      count = 1;
      representable = false;
    } else if (c < 0x10000) {
      // U+20AC, for example, becomes E2 82 AC: its top 4 bits, then two groups of 6.
      bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      count = 3;
    } else if (c < 0x110000) {
      bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      count = 4;
    } else {
      bytes[0] = '?';
      count = 1;
      representable = false;
    }
    // A character is copied whole or not at all, with a byte kept for the NUL. The length grows
    // either way, so the result tells the size needed.
    if (length + count < capacity) memcpy(out + length, bytes, count);
    length += count;
  }
  if (capacity > 0) out[length < capacity ? length : capacity - 1] = '\0';
  // A result cut to fit must not end inside a character: drop a partial one.
  if (length >= capacity && capacity > 0) {
    size_t end = strlen(out);
    while (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0xC0) == 0x80) --end;
    if (end > 0 && static_cast<unsigned char>(out[end - 1]) >= 0xC0) --end;
    out[end] = '\0';
  }
  return representable ? static_cast<long>(length) : -1;
}

void EnterUtf8Names(NameEncodingScope* scope) {
  locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  // With no such locale the scope's made stays null, and LeaveUtf8Names then does nothing.
  if (!made) return;
  scope->made = made;
  scope->previous = uselocale(made);
}

void LeaveUtf8Names(NameEncodingScope* scope) {
  if (!scope->made) return;
  // The earlier locale goes back first, because a locale still in use must not be freed.
  uselocale(static_cast<locale_t>(scope->previous));
  freelocale(static_cast<locale_t>(scope->made));
  scope->made = nullptr;
}
