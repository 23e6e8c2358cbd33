// The one pass of a plugin or master scan over its file: every byte
// position at which four bytes of the file remain, in order, with percent
// kept at the value of a position the pass has reached.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jobs/background_job.h"

// The bytes a pass keeps in front of its next position when its buffer
// slides on; a buffer must be larger than this.
const size_t kScanBufferKeep = 256 + 3;

// Opens the file for a pass read through a buffer of its own: `size`, the
// stream and the buffer are set. False, holding nothing, when the file
// cannot be opened for binary reading, its length cannot be taken (or its
// plus one does not fit the size) or the buffer cannot be had.
bool OpenScanFile(const char* path, ScanJob* job);
void CloseScanFile(ScanJob* job);

// (position / (size - 4)) * 100 in double precision, truncated.
int32_t ScanPercent(int64_t position, int32_t size);

// Called for each position that holds a '.'. bytes[0, length) is a window
// of the file that holds at least the 255 bytes before the '.' (or every
// byte before it) and the three after it.
typedef void (*DotVisitor)(const unsigned char* bytes, size_t length, size_t dot, void* context);

// Visits the positions 0 to length-4 that hold a '.', in order. percent is
// stored at least once every 64 KiB of positions, and at the end the value
// of the last position, as a pass that stored it at every position would
// leave it.
void ScanPositions(const ScanJob* job, DotVisitor visit, void* context);
