// The worker side of the parallel archive. Workers claim files in list
// order; each reads its file in pieces into deflate, writing the output
// into room taken from one block shared by all of them (so memory stays at
// that block whichever threads allocate and free), and keeps it there
// until the writer has written it. Memory is bounded by the block, one
// read buffer and one deflate stream per worker, and a number of files in
// flight; the file the writer waits for always goes ahead, in a block of
// its own when the shared one has no room for it, so one file larger than
// the shared block still passes.
#include "archive/parallel_deflate.h"

#include <zlib.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/threads.h"

namespace {

const size_t kPathCapacity = 256;
const size_t kSharedBlock = size_t{64} << 20;
size_t sharedBlock = kSharedBlock;
const size_t kReadPiece = size_t{256} << 10;
const size_t kAlignment = 16;
// Files claimed ahead of the writer, per worker. A mod's few large files
// take far longer than its many small ones; with only a couple of files
// per worker ahead, every worker waited while one deflated a large file.
// The shared block, not this count, is what bounds the memory.
const int kFilesAheadPerWorker = 16;

enum SlotState { kWaiting, kReady };

struct Slot {
  SlotState state = kWaiting;
  DeflatedFile file;
};

// First fit over the free ranges of the shared block, merged again as
// they are given back.
struct RoomPool {
  unsigned char* block = nullptr;
  std::map<size_t, size_t> free;  // offset -> length

  bool Take(size_t length, size_t* offset) {
    for (auto range = free.begin(); range != free.end(); ++range) {
      if (range->second < length) continue;
      *offset = range->first;
      size_t rest = range->second - length;
      free.erase(range);
      if (rest) free[*offset + length] = rest;
      return true;
    }
    return false;
  }
  void Give(size_t offset, size_t length) {
    auto next = free.lower_bound(offset);
    if (next != free.end() && offset + length == next->first) {
      length += next->second;
      next = free.erase(next);
    }
    if (next != free.begin()) {
      auto before = std::prev(next);
      if (before->first + before->second == offset) {
        before->second += length;
        return;
      }
    }
    free[offset] = length;
  }
};

// One archive at a time: the state lives for the process, so a worker
// that wakes after the writer has finished touches nothing freed.
struct Pipeline {
  std::mutex mutex;
  std::condition_variable changed;
  std::string folder;
  const char* const* names = nullptr;
  int32_t count = 0;
  int32_t nextToClaim = 0;
  int32_t nextToTake = 0;
  int32_t filesAhead = 0;
  RoomPool pool;
  int running = 0;
  bool stopping = false;
  std::vector<Slot> slots;
};

Pipeline pipeline;

// Under the lock: gives back the room a file took.
void GiveBackRoom(DeflatedFile* file) {
  if (file->pooled) {
    pipeline.pool.Give(file->poolOffset, file->reserved);
  } else {
    free(file->bytes);
  }
  file->bytes = nullptr;
  file->pooled = false;
  file->reserved = 0;
}

// Reads the open file in pieces into raw deflate. The output block is
// reserved against the budget once the length is known.
DeflatedFile DeflateStream(FILE* stream, int32_t index, unsigned char* piece) {
  DeflatedFile file;
  file.outcome = DeflatedFile::kFailed;
  uint64_t length;
  // Entries are plain zip, without the 64-bit extension.
  if (!StreamLength(stream, &length) || length > UINT32_MAX) return file;
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return file;
  uLong bound = deflateBound(&z, static_cast<uLong>(length));
  if (bound < length) {  // the bound overflowed a 32-bit uLong
    deflateEnd(&z);
    return file;
  }
  size_t room = (static_cast<size_t>(bound) + kAlignment - 1) / kAlignment * kAlignment;
  bool stopping;
  {
    std::unique_lock<std::mutex> lock(pipeline.mutex);
    pipeline.changed.wait(lock, [&] {
      if (pipeline.stopping) return true;
      if (pipeline.pool.Take(room, &file.poolOffset)) {
        file.pooled = true;
        return true;
      }
      return index == pipeline.nextToTake;
    });
    stopping = pipeline.stopping;
    if (file.pooled) {
      file.bytes = pipeline.pool.block + file.poolOffset;
      file.reserved = room;
    }
  }
  if (stopping) {
    deflateEnd(&z);
    return file;
  }
  if (!file.pooled) file.bytes = static_cast<unsigned char*>(malloc(room ? room : 1));
  bool ok = file.bytes != nullptr;
  z.next_out = file.bytes;
  z.avail_out = static_cast<uInt>(bound);
  uLong crc = crc32(0, nullptr, 0);
  uint64_t left = length;
  // As the zip writer does it: all input without flushing, then finish.
  while (ok && left > 0) {
    size_t want = left < kReadPiece ? static_cast<size_t>(left) : kReadPiece;
    if (fread(piece, 1, want, stream) != want) {
      ok = false;
      break;
    }
    left -= want;
    crc = crc32(crc, piece, static_cast<uInt>(want));
    z.next_in = piece;
    z.avail_in = static_cast<uInt>(want);
    ok = deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
  }
  ok = ok && deflate(&z, Z_FINISH) == Z_STREAM_END;
  file.text = z.data_type == Z_TEXT;
  file.deflatedLength = z.total_out;
  deflateEnd(&z);
  file.crc = static_cast<uint32_t>(crc);
  file.length = static_cast<uint32_t>(length);
  if (ok) file.outcome = DeflatedFile::kStored;
  return file;
}

DeflatedFile DeflateOne(int32_t index, unsigned char* piece) {
  DeflatedFile file;
  const char* name = pipeline.names[index];
  size_t folderLength = pipeline.folder.size();
  size_t nameLength = strlen(name);
  if (folderLength + nameLength >= kPathCapacity) return file;
  char source[kPathCapacity];
  memcpy(source, pipeline.folder.data(), folderLength);
  memcpy(source + folderLength, name, nameLength + 1);
  FILE* stream = OpenFileStream(source, "rb");
  if (!stream) return file;
  file = DeflateStream(stream, index, piece);
  fclose(stream);
  return file;
}

void DeflateWorker(void*) {
  unsigned char* piece = static_cast<unsigned char*>(malloc(kReadPiece));
  std::unique_lock<std::mutex> lock(pipeline.mutex);
  for (;;) {
    pipeline.changed.wait(lock, [] {
      return pipeline.stopping || pipeline.nextToClaim >= pipeline.count ||
             pipeline.nextToClaim - pipeline.nextToTake < pipeline.filesAhead;
    });
    if (pipeline.stopping || pipeline.nextToClaim >= pipeline.count) break;
    int32_t index = pipeline.nextToClaim++;
    lock.unlock();
    DeflatedFile file;
    file.outcome = DeflatedFile::kFailed;
    if (piece) file = DeflateOne(index, piece);
    lock.lock();
    pipeline.slots[index].file = file;
    pipeline.slots[index].state = kReady;
    pipeline.changed.notify_all();
  }
  free(piece);
  --pipeline.running;
  pipeline.changed.notify_all();
}

}  // namespace

