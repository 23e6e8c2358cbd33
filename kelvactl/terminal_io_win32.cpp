// Whether a stream is a console, on Windows.
#include <io.h>

#include "kelvactl/terminal_io.h"

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }
