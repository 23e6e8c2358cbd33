// Deflating the files of an archive on worker threads, a bounded amount
// ahead of the writer, and handing them over in the order of the list.
#pragma once

#include <cstddef>
#include <cstdint>

// One file, deflated as the zip writer itself deflates (raw deflate, level
// 6, window 15, memory level 8, default strategy), with what its entry
// records besides: CRC-32, length and zlib's text guess.
struct DeflatedFile {
  enum Outcome { kStored, kSkipped, kFailed };
  Outcome outcome = kSkipped;
  unsigned char* bytes = nullptr;  // owned until ReleaseDeflated
  size_t deflatedLength = 0;
  size_t reserved = 0;      // the room taken for the output
  size_t poolOffset = 0;    // where in the shared block, when pooled
  bool pooled = false;      // else a block of its own
  uint32_t crc = 0;
  uint32_t length = 0;
  bool text = false;
};

// Starts `workers` threads deflating `folder` + names[i] for i from 0 to
// count - 1. The names stay valid, and `folder` too, until StopDeflating.
// False when no worker could be started (nothing runs then).
bool StartDeflating(const char* folder, const char* const* names, int32_t count, int workers);
// How many pieces the file at `index` is deflated in (deflate_pieces.h):
// 1 for a file deflated whole.
uint32_t DeflatedPieces(int32_t index);
// Waits for piece `piece` of the file at `index` (each once, in rising
// order of file and piece) and hands it over. Skipped: missing or
// unopenable, or a path too long. Failed: there but not readable whole, or
// too long for a plain entry. A piece's CRC and length are its own.
DeflatedFile TakeDeflated(int32_t index, uint32_t piece);
// Frees a file handed over, and lets the workers go further ahead.
void ReleaseDeflated(DeflatedFile* file);
// Stops the workers, waits for them to end and frees what was not taken.
void StopDeflating();

// The size of the block the workers' output shares: 0 (the default) for
// 64 MB; smaller in tests, so that files wait for room and larger ones go
// in blocks of their own.
void SetSharedDeflateBlock(size_t bytes);
