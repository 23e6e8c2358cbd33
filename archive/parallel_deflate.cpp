// The worker side of the parallel archive. Workers claim work in list
// order: a file, or one piece of a large file (see deflate_pieces.h), so
// that a large file is deflated on every core. Each reads its file in
// pieces into deflate, writing the output into room taken from one block
// shared by all of them (so memory stays at that block whichever threads
// allocate and free), and keeps it there until the writer has written it.
// Memory is bounded by the block, one read buffer and one deflate stream
// per worker, and a number of files in flight; the work the writer waits
// for always goes ahead, in a block of its own when the shared one has no
// room for it, so one file larger than the shared block still passes.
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

#include "archive/deflate_pieces.h"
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

// One claim of a worker: a file deflated whole, or one of its pieces.
struct Unit {
  int32_t file;
  uint32_t piece;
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
  // The units in list order, and for each file its first unit, its
  // number of pieces and (when more than one) its length.
  std::vector<Unit> units;
  std::vector<int32_t> firstUnit;
  std::vector<uint32_t> pieces;
  std::vector<uint64_t> lengths;
  int32_t nextToClaim = 0;  // units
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

// Takes room for `length` bytes of output for unit `unit`: from the shared
// block, or a block of its own when it is the unit the writer waits for.
// False when the pass stops meanwhile; file->bytes is null when no memory
// was had.
bool ReserveRoom(int32_t unit, size_t length, DeflatedFile* file) {
  size_t room = (length + kAlignment - 1) / kAlignment * kAlignment;
  {
    std::unique_lock<std::mutex> lock(pipeline.mutex);
    pipeline.changed.wait(lock, [&] {
      if (pipeline.stopping) return true;
      if (pipeline.pool.Take(room, &file->poolOffset)) {
        file->pooled = true;
        return true;
      }
      return unit == pipeline.nextToTake;
    });
    if (file->pooled) {
      file->bytes = pipeline.pool.block + file->poolOffset;
      file->reserved = room;
    }
    if (pipeline.stopping) {
      if (file->pooled) GiveBackRoom(file);
      return false;
    }
  }
  if (!file->pooled) file->bytes = static_cast<unsigned char*>(malloc(room ? room : 1));
  return true;
}

// Reads the open file in pieces into raw deflate. The output block is
// reserved against the budget once the length is known.
DeflatedFile DeflateStream(FILE* stream, int32_t unit, unsigned char* piece) {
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
  if (!ReserveRoom(unit, static_cast<size_t>(bound), &file)) {
    deflateEnd(&z);
    return file;
  }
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

// Piece `piece` of the large file open in `stream`.
DeflatedFile DeflateOnePiece(FILE* stream, int32_t unit, int32_t index, uint32_t piece, unsigned char* buffer) {
  DeflatedFile file;
  file.outcome = DeflatedFile::kFailed;
  uint64_t length = pipeline.lengths[static_cast<size_t>(index)];
  if (!ReserveRoom(unit, DeflatePieceRoom(length, piece), &file) || !file.bytes) return file;
  DeflatedPiece deflated;
  if (!DeflatePiece(stream, length, piece, buffer, kReadPiece, file.bytes, &deflated)) return file;
  file.outcome = DeflatedFile::kStored;
  file.deflatedLength = deflated.deflatedLength;
  file.crc = deflated.crc;
  file.length = deflated.length;
  file.text = deflated.text;
  return file;
}

DeflatedFile DeflateOne(int32_t unit, unsigned char* piece) {
  DeflatedFile file;
  int32_t index = pipeline.units[static_cast<size_t>(unit)].file;
  const char* name = pipeline.names[index];
  size_t folderLength = pipeline.folder.size();
  size_t nameLength = strlen(name);
  if (folderLength + nameLength >= kPathCapacity) return file;
  char source[kPathCapacity];
  memcpy(source, pipeline.folder.data(), folderLength);
  memcpy(source + folderLength, name, nameLength + 1);
  FILE* stream = OpenFileStream(source, "rb");
  if (!stream) {
    // A piece of a file that was there when the list was taken: the file
    // cannot be archived whole.
    if (pipeline.pieces[static_cast<size_t>(index)] > 1) file.outcome = DeflatedFile::kFailed;
    return file;
  }
  if (pipeline.pieces[static_cast<size_t>(index)] > 1) {
    // Listed as large: a piece, and a failure when it cannot be read.
    file = DeflateOnePiece(stream, unit, index, pipeline.units[static_cast<size_t>(unit)].piece, piece);
  } else {
    file = DeflateStream(stream, unit, piece);
  }
  fclose(stream);
  return file;
}

void DeflateWorker(void*) {
  unsigned char* piece = static_cast<unsigned char*>(malloc(kReadPiece));
  std::unique_lock<std::mutex> lock(pipeline.mutex);
  for (;;) {
    pipeline.changed.wait(lock, [] {
      return pipeline.stopping || pipeline.nextToClaim >= static_cast<int32_t>(pipeline.units.size()) ||
             pipeline.nextToClaim - pipeline.nextToTake < pipeline.filesAhead;
    });
    if (pipeline.stopping || pipeline.nextToClaim >= static_cast<int32_t>(pipeline.units.size())) break;
    int32_t unit = pipeline.nextToClaim++;
    lock.unlock();
    DeflatedFile file;
    file.outcome = DeflatedFile::kFailed;
    if (piece) file = DeflateOne(unit, piece);
    lock.lock();
    pipeline.slots[unit].file = file;
    pipeline.slots[unit].state = kReady;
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
  // Which files are large enough to go in pieces, from their lengths now.
  pipeline.units.clear();
  pipeline.firstUnit.assign(static_cast<size_t>(count), 0);
  pipeline.pieces.assign(static_cast<size_t>(count), 1);
  pipeline.lengths.assign(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    pipeline.firstUnit[static_cast<size_t>(i)] = static_cast<int32_t>(pipeline.units.size());
    std::string path = pipeline.folder + names[i];
    uint64_t length = 0;
    // A file too long for a plain entry fails whole, as it did before.
    if (path.size() < kPathCapacity && FileLengthAt(path.c_str(), &length) && length <= UINT32_MAX) {
      pipeline.pieces[static_cast<size_t>(i)] = DeflatePieceCount(length);
      pipeline.lengths[static_cast<size_t>(i)] = length;
    }
    for (uint32_t p = 0; p < pipeline.pieces[static_cast<size_t>(i)]; ++p) pipeline.units.push_back(Unit{i, p});
  }
  pipeline.slots.assign(pipeline.units.size(), Slot());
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

uint32_t DeflatedPieces(int32_t index) {
  std::lock_guard<std::mutex> lock(pipeline.mutex);
  return pipeline.pieces[static_cast<size_t>(index)];
}

DeflatedFile TakeDeflated(int32_t index, uint32_t piece) {
  std::unique_lock<std::mutex> lock(pipeline.mutex);
  int32_t unit = pipeline.firstUnit[static_cast<size_t>(index)] + static_cast<int32_t>(piece);
  Slot& slot = pipeline.slots[static_cast<size_t>(unit)];
  pipeline.changed.wait(lock, [&] { return slot.state == kReady; });
  DeflatedFile file = slot.file;
  slot.file = DeflatedFile();
  pipeline.nextToTake = unit + 1;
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
  pipeline.units.clear();
  pipeline.firstUnit.clear();
  pipeline.pieces.clear();
  pipeline.lengths.clear();
  free(pipeline.pool.block);
  pipeline.pool.block = nullptr;
  pipeline.pool.free.clear();
  pipeline.names = nullptr;
  pipeline.count = 0;
}
