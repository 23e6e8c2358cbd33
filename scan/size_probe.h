// The size a scan records for a file it finds: its length plus one, so that
// an empty file still counts as found; 0 for a file that is not there.
#pragma once

#include <cstdint>
#include <cstdio>

// The file's length plus one, or 0 when it cannot be opened for binary
// reading or its length cannot be taken (or would not fit the size).
int32_t ProbeFileSize(const char* path);

// The same for an open stream, which is closed.
int32_t ProbeStreamSize(FILE* stream);
