// The code page of names on Windows: the system's ANSI code page, which
// the "A" functions take.
#include <windows.h>

#include "platform/code_page.h"

unsigned NameCodePage() { return GetACP(); }

bool ChooseNameCodePage(unsigned codePage) { return codePage == GetACP(); }
