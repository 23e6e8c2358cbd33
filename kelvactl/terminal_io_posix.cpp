// Whether a stream is a terminal, on POSIX.
#include <unistd.h>

#include "kelvactl/terminal_io.h"

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) != 0; }
