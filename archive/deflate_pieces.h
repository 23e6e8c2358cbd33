// A large file deflated as independent pieces: piece k holds the file's
// bytes from k * the piece size, so where the pieces end depends on the
// file alone, never on the threads. Each piece is deflated on its own,
// primed with the 32 KB before it, and all but the last end on a byte
// boundary without ending the stream, so that the pieces one after the
// other are one ordinary deflate stream that any zip reader inflates. The
// one-thread archive and the workers deflate them alike, so the archive is
// the same on any machine, and each piece can go to another core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// How many pieces a file of `length` bytes is deflated in; 1 for a file
// deflated whole, as small files always are.
uint32_t DeflatePieceCount(uint64_t length);
// The room the deflated bytes of piece `piece` may take at most.
size_t DeflatePieceRoom(uint64_t fileLength, uint32_t piece);

struct DeflatedPiece {
  size_t deflatedLength = 0;
  uint32_t crc = 0;     // of the piece's own bytes
  uint32_t length = 0;  // the piece's own bytes
  bool text = false;    // zlib's guess for its first block
};

// Deflates piece `piece` of the open file of `fileLength` bytes into `out`
// (DeflatePieceRoom bytes), reading through `buffer` of `bufferSize`
// bytes. The stream is moved to where the piece (and its primer) starts.
// False when the file could not be read to the piece's end.
bool DeflatePiece(FILE* stream, uint64_t fileLength, uint32_t piece, unsigned char* buffer, size_t bufferSize,
                  unsigned char* out, DeflatedPiece* result);

// Smaller pieces in tests, so that a small file is cut into several; 0
// for the real size.
void SetDeflatePieceForTests(uint64_t bytes);
