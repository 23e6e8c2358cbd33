// The dot finder: its AVX2, SSE2 and memchr paths.
// Sixteen (SSE2) or thirty-two (AVX2, when the processor has it) positions
// are tested at once; both tests are made for a whole block before anything
// is branched on, so the rare hit is the only branch taken. Elsewhere
// memchr finds each '.'.
#include "scan/dot_finder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KELVANE_DOT_FINDER_AVX2 1
#endif

namespace {

#if defined(__SSE2__) || defined(KELVANE_DOT_FINDER_AVX2)
// Bit k of the mask stands for position p + k. Taking the lowest set bit first and then clearing
// it keeps the visits in ascending order: with p = 32 and mask 0b1010, positions 33 and 35 are
// visited.
void VisitMask(unsigned mask, const unsigned char* bytes, size_t length, size_t p, DotVisitor visit, void* context) {
  while (mask) {
    visit(bytes, length, p + static_cast<size_t>(__builtin_ctz(mask)), context);
    mask &= mask - 1;
  }
}
#endif

#if defined(KELVANE_DOT_FINDER_AVX2)
// The target attribute lets this one function use AVX2 in a build that does not assume it, so it
// may run only where DotFinderPathRuns has confirmed the processor. It needs at least one letter,
// as lanes[0] is read unconditionally. The result is the first position not tested, where the
// narrower path goes on.
__attribute__((target("avx2"))) size_t VisitWide(const DotFinder& finder, const unsigned char* bytes, size_t length,
                                                 size_t p, size_t to, DotVisitor visit, void* context) {
  const __m256i dots = _mm256_set1_epi8('.');
  const __m256i caseBit = _mm256_set1_epi8(0x20);
  __m256i lanes[8];
  for (int k = 0; k < finder.count; ++k) lanes[k] = _mm256_set1_epi8(static_cast<char>(finder.letters[k]));
  // The block at p reads bytes p to p + 32.
  for (; p + 32 <= to; p += 32) {
    __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p));
    // Loading one byte further on lines each position up with the byte after it. Setting 0x20
    // turns 'W' (0x57) into 'w' (0x77), so one comparison per letter covers both cases.
    __m256i next = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + 1)), caseBit);
    __m256i wanted = _mm256_cmpeq_epi8(next, lanes[0]);
    for (int k = 1; k < finder.count; ++k) wanted = _mm256_or_si256(wanted, _mm256_cmpeq_epi8(next, lanes[k]));
    unsigned mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(here, dots), wanted)));
    if (mask) VisitMask(mask, bytes, length, p, visit, context);
  }
  return p;
}
#endif

#if defined(__SSE2__)
// The same test on 16 positions. After VisitWide fewer than 32 positions remain, so at most one
// block runs here.
size_t VisitNarrow(const DotFinder& finder, const unsigned char* bytes, size_t length, size_t p, size_t to,
                   DotVisitor visit, void* context) {
  const __m128i dots = _mm_set1_epi8('.');
  const __m128i caseBit = _mm_set1_epi8(0x20);
  __m128i lanes[8];
  for (int k = 0; k < finder.count; ++k) lanes[k] = _mm_set1_epi8(static_cast<char>(finder.letters[k]));
  // The block at p reads bytes p to p + 16.
  for (; p + 16 <= to; p += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
    __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p + 1)), caseBit);
    __m128i wanted = _mm_cmpeq_epi8(next, lanes[0]);
    for (int k = 1; k < finder.count; ++k) wanted = _mm_or_si128(wanted, _mm_cmpeq_epi8(next, lanes[k]));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, dots), wanted)));
    if (mask) VisitMask(mask, bytes, length, p, visit, context);
  }
  return p;
}
#endif

}  // namespace

void PrepareDotFinder(DotFinder* finder, const char* letters) {
  memset(finder->follows, 0, sizeof finder->follows);
  finder->count = 0;
  // Letters past the eighth are dropped, since both the letters array and the lanes hold eight.
  for (const char* l = letters; *l && finder->count < 8; ++l) {
    unsigned char letter = static_cast<unsigned char>(*l);
    finder->letters[finder->count++] = letter;
    for (int b = 0; b < 256; ++b) {
      // For 'w' this marks 0x57 and 0x77. An upper-case letter would match no byte, because b |
      // 0x20 always has that bit set.
      if ((b | 0x20) == letter) finder->follows[b] = true;
    }
  }
  finder->path = DotFinderPathRuns(kDotPathAvx2)   ? kDotPathAvx2
                 : DotFinderPathRuns(kDotPathSse2) ? kDotPathSse2
                                                   : kDotPathMemchr;
}

bool DotFinderPathRuns(DotFinderPath path) {
  switch (path) {
    case kDotPathMemchr:
      return true;
    case kDotPathSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case kDotPathAvx2:
#if defined(KELVANE_DOT_FINDER_AVX2)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

// The check comes first because VisitWantedDots trusts finder.path and does not ask the processor
// again.
bool UseDotFinderPath(DotFinder* finder, DotFinderPath path) {
  if (!DotFinderPathRuns(path)) return false;
  finder->path = path;
  return true;
}

void VisitWantedDots(const DotFinder& finder, const unsigned char* bytes, size_t length, size_t from, size_t to,
                     DotVisitor visit, void* context) {
  size_t p = from;
  if (finder.count == 0) return;
#if defined(KELVANE_DOT_FINDER_AVX2)
  // Each stage resumes where the wider one stopped. On the AVX2 path, from 0 to 120, this takes 0
  // to 95, SSE2 takes 96 to 111 and memchr the last eight.
  if (finder.path >= kDotPathAvx2) p = VisitWide(finder, bytes, length, p, to, visit, context);
#endif
#if defined(__SSE2__)
  if (finder.path >= kDotPathSse2) p = VisitNarrow(finder, bytes, length, p, to, visit, context);
#endif
  while (p < to) {
    const void* dot = memchr(bytes + p, '.', to - p);
    if (!dot) break;
    p = static_cast<size_t>(static_cast<const unsigned char*>(dot) - bytes);
    // At p = to - 1 this reads bytes[to], so `to` must be below length.
    if (finder.follows[bytes[p + 1]]) visit(bytes, length, p, context);
    ++p;
  }
}
