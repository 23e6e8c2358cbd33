// The one pass of a plugin or master scan over its file: every byte
// position at which four bytes of the file remain, in order, with percent
// kept at the value of a position the pass has reached.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/paths.h"
#include "scan/dot_finder.h"
#include "scan/scan_job.h"

// The bytes a pass keeps in front of its next position when its buffer
// slides on: the most a name may take before its '.', and the three bytes
// after it. A buffer must be larger than this.
const size_t kScanBufferKeep = kPathCapacity + 3;

// Opens the file for a pass read through a buffer of its own: `size`, the
// stream and the buffer are set. False, holding nothing, when the file
// cannot be opened for binary reading, its length cannot be taken (or its
// plus one does not fit the size) or the buffer cannot be had.
bool OpenScanFile(const char* path, ScanJob* job);
void CloseScanFile(ScanJob* job);

// The pass's read of one piece, fread unless a test puts in another to see
// a read error in the middle of a file; null puts fread back.
typedef size_t (*ScanReadFunction)(void* into, size_t size, size_t count, FILE* stream);
void SetScanReadForTests(ScanReadFunction read);

// (position / (size - 4)) * 100 in double precision, truncated.
int32_t ScanPercent(int64_t position, int32_t size);

// Visits, in order, the positions 0 to length-4 that hold a '.' followed by
// one of `letters` (lower case; either case matches), the first letters of
// the extensions wanted: a position the visitor would reject at once is
// passed over. The visitor sees a window bytes[0, length) of the file that
// holds at least the kPathCapacity bytes before the '.' (or every byte before it) and
// the three after it. percent is stored at least once every 64 KiB of
// positions, and at the end the value of the last position, as a pass that
// stored it at every position would leave it. False when a read failed (or
// the file ended early) before the last byte: the positions past it are
// not visited and percent stays where the pass got to.
bool ScanPositions(ScanJob* job, const char* letters, DotVisitor visit, void* context);
