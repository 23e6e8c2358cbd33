// Finding, fast, the positions of a '.' that is followed by one of a few
// letters: where the extensions a scan wants can begin. In the text and
// binary of game files a '.' alone is common; one before a wanted letter
// is rare.
#pragma once

#include <cstddef>

typedef void (*DotVisitor)(const unsigned char* bytes, size_t length, size_t dot, void* context);

// The ways through the bytes, narrowest first. A path takes blocks of its
// width while they fit and leaves the rest to the narrower ones, so every
// path visits the same positions.
enum DotFinderPath {
  kDotPathMemchr,  // memchr finds each '.'
  kDotPathSse2,    // 16 positions at a time
  kDotPathAvx2,    // 32 positions at a time
};

struct DotFinder {
  // A byte follows when it, with 0x20 set, is one of the letters: that
  // takes both cases of a letter and lets nothing wanted slip by.
  bool follows[256];
  unsigned char letters[8];
  int count;
  DotFinderPath path;
};

// `letters`: one to eight lower-case letters. The finder takes the widest
// path that runs here.
void PrepareDotFinder(DotFinder* finder, const char* letters);

// True when this build has `path` and the processor can run it.
bool DotFinderPathRuns(DotFinderPath path);
// Sets the finder's path, so that each one can be checked against the same
// bytes; false, changing nothing, when the path does not run here.
bool UseDotFinderPath(DotFinder* finder, DotFinderPath path);

// Visits, in order, each position p in [from, to) where bytes[p] is '.' and
// bytes[p + 1] follows. Reads nothing at or beyond to + 1 <= length.
void VisitWantedDots(const DotFinder& finder, const unsigned char* bytes, size_t length, size_t from, size_t to,
                     DotVisitor visit, void* context);
