// Wide file names in the code page names are kept in; each is UTF-8 again
// only on its way to the disk (HostPath).
#include "platform/wide_names.h"

#include <cstdint>
#include <locale.h>

#include "platform/code_page.h"

long NarrowFileName(const wchar_t* wide, char* out, size_t capacity) {
  unsigned codePage = NameCodePage();
  size_t length = 0;
  bool representable = true;
  for (const wchar_t* w = wide; *w; ++w) {
    unsigned char byte;
    if (!ByteOfCharacter(codePage, static_cast<uint32_t>(*w), &byte)) {
      byte = '?';
      representable = false;
    }
    if (length + 1 < capacity) out[length] = static_cast<char>(byte);
    ++length;
  }
  if (capacity > 0) out[length < capacity ? length : capacity - 1] = '\0';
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
