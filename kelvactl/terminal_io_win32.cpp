// The console on Windows: the arguments and the console are in the ANSI
// code page already.
#include <io.h>

#include "kelvactl/terminal_io.h"

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

bool ArgumentAsName(const char* argument, std::string* out) {
  *out = argument;
  return true;
}

void ShowNamesInUtf8() {}
