// Small byte-string helpers shared by every floor above the platform.
#pragma once

#include <cstddef>

// EqualsNoCase and the other case-blind comparisons sit beside these: the
// file system matches names on disk by the same rule.
#include "platform/ascii_case.h"

// Appends '\' and a NUL when the path's last byte is not '\'. Returns false,
// changing nothing, when the path is empty or the buffer of `capacity` bytes
// has no room for one more byte.
bool EnsureTrailingBackslash(char* path, size_t capacity);

// Copies `text` into `out` of `capacity` bytes when it fits whole; false,
// with `out` untouched, when it does not. Names are never cut silently.
bool CopyText(char* out, size_t capacity, const char* text);
