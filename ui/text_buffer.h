// A growable NUL-terminated byte string that grows to exactly the size a
// change needs, never more: the file dialogs' filter, folder and result.
#pragma once

#include <cstdint>

struct TextBuffer {
  int32_t blockSize;  // bytes owned, the terminating NUL included
  char* data;         // always a NUL-terminated string

  TextBuffer();
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  int32_t Length() const;
  char* Data() { return data; }
  const char* Data() const { return data; }
  // Callers keep `index` below blockSize.
  char* At(int32_t index) { return data + index; }

  // Moves the content into a block of exactly `size` bytes, cutting it to
  // size - 1 bytes when it is longer. False, changing nothing, below 2 or
  // when no memory can be had.
  bool Resize(int32_t size);
  // When no memory can be had for the grown content, these leave the
  // content as it was.
  TextBuffer& Assign(const char* text);
  TextBuffer& Append(const char* text);
  TextBuffer& AppendChar(char c);
};
