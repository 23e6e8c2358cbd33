// The one pass of a plugin or master scan over its file: every byte
// position at which four bytes of the file remain, in order, with percent
// kept at the value of a position the pass has reached.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jobs/background_job.h"
#include "scan/dot_finder.h"

// The bytes a pass keeps in front of its next position when its buffer
// slides on; a buffer must be larger than this.
const size_t kScanBufferKeep = 256 + 3;

// Opens the file for a pass read through a buffer of its own: `size`, the
// stream and the buffer are set. False, holding nothing, when the file
// cannot be opened for binary reading, its length cannot be taken (or its
// plus one does not fit the size) or the buffer cannot be had.
bool OpenScanFile(const char* path, ScanJob* job);
void CloseScanFile(ScanJob* job);

// A text made from a name goes whole into its buffer or not at all: a cut
// name would be recorded or shown wrongly.
bool FormatWhole(char* text, size_t capacity, const char* format, const char* value);

// The start of a plugin or master scan, on the user-interface thread: the
// file opened for its pass, the entry `entryName` added and made current,
// `recordedName` offered to it and the file's size counted whether or not
// that was accepted, then the job run under `title`. False, with nothing
// changed, when the file cannot be opened or the entry name is taken.
bool RunScanJob(const char* path, const char* entryName, const char* recordedName, const char* title,
                ThreadEntry worker);

// (position / (size - 4)) * 100 in double precision, truncated.
int32_t ScanPercent(int64_t position, int32_t size);

// Visits, in order, the positions 0 to length-4 that hold a '.' followed by
// one of `letters` (lower case; either case matches), the first letters of
// the extensions wanted: a position the visitor would reject at once is
// passed over. The visitor sees a window bytes[0, length) of the file that
// holds at least the 256 bytes before the '.' (or every byte before it) and
// the three after it. percent is stored at least once every 64 KiB of
// positions, and at the end the value of the last position, as a pass that
// stored it at every position would leave it.
void ScanPositions(const ScanJob* job, const char* letters, DotVisitor visit, void* context);
