// What every path and recorded file name is held in, and what separates
// its components: the rules the platform and every subsystem above it share.
#pragma once

#include <cstddef>

// The byte buffer of a path or a recorded name below the Data Files folder:
// 255 bytes and the NUL. A path that does not fit is refused, never cut.
const size_t kPathCapacity = 256;

// Both '\' and '/' separate components: names recorded on Windows use '\',
// and an archive or a POSIX caller may give '/'.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
