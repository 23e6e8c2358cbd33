// The terminal as each platform has it: whether a stream is one, and the
// form of its text. kelvactl holds every name in the code page names are
// kept in (platform/code_page.h); a POSIX terminal and its arguments are
// UTF-8, so they are converted on the way in and out.
#pragma once

#include <cstdio>
#include <string>

// True when the stream is attached to a terminal (a console on Windows).
bool IsTerminal(FILE* stream);

// A command-line argument in the code page of names: on POSIX from UTF-8,
// false (with '?' in `out` where it failed) when it is not UTF-8 or holds
// a character the code page lacks; on Windows the argument itself.
bool ArgumentAsName(const char* argument, std::string* out);

// From here on, what the program writes on stdout and stderr (names in the
// code page, messages in ASCII) reaches the terminal as UTF-8 on POSIX;
// nothing changes on Windows.
void ShowNamesInUtf8();
