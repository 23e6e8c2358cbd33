// Finding, fast, the positions of a '.' that is followed by one of a few
// letters: where the extensions a scan wants can begin. In the text and
// binary of game files a '.' alone is common; one before a wanted letter
// is rare.
#pragma once

#include <cstddef>

typedef void (*DotVisitor)(const unsigned char* bytes, size_t length, size_t dot, void* context);

struct DotFinder {
  // A byte follows when it, with 0x20 set, is one of the letters: that
  // takes both cases of a letter and lets nothing wanted slip by.
  bool follows[256];
  unsigned char letters[8];
  int count;
  bool wide;  // 32 bytes at a time (AVX2)
};

// `letters`: one to eight lower-case letters.
void PrepareDotFinder(DotFinder* finder, const char* letters);

// Visits, in order, each position p in [from, to) where bytes[p] is '.' and
// bytes[p + 1] follows. Reads nothing at or beyond to + 1 <= length.
void VisitWantedDots(const DotFinder& finder, const unsigned char* bytes, size_t length, size_t from, size_t to,
                     DotVisitor visit, void* context);
