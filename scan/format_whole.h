// A text made from a name goes whole into its buffer or not at all: a cut
// name would be recorded or shown wrongly.
#pragma once

#include <cstddef>

// snprintf of `format` with its one "%s" taken by `value`; false when the
// result would not fit `capacity` bytes with its NUL.
bool FormatWhole(char* text, size_t capacity, const char* format, const char* value);
