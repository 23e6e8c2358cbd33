// Wide file names in the ANSI code page, the one the "A" file functions take.
#include <windows.h>

#include "platform/wide_names.h"

long NarrowFileName(const wchar_t* wide, char* out, size_t capacity) {
  BOOL defaulted = FALSE;
  // No best fit: a character shown as a look-alike would name another file.
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &defaulted);
  if (length <= 0) {
    if (capacity > 0) out[0] = '\0';
    return -1;
  }
  --length;  // without the NUL
  if (capacity > 0) {
    if (static_cast<size_t>(length) < capacity) {
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, out, static_cast<int>(capacity), nullptr, nullptr);
    } else {
      out[0] = '\0';
    }
  }
  return defaulted ? -1 : length;
}

void EnterUtf8Names(NameEncodingScope*) {}
void LeaveUtf8Names(NameEncodingScope*) {}
