#pragma once

#include <cstdio>

// True when the stream is attached to a terminal (a console on Windows).
bool IsTerminal(FILE* stream);
