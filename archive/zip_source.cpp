// A buffered, seek-free source for minizip's reader. Reads are served from
// one buffer of kBufferSize bytes; a read that misses it refills it at the
// position, and a read larger than the buffer goes straight to the stream.
// The stream itself is moved only when a refill or a large read does not
// start where the last one ended.
#include "archive/zip_source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace {

const size_t kBufferSize = 16 * 1024;

struct ZipSource {
  FILE* stream;
  uint64_t size;
  uint64_t position;        // where the next read starts, as minizip sees it
  uint64_t streamPosition;  // where the stream stands
  uint64_t bufferStart;
  size_t bufferLength;
  bool failed;
  unsigned char buffer[kBufferSize];
};

voidpf ZCALLBACK OpenSource(voidpf, const void* path, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !path) return nullptr;
  FILE* stream = OpenFileStream(static_cast<const char*>(path), "rb");
  if (!stream) return nullptr;
  ZipSource* source = static_cast<ZipSource*>(malloc(sizeof(ZipSource)));
  uint64_t size = 0;
  if (!source || !StreamLength(stream, &size)) {
    free(source);
    fclose(stream);
    return nullptr;
  }
  // The buffer here is the only one the bytes pass through.
  setvbuf(stream, nullptr, _IONBF, 0);
  source->stream = stream;
  source->size = size;
  source->position = 0;
  source->streamPosition = 0;
  source->bufferStart = 0;
  source->bufferLength = 0;
  source->failed = false;
  return source;
}

// Reads up to `length` bytes at `at` straight from the stream.
size_t ReadStreamAt(ZipSource* source, uint64_t at, void* into, size_t length) {
  if (source->streamPosition != at) {
    if (!SeekStreamTo(source->stream, at)) {
      source->failed = true;
      return 0;
    }
    source->streamPosition = at;
  }
  size_t got = fread(into, 1, length, source->stream);
  source->streamPosition += got;
  if (got < length && ferror(source->stream)) source->failed = true;
  return got;
}

uLong ZCALLBACK ReadSource(voidpf, voidpf stream, void* into, uLong length) {
  ZipSource* source = static_cast<ZipSource*>(stream);
  unsigned char* out = static_cast<unsigned char*>(into);
  size_t done = 0;
  while (done < length) {
    uint64_t at = source->position;
    if (at >= source->bufferStart && at < source->bufferStart + source->bufferLength) {
      size_t offset = static_cast<size_t>(at - source->bufferStart);
      size_t take = source->bufferLength - offset;
      if (take > length - done) take = length - done;
      memcpy(out + done, source->buffer + offset, take);
      done += take;
      source->position += take;
      continue;
    }
    size_t want = length - done;
    if (want >= kBufferSize) {
      size_t got = ReadStreamAt(source, at, out + done, want);
      done += got;
      source->position += got;
      break;
    }
    source->bufferStart = at;
    source->bufferLength = ReadStreamAt(source, at, source->buffer, kBufferSize);
    if (source->bufferLength == 0) break;
  }
  return static_cast<uLong>(done);
}

uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf stream) { return static_cast<ZipSource*>(stream)->position; }

long ZCALLBACK SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ZipSource* source = static_cast<ZipSource*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = source->position;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    base = source->size;
  } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
    return -1;
  }
  // As a stream would, the position may go past the end (a read there
  // gets nothing), but not wrap around.
  if (offset > UINT64_MAX - base) return -1;
  source->position = base + offset;
  return 0;
}

int ZCALLBACK CloseSource(voidpf, voidpf stream) {
  ZipSource* source = static_cast<ZipSource*>(stream);
  int closed = fclose(source->stream);
  free(source);
  return closed;
}

int ZCALLBACK SourceError(voidpf, voidpf stream) { return static_cast<ZipSource*>(stream)->failed ? 1 : 0; }

}  // namespace

void FillZipSourceFunctions(zlib_filefunc64_def* functions) {
  functions->zopen64_file = OpenSource;
  functions->zread_file = ReadSource;
  functions->zwrite_file = WriteSource;
  functions->ztell64_file = TellSource;
  functions->zseek64_file = SeekSource;
  functions->zclose_file = CloseSource;
  functions->zerror_file = SourceError;
  functions->opaque = nullptr;
}
