// Whether a stream is a terminal, asked of each platform in its own way.
#pragma once

#include <cstdio>

// True when the stream is attached to a terminal (a console on Windows).
bool IsTerminal(FILE* stream);
