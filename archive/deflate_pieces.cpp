// Deflating one piece of a large file, as the zip writer deflates (raw
// deflate, level 6, window 15, memory level 8, default strategy).
#include "archive/deflate_pieces.h"

#include <zlib.h>

#include <cstring>

#include "platform/files.h"

namespace {

// Cuts a file into pieces by offset and deflates each with a zlib stream of its own, taking
// earlier bytes from the file and not from another piece's state, so pieces can be deflated in any
// order. Counting, sizing and deflating all read the one shared piece size, which must therefore
// stay the same from the count to the last piece.
const uint64_t kPiece = uint64_t{4} << 20;
const size_t kPrimer = 32 * 1024;
// A sync flush adds an empty stored block: a few bits to the byte, then
// four bytes.
const size_t kFlushRoom = 16;

uint64_t pieceSize = kPiece;

uint64_t PieceStart(uint32_t piece) { return static_cast<uint64_t>(piece) * pieceSize; }

uint64_t PieceLength(uint64_t fileLength, uint32_t piece) {
  uint64_t start = PieceStart(piece);
  // Without this test the subtraction below would wrap for a piece past the end.
  if (start >= fileLength) return 0;
  return fileLength - start < pieceSize ? fileLength - start : pieceSize;
}

bool Begin(z_stream* z) {
  memset(z, 0, sizeof *z);
  // Negative window bits make zlib leave out its header and trailer, which would otherwise stand
  // between joined pieces.
  return deflateInit2(z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

}  // namespace

void SetDeflatePieceForTests(uint64_t bytes) { pieceSize = bytes ? bytes : kPiece; }

uint32_t DeflatePieceCount(uint64_t length) {
  // A file that fits in two pieces is deflated whole, as before pieces.
  if (length <= 2 * pieceSize) return 1;
  // Rounds up: with 4 MiB pieces, 9 MiB gives three, the last of 1 MiB, while 8 MiB stays whole.
  return static_cast<uint32_t>((length + pieceSize - 1) / pieceSize);
}

size_t DeflatePieceRoom(uint64_t fileLength, uint32_t piece) {
  z_stream z;
  if (!Begin(&z)) return 0;
  uLong bound = deflateBound(&z, static_cast<uLong>(PieceLength(fileLength, piece)));
  deflateEnd(&z);
  return static_cast<size_t>(bound) + kFlushRoom;
}

bool DeflatePiece(FILE* stream, uint64_t fileLength, uint32_t piece, unsigned char* buffer, size_t bufferSize,
                  unsigned char* out, DeflatedPiece* result) {
  *result = DeflatedPiece();
  uint64_t start = PieceStart(piece);
  uint64_t length = PieceLength(fileLength, piece);
  bool last = start + length >= fileLength;
  size_t primer = start < kPrimer ? static_cast<size_t>(start) : kPrimer;
  // The primer is read into `buffer` in one go, so a smaller buffer is refused.
  if (length == 0 || bufferSize < kPrimer || !SeekStreamTo(stream, start - primer)) return false;
  z_stream z;
  if (!Begin(&z)) return false;
  size_t room = DeflatePieceRoom(fileLength, piece);
  bool ok = true;
  if (primer > 0) {
    // Reading the primer also leaves the stream at the piece's first byte. The primer is counted
    // in neither the CRC nor the length.
    ok = fread(buffer, 1, primer, stream) == primer && deflateSetDictionary(&z, buffer, static_cast<uInt>(primer)) == Z_OK;
  }
  z.next_out = out;
  z.avail_out = static_cast<uInt>(room);
  uLong crc = crc32(0, nullptr, 0);
  for (uint64_t left = length; ok && left > 0;) {
    size_t want = left < bufferSize ? static_cast<size_t>(left) : bufferSize;
    if (fread(buffer, 1, want, stream) != want) {
      ok = false;
      break;
    }
    left -= want;
    crc = crc32(crc, buffer, static_cast<uInt>(want));
    z.next_in = buffer;
    z.avail_in = static_cast<uInt>(want);
    // Input left over means `out` ran full.
    ok = deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
  }
  if (ok) {
    int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // After a sync flush, a completely filled buffer may mean output is still pending, so some
    // room must remain.
    ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_out > 0;
  }
  result->text = z.data_type == Z_TEXT;
  result->deflatedLength = z.total_out;
  result->crc = static_cast<uint32_t>(crc);
  result->length = static_cast<uint32_t>(length);
  deflateEnd(&z);
  return ok;
}
