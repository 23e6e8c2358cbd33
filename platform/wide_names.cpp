// UTF-8 names widened, for the narrowing each platform does its own way.
#include <string>

#include "platform/code_page.h"
#include "platform/wide_names.h"

long NarrowUtf8FileName(const char* utf8, char* out, size_t capacity) {
  std::string text(utf8);
  std::wstring wide;
  size_t at = 0;
  while (at < text.size()) {
    bool valid;
    uint32_t c = NextUtf8Character(text, &at, &valid);
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      // UTF-16 on Windows: a pair of surrogates.
      wide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(c));
    }
  }
  return NarrowFileName(wide.c_str(), out, capacity);
}