void SetSharedDeflateBlock(size_t bytes) { sharedBlock = bytes ? bytes : kSharedBlock; }

bool StartDeflating(const char* folder, const char* const* names, int32_t count, int workers) {
  std::lock_guard<std::mutex> lock(pipeline.mutex);
  pipeline.folder = folder;
  pipeline.names = names;
  pipeline.count = count;
  pipeline.nextToClaim = 0;
  pipeline.nextToTake = 0;
  pipeline.filesAhead = workers * kFilesAheadPerWorker;
  pipeline.stopping = false;
  pipeline.slots.assign(static_cast<size_t>(count), Slot());
  pipeline.pool.block = static_cast<unsigned char*>(malloc(sharedBlock));
  if (!pipeline.pool.block) return false;
  pipeline.pool.free.clear();
  pipeline.pool.free[0] = sharedBlock;
  pipeline.running = 0;
  for (int i = 0; i < workers; ++i) {
    if (StartWorkerThread(DeflateWorker, nullptr)) ++pipeline.running;
  }
  if (pipeline.running == 0) {
    free(pipeline.pool.block);
    pipeline.pool.block = nullptr;
  }
  return pipeline.running > 0;
}

DeflatedFile TakeDeflated(int32_t index) {
  std::unique_lock<std::mutex> lock(pipeline.mutex);
  Slot& slot = pipeline.slots[static_cast<size_t>(index)];
  pipeline.changed.wait(lock, [&] { return slot.state == kReady; });
  DeflatedFile file = slot.file;
  slot.file = DeflatedFile();
  pipeline.nextToTake = index + 1;
  // A skipped or failed file gives its room back at once; a stored one
  // keeps it until it is released.
  if (file.outcome != DeflatedFile::kStored) GiveBackRoom(&file);
  pipeline.changed.notify_all();
  return file;
}

void ReleaseDeflated(DeflatedFile* file) {
  std::lock_guard<std::mutex> lock(pipeline.mutex);
  if (file->bytes) GiveBackRoom(file);
  pipeline.changed.notify_all();
}

void StopDeflating() {
  std::unique_lock<std::mutex> lock(pipeline.mutex);
  pipeline.stopping = true;
  pipeline.changed.notify_all();
  pipeline.changed.wait(lock, [] { return pipeline.running == 0; });
  for (Slot& slot : pipeline.slots) {
    if (!slot.file.pooled) free(slot.file.bytes);
  }
  pipeline.slots.clear();
  free(pipeline.pool.block);
  pipeline.pool.block = nullptr;
  pipeline.pool.free.clear();
  pipeline.names = nullptr;
  pipeline.count = 0;
}
