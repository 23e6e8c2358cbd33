// The growable NUL-terminated byte string of the file dialogs.
#include "ui/text_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {
const int32_t kInitialBlock = 16;
}

TextBuffer::TextBuffer() : blockSize(kInitialBlock), data(static_cast<char*>(malloc(kInitialBlock))) {
  // Without even 16 bytes there is no buffer at all; keep the invariant
  // with a static empty string that is never written or freed.
  if (!data) {
    static char empty[1] = "";
    data = empty;
    blockSize = 1;
    return;
  }
  data[0] = '\0';
}

TextBuffer::~TextBuffer() {
  if (blockSize > 1) free(data);
}

int32_t TextBuffer::Length() const { return static_cast<int32_t>(strlen(data)); }

bool TextBuffer::Resize(int32_t size) {
  if (size < 2) return false;
  char* block = static_cast<char*>(malloc(static_cast<size_t>(size)));
  if (!block) return false;
  int32_t keep = Length();
  if (keep > size - 1) keep = size - 1;
  memcpy(block, data, static_cast<size_t>(keep));
  block[keep] = '\0';
  if (blockSize > 1) free(data);
  data = block;
  blockSize = size;
  return true;
}

TextBuffer& TextBuffer::Assign(const char* text) {
  size_t length = strlen(text);
  if (length >= static_cast<size_t>(blockSize)) {
    if (length > INT32_MAX - 1) return *this;
    // The old content is not wanted, so the new block is taken fresh
    // instead of through Resize. A text inside our own block is always
    // shorter than the block, so it never reaches here.
    char* block = static_cast<char*>(malloc(length + 1));
    if (!block) return *this;
    if (blockSize > 1) free(data);
    data = block;
    blockSize = static_cast<int32_t>(length + 1);
  }
  memmove(data, text, length + 1);
  return *this;
}

TextBuffer& TextBuffer::Append(const char* text) {
  size_t added = strlen(text);
  size_t length = static_cast<size_t>(Length());
  if (length + added >= static_cast<size_t>(blockSize)) {
    if (length + added > INT32_MAX - 1) return *this;
    // Appending our own content: find it again in the new block.
    bool own = text >= data && text < data + blockSize;
    size_t offset = own ? static_cast<size_t>(text - data) : 0;
    if (!Resize(static_cast<int32_t>(length + added + 1))) return *this;
    if (own) text = data + offset;
  }
  memmove(data + length, text, added);
  data[length + added] = '\0';
  return *this;
}

TextBuffer& TextBuffer::AppendChar(char c) {
  int32_t length = Length();
  if (length + 1 >= blockSize && (length > INT32_MAX - 2 || !Resize(length + 2))) return *this;
  data[length] = c;
  data[length + 1] = '\0';
  return *this;
}
