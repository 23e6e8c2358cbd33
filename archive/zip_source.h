// minizip's file functions for reading an archive through one stream with
// a read buffer, the position kept in memory: minizip seeks and tells
// before nearly every field it reads, and under Wine each of those is a
// system call of its own, dozens per entry.
#pragma once

#include <ioapi.h>

// Fills `functions` for unzOpen2_64; the path given there is opened with
// OpenFileStream, so it takes the same path as every other file operation.
void FillZipSourceFunctions(zlib_filefunc64_def* functions);
