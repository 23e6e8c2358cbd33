// The one pass of a plugin or master scan over its file.
// The pass looks only at the positions that hold a '.' followed by a letter
// that begins a wanted extension, and reads the file through one small
// buffer, so the cost stays close to that of reading the file.
#include "scan/scan_pass.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "scan/dot_finder.h"

namespace {

// The bytes kept in front of the next position when the buffer slides on:
// the bytes a name's extraction may look at before its '.', and the three
// after a position whose four bytes were not all in the window yet.
const size_t kKeep = kScanBufferKeep;
const size_t kReadSize = 128 * 1024;
const size_t kPercentStep = 64 * 1024;

ScanReadFunction scanRead = fread;

// Positions [from, to) of the window, which starts at file position `base`.
void VisitWindow(ProgressState& progress, const unsigned char* bytes, size_t length, size_t from, size_t to,
                 int64_t base, int32_t size, const DotFinder& finder, DotVisitor visit, void* context) {
  for (size_t step = from; step < to; step += kPercentStep) {
    SetPercent(progress, ScanPercent(base + static_cast<int64_t>(step), size));
    size_t stepEnd = to - step > kPercentStep ? step + kPercentStep : to;
    VisitWantedDots(finder, bytes, length, step, stepEnd, visit, context);
  }
}

}  // namespace

void SetScanReadForTests(ScanReadFunction read) { scanRead = read ? read : fread; }

int32_t ScanPercent(int64_t position, int32_t size) {
  return static_cast<int32_t>(static_cast<double>(position) / static_cast<double>(size - 4) * 100.0);
}

namespace {

// The job's file fields as they are before a file is opened.
void ClearScanFile(ScanJob* job) {
  job->bytes = nullptr;
  job->size = 0;
  job->stream = nullptr;
  job->buffer = nullptr;
  job->bufferSize = 0;
}

}  // namespace

bool OpenScanFile(const char* path, ScanJob* job) {
  ClearScanFile(job);
  FILE* stream = OpenFileStream(path, "rb");
  if (!stream) return false;
  uint64_t length = 0;
  unsigned char* buffer = nullptr;
  if (StreamLength(stream, &length) && length < INT32_MAX) {
    buffer = static_cast<unsigned char*>(malloc(kKeep + kReadSize));
  }
  if (!buffer) {
    fclose(stream);
    return false;
  }
  job->size = static_cast<int32_t>(length) + 1;
  job->stream = stream;
  job->buffer = buffer;
  job->bufferSize = kKeep + kReadSize;
  return true;
}

void CloseScanFile(ScanJob* job) {
  if (job->stream) fclose(job->stream);
  free(job->buffer);
  ClearScanFile(job);
}

bool ScanPositions(ScanJob* job, const char* letters, DotVisitor visit, void* context) {
  DotFinder finder;
  PrepareDotFinder(&finder, letters);
  if (job->size < 5) return true;  // fewer than four bytes: no position
  int64_t length = job->size - 1;
  if (job->bytes) {
    size_t all = static_cast<size_t>(length);
    VisitWindow(job->progress, job->bytes, all, 0, all - 3, 0, job->size, finder, visit, context);
    SetPercent(job->progress, ScanPercent(length - 4, job->size));
    return true;
  }
  unsigned char* buffer = job->buffer;
  size_t capacity = job->bufferSize;
  size_t have = 0;     // bytes in the window
  size_t next = 0;     // window index of the next position to visit
  int64_t base = 0;    // file position of buffer[0]
  int64_t remaining = length;  // bytes after the length was taken are never read
  for (;;) {
    size_t want = capacity - have;
    if (static_cast<int64_t>(want) > remaining) want = static_cast<size_t>(remaining);
    size_t got = want ? scanRead(buffer + have, 1, want, job->stream) : 0;
    have += got;
    remaining -= static_cast<int64_t>(got);
    if (have >= 4 && have - 3 > next) {
      VisitWindow(job->progress, buffer, have, next, have - 3, base, job->size, finder, visit, context);
      next = have - 3;
    }
    if (remaining == 0) {
      SetPercent(job->progress, ScanPercent(length - 4, job->size));
      return true;
    }
    if (got == 0) return false;  // a read error, or the file was cut meanwhile
    if (have < capacity) continue;
    size_t dropped = have - kKeep;
    memmove(buffer, buffer + dropped, kKeep);
    base += static_cast<int64_t>(dropped);
    next -= dropped;
    have = kKeep;
  }
}
